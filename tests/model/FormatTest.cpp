/*
 * Checks the Delphi-style format directives against fixed results, and that a format which does
 * not fit its arguments raises an error quoting the format.
 */
#include "model/Format.h"

#include <gtest/gtest.h>

#include "model/FormatSettings.h"
#include "platform/Error.h"

namespace pd {
namespace {

TEST(Format, Directives) {
  // Separators and the currency form come from these process-wide settings, which another test may
  // have changed.
  FormatSettings() = TFormatSettings();
  struct Case {
    const char* format;
    std::initializer_list<FormatArg> args;
    const char* result;
  };
  // A plain directive goes on from the last index: %1:s takes b, %0:s takes a, and %s then takes
  // argument 1, b again. A star takes its width from the arguments, so 4 and 9 give 9 in four
  // places. Padding counts characters, not bytes: ü gets three spaces.
  const Case cases[] = {
      {"%d %% done", {42}, "42 % done"},
      {"Image %d/%d:", {2, 5}, "Image 2/5:"},
      {"Do you want to replace %s?", {"a.bmp"}, "Do you want to replace a.bmp?"},
      {"%1:s %0:s %s", {"a", "b", "c"}, "b a b"},
      {"[%5d][%-5d][%.3d]", {7, 7, 7}, "[    7][7    ][007]"},
      {"[%*d]", {4, 9}, "[   9]"},
      {"%x %.4x %u", {255, 10, -1}, "FF 000A 4294967295"},
      {"%.2f %f %n", {3.14159, -2.5, 1234567.891}, "3.14 -2.50 1,234,567.89"},
      {"%e", {1500.0}, "1.50000000000000E+003"},
      {"%g", {0.5}, "0.5"},
      {"%m|%m", {12.5, -3.0}, "$12.50|($3.00)"},
      {"%.3s|%-4s|", {"abcdef", "ü"}, "abc|ü   |"},
      {"%-10.2f|", {1.0}, "1.00      |"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.format, c.args), c.result) << c.format;
}

TEST(Format, MismatchesRaiseInsteadOfReadingPastTheArguments) {
  const char* const bad[] = {"%d", "%s %s", "%5", "%k", "%0:s %3:s", "%99999999d"};
  for (const char* f : bad) {
    try {
      // One text is passed to all of them, so they fail by wrong type, missing argument,
      // unfinished or unknown directive, or index.
      Format(f, {"x"});
      ADD_FAILURE() << f;
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Format '") + f + "' invalid or incompatible with argument");
    }
  }
}

}  // namespace
}  // namespace pd
