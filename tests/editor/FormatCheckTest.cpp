/*
 * Runs CheckFormat over a table of native and translated texts and compares the fault it reports,
 * then checks the message wording, the help contexts and the specifier parsers by themselves. The
 * application type decides which rules apply, such as hotkeys, percent or brace specifiers, and
 * the message flag switches the specifier rules on. A call reports one fault, so a row with two of
 * them also pins down which comes first. The last test feeds in random texts and asks only that
 * the calls return.
 */
#include "editor/FormatCheck.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/CodePage.h"

namespace pd {
namespace {

using F = TFormatFault;

// The type and the message flag pick the rules, so the same pair of texts can stand in several
// rows with different results: "%d files" against "Dateien" passes for type 1 without the flag and
// fails with it.
struct Case {
  int appType;
  bool message;
  const char16_t* native;
  const char16_t* translation;
  F expected;
};

// Delphi 1, Java 3, Visual J++ 5, HTML 8.
const Case kCases[] = {
    // hotkey
    {1, false, u"&Open", u"Ouvrir", F::Hotkey},
    {1, false, u"&Open", u"&Ouvrir", F::None},
    {1, false, u"&Open", u"Ouv&rir", F::None},
    {1, false, u"Save && close", u"Sichern und schliessen", F::None},
    {1, false, u"Save &&&Close", u"Sichern", F::None},  // the first ampersand is doubled
    {1, false, u"Trailing &", u"Ohne", F::Hotkey},
    {1, false, u"&Open", u"", F::None},  // empty passes
    {3, false, u"&Open", u"Ouvrir", F::None},  // Java has no hotkeys
    {5, false, u"&Open", u"Ouvrir", F::Hotkey},
    {8, false, u"&Open...", u"Ouvrir", F::None},
    // ellipsis
    {1, false, u"Open...", u"Ouvrir", F::Ellipsis},
    {1, false, u"Open...", u"Ouvrir\u2026", F::Ellipsis},
    {1, false, u"Open...", u"Ouvrir...", F::None},
    {1, false, u"Wait... then go", u"Warten", F::None},
    {3, false, u"Open...", u"Oeffnen", F::Ellipsis},
    {1, false, u"&Open...", u"Oeffnen...", F::Hotkey},  // the hotkey comes first
    // percent specifiers, message strings only
    {1, false, u"%d files", u"Dateien", F::None},
    {1, true, u"%d files", u"Dateien", F::Percent},
    {1, true, u"%d files in %s", u"In %s: %d Dateien", F::None},
    {1, true, u"%d of %d", u"%d", F::Percent},
    {1, true, u"%0:s and %1:s", u"%s und %s", F::None},
    {1, true, u"%-10.2f", u"%f", F::None},
    {1, true, u"%-10.2f", u"%d", F::Percent},
    {1, true, u"100%% sure", u"100%% sicher", F::None},
    {1, true, u"100%% sure", u"sicher", F::Percent},  // of "%%" the second one starts a specifier
    {1, true, u"%s", u"%0s", F::MalformedTranslation},
    {1, true, u"%s", u"%12", F::MalformedTranslation},
    {1, true, u"%0s", u"%s", F::MalformedNative},
    {1, true, u"%s%", u"%s%", F::None},
    {3, true, u"%d files", u"Dateien", F::None},  // Java reads braces
    // brace specifiers
    {3, true, u"{0} files", u"Dateien {0}", F::None},
    {3, true, u"{0} files", u"Dateien", F::Brace},
    {3, true, u"{1,number} of {0}", u"{0} von {1, number }", F::None},
    {3, true, u"{1,number} of {0}", u"{0} von {1,date}", F::Brace},
    {3, true, u"{1,number,#.#}", u"{1,number}", F::None},
    {3, true, u"{0}", u"{x}", F::MalformedTranslation},
    {3, true, u"{0}", u"{0", F::Brace},  // an open group is no group
    {3, false, u"{0} files", u"Dateien", F::None},
    {5, true, u"&Copy {0}...", u"&Kopieren {0}...", F::None},
    {1, true, u"{0} files", u"Dateien", F::None},  // Delphi reads percents
};

TEST(FormatCheck, CasesByApplicationType) {
  for (const Case& c : kCases) {
    const TFormatCheckResult r = CheckFormat(c.native, c.translation, c.message, c.appType, "German");
    // The texts are turned into UTF-8 so that a failing row can be told from the others in the
    // test output.
    EXPECT_EQ(r.Fault, c.expected) << "type " << c.appType << " native " << platform::CodePage::WideToUtf8(c.native)
                                   << " translation " << platform::CodePage::WideToUtf8(c.translation);
    // A result has a message exactly when it failed, so a caller may go by either one.
    EXPECT_EQ(r.Failed(), !r.Message.empty());
  }
}

TEST(FormatCheck, MessagesAndHelpContexts) {
  EXPECT_EQ(CheckFormat(u"&Open", u"Open", false, 1, "German").Message, "The translation misses \"&\" character");
  EXPECT_EQ(CheckFormat(u"Open...", u"Open", false, 1, "German").Message,
            "The translation misses \"...\" characters");
  // The message quotes the translation first and the native text second, with CR LF between its
  // lines.
  const TFormatCheckResult percent = CheckFormat(u"%d files", u"Dateien", true, 1, "German");
  EXPECT_EQ(percent.Message,
            "The German format string:\r\n\"Dateien\"\r\ndoes not match the native format string:\r\n\"%d files\"");
  EXPECT_EQ(percent.HelpContext, hcPercentFormat);
  EXPECT_EQ(CheckFormat(u"{0}", u"x", true, 3, "German").HelpContext, hcBraceFormat);
  // As with "%0s" in the table, digits followed directly by the type letter are malformed, while
  // "%0:s" with its colon parses.
  const TFormatCheckResult bad = CheckFormat(u"%s", u"%1s", true, 1, "German");
  EXPECT_EQ(bad.Message, "The German format string:\r\n\"%1s\"\r\nholds a malformed format specifier");
}

TEST(FormatCheck, SpecifierLists) {
  using L = std::vector<WideString>;
  // Only the type letter is kept. Index, width and precision are dropped, which is why "%0:s" in
  // one text matches a plain "%s" in the other.
  EXPECT_EQ(PercentSpecifiers(u"%s %0:s %-10.2s"), (L{u"s", u"s", u"s"}));
  EXPECT_EQ(PercentSpecifiers(u"%%d"), (L{u"d"}));  // the second "%" starts again
  EXPECT_EQ(PercentSpecifiers(u"%%"), (L{u""}));
  EXPECT_EQ(PercentSpecifiers(u"no format"), L{});
  // A malformed text gives no list at all, which differs from the empty list of a text without
  // specifiers.
  EXPECT_FALSE(PercentSpecifiers(u"%1"));
  // The argument number is not part of the entry: "{0}" and "{3,}" both give an empty string.
  // Blanks around the type are trimmed, and the style after the second comma is left out.
  EXPECT_EQ(BraceSpecifiers(u"{0} {1,number} {2, date ,short} {3,}"), (L{u"", u"number", u"date", u""}));
  EXPECT_FALSE(BraceSpecifiers(u"{,number}"));
  EXPECT_TRUE(SameSpecifiers({u"d", u"s"}, {u"s", u"d"}));
  // Order is ignored but repeats count, so two "d" do not match one "d" and one "s" even though
  // the lists are equally long.
  EXPECT_FALSE(SameSpecifiers({u"d", u"d"}, {u"d", u"s"}));
  EXPECT_FALSE(SameSpecifiers({u"d"}, {u"d", u"d"}));
}

// Whatever the texts, the checks end.
TEST(FormatCheck, RandomTextsEnd) {
  // The fixed seed gives the same texts on each run, so a hang can be reproduced.
  std::mt19937 random(7);
  const char16_t alphabet[] = u"%{},:.-0123&sd. \r\n";
  for (int i = 0; i < 20000; ++i) {
    WideString a, b;
    // Lengths run from 0 to 11, so empty texts occur too. The size minus one keeps the literal's
    // terminating zero out of the choice.
    for (int n = random() % 12; n > 0; --n) a += alphabet[random() % (std::size(alphabet) - 1)];
    for (int n = random() % 12; n > 0; --n) b += alphabet[random() % (std::size(alphabet) - 1)];
    for (int type : {1, 3, 5}) CheckFormat(a, b, true, type, "German");
  }
}

}  // namespace
}  // namespace pd
