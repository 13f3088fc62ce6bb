#pragma once
// The choices of the small language dialogs: the native character sets, the input method
// modes of Chinese, Japanese and Korean, and the font sizes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct TNativeCharset {
  const char* Caption;
  int CodePage;
};
// "&Single byte character set" 1252, then Simplified and Traditional Chinese, Japanese, Korean.
const std::vector<TNativeCharset>& NativeCharsets();
// The item a code page preselects: its own, else the single-byte one.
int NativeCharsetItem(int codePage);

struct TImeModeItem {
  const char* Caption;
  int Mode;
};
struct TImeDialogInfo {
  const char* Caption;
  int HelpContext;
  std::vector<TImeModeItem> Items;
  int OtherItem;  // preselected for a mode without an item
};
// For primary languages 4, 17 and 18; none for the others.
const TImeDialogInfo* ImeDialogFor(int primary);
int ImeModeItem(const TImeDialogInfo& info, int mode);

inline constexpr int kMaxFontSize = 1638;
// A typed size: a text that is no number reads as 0; a number outside 1..kMaxFontSize is
// refused (nullopt).
std::optional<int> ParseFontSize(std::string_view text);

}  // namespace pd
