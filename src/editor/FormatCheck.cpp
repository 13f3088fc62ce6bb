/*
 * Compares a translation with its native text and reports the first thing it lacks. CheckFormat
 * picks the checks by application type, looks for the ampersand and the dots itself, and leaves
 * the specifiers of message strings to CompareLists, which parses both texts into lists and
 * matches them without regard to order. The first failing check ends the run, and a default result
 * means that the cell passed.
 */
#include "editor/FormatCheck.h"

#include <algorithm>
#include <span>

#include "model/Translate.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

enum TCheck { ckHotkey, ckEllipsis, ckPercent, ckBrace };

// The order within a list is the order in which CheckFormat runs the checks, so it decides which
// fault is reported when several apply. Types outside 0 to 7 get no checks.
std::span<const TCheck> ChecksOf(int applicationType) {
  // The arrays are static because the returned span only points at them; plain locals would be
  // gone after the return.
  static constexpr TCheck kDelphi[] = {ckHotkey, ckEllipsis, ckPercent};
  static constexpr TCheck kJava[] = {ckEllipsis, ckBrace};
  static constexpr TCheck kVisualJ[] = {ckHotkey, ckEllipsis, ckBrace};
  switch (applicationType) {
    case 0: case 1: case 2: case 4: case 6: return kDelphi;
    case 3: case 7: return kJava;
    case 5: return kVisualJ;
    default: return {};
  }
}

// The first ampersand alone decides: "&Open" has a hotkey, and so has a text ending in a single
// "&", but "R&&D" has none.
bool HotkeyApplies(std::u16string_view native) {
  const auto p = native.find(u'&');
  return p != std::u16string_view::npos && (p + 1 == native.size() || native[p + 1] != u'&');
}

bool EndsWithEllipsis(std::u16string_view s) { return s.size() >= 3 && s.substr(s.size() - 3) == u"..."; }

TFormatCheckResult Fail(TFormatFault fault, std::string message, int helpContext = 0) {
  return {fault, std::move(message), helpContext};
}

TFormatCheckResult CompareLists(TCheck check, std::u16string_view native, std::u16string_view translation,
                                std::string_view languageName) {
  const bool percent = check == ckPercent;
  const int help = percent ? hcPercentFormat : hcBraceFormat;
  const TFormatFault fault = percent ? TFormatFault::Percent : TFormatFault::Brace;
  auto parse = [percent](std::u16string_view text) {
    return percent ? PercentSpecifiers(text) : BraceSpecifiers(text);
  };
  const std::string nativeText = cp::WideToUtf8(native);
  const std::string translationText = cp::WideToUtf8(translation);
  const auto nativeList = parse(native);
  // The native text is judged first, so when both texts are malformed the fault is put on the
  // native one.
  if (!nativeList)
    return Fail(TFormatFault::MalformedNative,
                FormatText("The native format string:\r\n\"%0:s\"\r\nholds a malformed format specifier",
                           {nativeText}),
                help);
  const auto translationList = parse(translation);
  if (!translationList)
    return Fail(TFormatFault::MalformedTranslation,
                FormatText("The %0:s format string:\r\n\"%1:s\"\r\nholds a malformed format specifier",
                           {languageName, translationText}),
                help);
  if (SameSpecifiers(*nativeList, *translationList)) return {};
  return Fail(fault,
              FormatText("The %0:s format string:\r\n\"%1:s\"\r\ndoes not match the native format string:\r\n\"%2:s\"",
                         {languageName, translationText, nativeText}),
              help);
}

}  // namespace

