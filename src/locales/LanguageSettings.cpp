/*
 * Holds the fixed choices of the small language dialogs and turns stored or typed values into a
 * selection. The tables are function statics, so the references and pointers handed out stay valid
 * while the program runs. The item functions give zero-based positions in those tables, with a
 * fallback for values that have no entry.
 */
#include "locales/LanguageSettings.h"

#include <charconv>

#include "model/Translate.h"
#include "platform/Strings.h"

namespace pd {

const std::vector<TNativeCharset>& NativeCharsets() {
  static const std::vector<TNativeCharset> charsets = {
      {UiText("&Single byte character set"), 1252}, {UiText("&Chinese, Simplified"), 936}, {UiText("Chinese, &Traditional"), 950},
      {UiText("&Japanese"), 932},                   {UiText("&Korean"), 949},
  };
  return charsets;
}

// The numbers are positions in NativeCharsets, so the two must change together: 950 gives 2
// because the third entry there carries 950.
int NativeCharsetItem(int codePage) {
  switch (codePage) {
    case 932: return 3;
    case 936: return 1;
    case 949: return 4;
    case 950: return 2;
    default: return 0;
  }
}

const TImeDialogInfo* ImeDialogFor(int primary) {
  static const TImeDialogInfo chinese{UiText("Chinese IME Mode"), 7, {{UiText("&Chinese"), 9}, {UiText("&Alphanumeric"), 4}}, 1};
  static const TImeDialogInfo japanese{UiText("Japanese IME Mode"),
                                       8,
                                       {{UiText("Double.byte &hiragana"), 6},
                                        {UiText("Double-byte &katakana"), 8},
                                        {UiText("Double-byte &alphanumeric"), 5},
                                        {UiText("&Single-byte katakana"), 7},
                                        {UiText("Single-&byte alphanumeric"), 4}},
                                       4};
  static const TImeDialogInfo korean{UiText("Korean IME Mode"),
                                     9,
                                     {{UiText("Double-byte &hangul"), 11},
                                      {UiText("Double-byte &alphanumeric"), 5},
                                      {UiText("&Single-byte hangul"), 10},
                                      {UiText("Single-&byte alphanumeric"), 4}},
                                     3};
  switch (primary) {
    case 4: return &chinese;
    case 17: return &japanese;
    case 18: return &korean;
    default: return nullptr;
  }
}

// With the Japanese table, mode 8 gives item 1, while mode 0 matches nothing and gives OtherItem,
// 4.
int ImeModeItem(const TImeDialogInfo& info, int mode) {
  for (std::size_t i = 0; i < info.Items.size(); ++i) {
    if (info.Items[i].Mode == mode) return static_cast<int>(i);
  }
  return info.OtherItem;
}

std::optional<int> ParseFontSize(std::string_view text) {
  const std::string trimmed = Trim(text);
  long long value = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
  // The number must fill the whole trimmed text: "12pt" stops at the p, so ptr falls short of end
  // and the result is 0, as for an empty text.
  if (trimmed.empty() || ec != std::errc() || ptr != end) return 0;
  if (value == 0) return 0;
  // A negative number parses, so "-3" is refused here and not read as 0.
  if (value < 1 || value > kMaxFontSize) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace pd
