#pragma once
// The checks that find a translation missing what its native text needs: the hotkey
// ampersand, the trailing ellipsis and the format specifiers of message strings, chosen
// by the project's application type.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pd {

enum class TFormatFault {
  None,
  Hotkey,
  Ellipsis,
  Percent,
  Brace,
  // The specifiers of the translation (or of the native text) cannot be read.
  MalformedTranslation,
  MalformedNative,
};

struct TFormatCheckResult {
  TFormatFault Fault = TFormatFault::None;
  std::string Message;  // translated; empty when the cell passes
  int HelpContext = 0;
  bool Failed() const { return Fault != TFormatFault::None; }
};

// The checks of one cell. languageName is the English name of the translation's language.
// A text written for a caption, where "&&" stands for one "&", as a message box shows it.
std::string CaptionText(std::string_view text);

TFormatCheckResult CheckFormat(std::u16string_view native, std::u16string_view translation, bool messageString,
                               int applicationType, std::string_view languageName);

// The type characters of the percent specifiers, in order; none when a specifier's index
// is not followed by ":".
std::optional<std::vector<WideString>> PercentSpecifiers(std::u16string_view text);
// The second field of each brace group, in order; none when a group's index is not a
// whole number.
std::optional<std::vector<WideString>> BraceSpecifiers(std::u16string_view text);
// Every entry of `native` has its own equal partner in `translation`, and no more.
bool SameSpecifiers(const std::vector<WideString>& native, const std::vector<WideString>& translation);

inline constexpr int hcPercentFormat = 10011;
inline constexpr int hcBraceFormat = 10013;

}  // namespace pd