// Reads index and colon, minus sign, width, point and precision in that order and keeps only the
// type character: "%0:-8.2f" gives "f".
std::optional<std::vector<WideString>> PercentSpecifiers(std::u16string_view s) {
  std::vector<WideString> entries;
  std::size_t i = 0;
  while ((i = s.find(u'%', i)) != std::u16string_view::npos) {
    ++i;
    // Of "%%" the second one may start a specifier of its own.
    if (i < s.size() && s[i] == u'%') continue;
    if (i < s.size() && IsDigit(s[i])) {
      while (i < s.size() && IsDigit(s[i])) ++i;
      // Digits right after the percent sign count as an index, so "%5d" gives no list at all,
      // while "%-5d" gives "d".
      if (i >= s.size() || s[i] != u':') return std::nullopt;
      ++i;
    }
    if (i < s.size() && s[i] == u'-') ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i < s.size() && s[i] == u'.') {
      ++i;
      while (i < s.size() && IsDigit(s[i])) ++i;
    }
    if (i < s.size()) {
      entries.emplace_back(1, s[i]);
      // The type character is not looked at again: "%%%" is one specifier of type "%".
      ++i;
    } else {
      // The empty entry still counts, so "50%" matches only a text with a typeless "%" of its own.
      entries.emplace_back();  // a "%" at the end has no type
    }
  }
  return entries;
}

// For "{0,number,#.##}" the entry is "number"; for "{1}" it is empty. The index is checked but not
// kept, so "{0}" and "{1}" compare as equal.
std::optional<std::vector<WideString>> BraceSpecifiers(std::u16string_view s) {
  std::vector<WideString> entries;
  std::size_t open = 0;
  while ((open = s.find(u'{', open)) != std::u16string_view::npos) {
    const std::size_t close = s.find(u'}', open + 1);
    if (close == std::u16string_view::npos) break;  // an open group without end is no group
    std::u16string_view group = s.substr(open + 1, close - open - 1);
    const std::size_t comma = group.find(u',');
    const std::u16string_view index = Trimmed(group.substr(0, comma));
    // The explicit test for empty is needed because all_of is true for an empty range; "{}" would
    // otherwise pass as a number.
    if (index.empty() || !std::all_of(index.begin(), index.end(), IsDigit)) return std::nullopt;
    WideString entry;
    if (comma != std::u16string_view::npos) {
      std::u16string_view rest = group.substr(comma + 1);
      entry = WideString(Trimmed(rest.substr(0, rest.find(u','))));
    }
    entries.push_back(std::move(entry));
    open = close + 1;
  }
  return entries;
}

bool SameSpecifiers(const std::vector<WideString>& native, const std::vector<WideString>& translation) {
  if (native.size() != translation.size()) return false;
  // Marks the partners already taken. Without it "d", "d" would match "d", "s", since both native
  // entries would find the same "d".
  std::vector<bool> used(translation.size(), false);
  for (const WideString& entry : native) {
    bool found = false;
    for (std::size_t k = 0; k < translation.size(); ++k) {
      if (!used[k] && translation[k] == entry) {
        used[k] = found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// Skips the second ampersand of each pair: "R&&D" becomes "R&D", and a single "&" stays as it is.
std::string CaptionText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
  }
  return out;
}

TFormatCheckResult CheckFormat(std::u16string_view native, std::u16string_view translation, bool messageString,
                               int applicationType, std::string_view languageName) {
  // A cell without a translation passes every check.
  if (translation.empty()) return {};
  for (const TCheck check : ChecksOf(applicationType)) {
    switch (check) {
      case ckHotkey:
        if (HotkeyApplies(native) && translation.find(u'&') == std::u16string_view::npos)
          return Fail(TFormatFault::Hotkey, CaptionText(TranslateText("The translation misses \"&&\" character")));
        break;
      case ckEllipsis:
        // The native text must end in the dots, but the translation may hold them anywhere.
        if (EndsWithEllipsis(native) && translation.find(u"...") == std::u16string_view::npos)
          return Fail(TFormatFault::Ellipsis, TranslateText("The translation misses \"...\" characters"));
        break;
      case ckPercent:
      case ckBrace: {
        const char16_t mark = check == ckPercent ? u'%' : u'{';
        // This break leaves only the switch; the loop goes on with the next check.
        if (!messageString || native.find(mark) == std::u16string_view::npos) break;
        TFormatCheckResult r = CompareLists(check, native, translation, languageName);
        if (r.Failed()) return r;
        break;
      }
    }
  }
  return {};
}

}  // namespace pd
