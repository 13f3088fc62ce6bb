/*
 * Checks that translation units survive being written and read as PO, XLIFF and TMX, and that the
 * readers count what they skip and refuse what they cannot read. One table of awkward texts
 * becomes a document that goes through each format, chosen by file extension, and units are found
 * again by native text and both contexts. Smaller tests cover the parts the formats build on:
 * joined contexts, unit ids, the XML reader and language tags.
 */
#include "exchange/ExchangeFormats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "exchange/ExchangeData.h"
#include "exchange/PoFormat.h"
#include "exchange/XmlFormats.h"
#include "exchange/XmlReader.h"
#include "model/Exceptions.h"

namespace pd::exchange {
namespace {

// The texts every format must carry there and back: (native, context1, context2,
// comment, translation).
struct TCase {
  const char* native;
  const char* context1;
  const char* context2;
  const char* comment;
  const char* target;
};

// The three "OK" rows differ only in context, so a format that keys units by native text alone
// would merge them. Other rows mix CR LF with bare LF, keep outer blanks, or hold characters that
// are special in PO or XML. A new row may change the counts expected in FormatRoundTrip.
const TCase kCases[] = {
    {"OK", "Form1", "Button1.Caption", "", "Aceptar"},
    {"OK", "Form2", "", "", "Vale"},
    {"OK", "", "", "", ""},
    {"Line one\r\nLine two", "a|b", "c\\d", "two\nlines", "Línea uno\r\nLínea dos"},
    {"Tab\there", "", "", "", "Tab\taquí"},
    {"  outer blanks  ", "", "", "", "  fuera  "},
    {"Fish & <Chips> ]]> \"quoted\" 'single'", "", "", "a < b & c", "Pescado & <patatas> ]]>"},
    {"C:\\path\\file \\n", "", "", "", "C:\\ruta\\\\"},
    {"日本語のテキスト", "", "", "", "日本語"},
    {"مرحبا بالعالم", "", "", "", "مرحبا"},
    {"Emoji 😀 here", "", "", "", "Emoji 🎉"},
    {"\nleading break only", "", "", "", "sin salto"},
    {"Control \x01 char", "", "", "", "Control \x01"},
    {"", "", "", "", "empty native"},
};

TExchangeDocument CaseDocument() {
  TExchangeDocument d;
  d.SourceTag = "und";
  d.TargetTags = {"es"};
  for (const TCase& c : kCases) {
    TExchangeUnit u;
    u.Native = c.native;
    u.Context1 = c.context1;
    u.Context2 = c.context2;
    u.Comment = c.comment;
    // Targets runs parallel to TargetTags, one text for each language.
    u.Targets = {c.target};
    d.Units.push_back(u);
  }
  return d;
}

bool HasControl(const TCase& c) {
  return std::string_view(c.native).find('\x01') != std::string_view::npos;
}

const TExchangeUnit* FindUnit(const TExchangeDocument& d, const TCase& c) {
  for (const TExchangeUnit& u : d.Units)
    if (u.Native == c.native && u.Context1 == c.context1 && u.Context2 == c.context2) return &u;
  return nullptr;
}

// The flags state which losses are expected, so the test also fails when a format starts to keep
// what it is listed as dropping.
struct TFormatCase {
  const char* extension;
  bool keepsControls;  // XML 1.0 cannot hold U+0001 except as XLIFF 2.0's <cp>
  bool keepsComments;
};

class FormatRoundTrip : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(FormatRoundTrip, EveryTextComesBackExactly) {
  const TExchangeFormat* format = FormatOfFile(std::string("x.") + GetParam().extension);
  ASSERT_NE(format, nullptr);
  TExchangeReport written;
  const std::string bytes = format->Write(CaseDocument(), "x.pdp", written);
  TExchangeReport read;
  const TExchangeDocument back = format->Read(bytes, "x", read);
  ASSERT_EQ(back.TargetTags.size(), 1u);
  EXPECT_EQ(back.TargetTags[0], "es");
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.native);
    const TExchangeUnit* u = FindUnit(back, c);
    // A break at one end of one text only is written fuzzy (PO), which the reader skips.
    const bool fuzzy = std::string_view(GetParam().extension) == "po" && c.native[0] == '\n';
    // Three kinds of unit must be missing after the read: those with an empty native text, which
    // in PO would be the header entry, the fuzzy one, and the control character where the format
    // cannot hold it. The empty one is dropped without a report, as the LeftOut checks below show.
    if (std::string_view(c.native).empty() || fuzzy || (HasControl(c) && !GetParam().keepsControls)) {
      EXPECT_EQ(u, nullptr);
      continue;
    }
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->Targets.size(), 1u);
    EXPECT_EQ(u->Targets[0], c.target);
    if (GetParam().keepsComments) {
      EXPECT_EQ(u->Comment, c.comment);
    }
  }
  if (std::string_view(GetParam().extension) == "po") EXPECT_EQ(written.Fuzzy, 1);
  if (!GetParam().keepsControls) {
    // The unit is reported by its native text in quotes, with the control character spelled out as
    // \x01.
    ASSERT_EQ(written.LeftOut.size(), 1u);
    EXPECT_EQ(written.LeftOut[0], "\"Control \\x01 char\"");
  } else {
    EXPECT_TRUE(written.LeftOut.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatRoundTrip,
                         ::testing::Values(TFormatCase{"po", true, false}, TFormatCase{"xlf", false, true},
                                           TFormatCase{"xliff", true, true}, TFormatCase{"tmx", false, true}),
                         [](const auto& param) { return std::string(param.param.extension); });

TEST(ExchangeContext, JoinAndSplitAreExactInverses) {
  // The parts contain the separator and the backslash themselves, also at their ends, so joining
  // has to escape both. Without that, ("a|b", "c") could not be told from ("a", "b|c").
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"Form1", ""}, {"", "Button.Caption"}, {"a|b", "c"}, {"a\\", "|"}, {"\\|\\", "\\\\"}, {"x", "y|z"}};
  for (const auto& [c1, c2] : cases) {
    const std::string joined = JoinContext(c1, c2);
    EXPECT_EQ(SplitContext(joined), std::make_pair(c1, c2)) << joined;
  }
  EXPECT_EQ(JoinContext("Form1", "Button1.Caption"), "Form1|Button1.Caption");
  EXPECT_EQ(JoinContext("Form1", ""), "Form1");
}

TEST(ExchangeIds, StableAndDistinctByContext) {
  EXPECT_EQ(UnitId("OK", "Form1", ""), UnitId("OK", "Form1", ""));
  EXPECT_NE(UnitId("OK", "Form1", ""), UnitId("OK", "Form2", ""));
  // The position of a context counts: an id made from the plain concatenation of the three texts
  // would be equal here.
  EXPECT_NE(UnitId("OK", "Form1", ""), UnitId("OK", "", "Form1"));
}

TEST(PoReader, CountsWhatItSkipsAndReadsTheCharset) {
  const std::string po =
      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=windows-1250\\n\"\n\"Language: cs\\n\"\n\n"
      "msgid \"Yes\"\nmsgstr \"Ano \xe8\"\n\n"
      "#, fuzzy\nmsgid \"Maybe\"\nmsgstr \"Mo\x9En\xE1\"\n\n"
      "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"soubor\"\nmsgstr[1] \"soubory\"\n\n"
      "#~ msgid \"Old\"\n#~ msgstr \"Star\xFD\"\n\n"
      "msgctxt \"Form1|Edit\"\nmsgid \"Yes\"\nmsgstr \"\"\n\"Ano\"\n";
  TExchangeReport report;
  const TExchangeDocument d = ReadPo(po, "cs.po", report);
  EXPECT_EQ(d.TargetTags, std::vector<std::string>{"cs"});
  // Five entries follow the header. The fuzzy, plural and obsolete ones are counted and left out,
  // which leaves the two "Yes" units. The last of these has its text on a continuation line after
  // an empty string, and the two parts are joined.
  ASSERT_EQ(d.Units.size(), 2u);
  EXPECT_EQ(d.Units[0].Targets[0], "Ano \xC4\x8D");  // č from windows-1250
  EXPECT_EQ(d.Units[1].Context1, "Form1");
  EXPECT_EQ(d.Units[1].Context2, "Edit");
  EXPECT_EQ(d.Units[1].Targets[0], "Ano");
  EXPECT_EQ(report.Unfinished, 1);
  EXPECT_EQ(report.Plural, 1);
  EXPECT_EQ(report.Obsolete, 1);
}

TEST(PoReader, BadInputNamesFileAndLine) {
  // The faults are an unclosed string, an unknown keyword, an unknown escape and a msgstr without
  // a msgid. The line reported is the one with the fault, not the start of the entry.
  const std::pair<const char*, const char*> cases[] = {
      {"msgid \"a\"\nmsgstr \"b\n", "x.po, line 2"},
      {"msgid \"a\"\nbogus \"b\"\n", "x.po, line 2"},
      {"msgid \"a\\q\"\nmsgstr \"\"\n", "x.po, line 1"},
      {"msgstr \"b\"\n", "x.po, line 1"},
  };
  for (const auto& [text, where] : cases) {
    TExchangeReport report;
    try {
      ReadPo(text, "x.po", report);
      ADD_FAILURE() << text;
    } catch (const EVxUnknownFormat& e) {
      EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
    }
  }
}

TEST(XmlReader, RefusesEntitiesFast) {
  // Each level repeats the one before it ten times, so lol9 would grow to 10^9 copies of "lol",
  // about 3 GB. The time limit below catches a reader that expands entities before it refuses
  // them.
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
  laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
  for (int i = 2; i <= 9; ++i)
    laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + [&] {
      std::string s;
      for (int k = 0; k < 10; ++k) s += "&lol" + std::to_string(i - 1) + ";";
      return s;
    }() + "\">\n";
  laughs += "]>\n<xliff version=\"1.2\"><file><body><trans-unit id=\"1\"><source>&lol9;</source></trans-unit></body></file></xliff>";
  const std::string external =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n<tmx>&e;</tmx>";
  for (const std::string& text : {laughs, external}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(ReadXml(text, "evil.xlf"), EVxUnknownFormat);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  }
  // No failure is recorded if nothing is thrown, because the loop above has already required this
  // text to raise.
  try {
    ReadXml(external, "evil.tmx");
  } catch (const EVxUnknownFormat& e) {
    EXPECT_NE(std::string(e.what()).find("evil.tmx, line 2"), std::string::npos) << e.what();
  }
}

TEST(XliffReader, UnfinishedStatesAreSkippedAndCounted) {
  const std::string x20 =
      "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:2.0\" version=\"2.0\" srcLang=\"en\" trgLang=\"de\"><file "
      "id=\"f\"><unit id=\"1\"><segment state=\"initial\"><source>A</source><target>X</target></segment></unit>"
      "<unit id=\"2\"><segment state=\"translated\"><source>B</source><target>Be<cp hex=\"1\"/></target></segment>"
      "</unit></file></xliff>";
  TExchangeReport report;
  const TExchangeDocument d = ReadXliff20(x20, "de.xliff", report);
  // Unlike a fuzzy PO entry, an unfinished segment still yields its unit, with an empty target,
  // and is counted as well.
  ASSERT_EQ(d.Units.size(), 2u);
  EXPECT_EQ(d.Units[0].Targets[0], "");
  EXPECT_EQ(d.Units[1].Targets[0], "Be\x01");
  EXPECT_EQ(report.Unfinished, 1);
  const std::string x12 =
      "<xliff version=\"1.2\"><file source-language=\"en\" target-language=\"fr\"><body>"
      "<trans-unit id=\"1\"><source>A</source><target state=\"new\">X</target></trans-unit>"
      "<group><trans-unit id=\"2\" resname=\"F|P\"><source>B</source><target>Bé</target></trans-unit></group>"
      "</body></file></xliff>";
  TExchangeReport report12;
  const TExchangeDocument d12 = ReadXliff12(x12, "fr.xlf", report12);
  // The second unit is nested in a group and has no state, which counts as finished. Its resname
  // is split at the bar into the two contexts.
  ASSERT_EQ(d12.Units.size(), 2u);
  EXPECT_EQ(d12.Units[1].Context1, "F");
  EXPECT_EQ(d12.Units[1].Context2, "P");
  EXPECT_EQ(d12.Units[1].Targets[0], "Bé");
  EXPECT_EQ(report12.Unfinished, 1);
}

TEST(ExchangeTags, FromColumnsAndBack) {
  TVxLanguage native;
  native.FillDefaults();
  EXPECT_EQ(LanguageTag(native), "und");
  const TVxLanguage spanish = LanguageOfTag("es");
  EXPECT_EQ(spanish.PrimaryLanguage, 10);
  // Two letters are compared because the tag may come back with a region added; "pt-BR" below has
  // to return whole.
  EXPECT_EQ(LanguageTag(spanish).substr(0, 2), "es");
  const TVxLanguage brazil = LanguageOfTag("pt-BR");
  EXPECT_EQ(brazil.PrimaryLanguage, 22);
  EXPECT_EQ(LanguageTag(brazil), "pt-BR");
  EXPECT_THROW(LanguageOfTag("qq-ZZ-nonsense-tag"), EVxUnknownFormat);
  TVxLanguage unknown;
  unknown.PrimaryLanguage = 0x3F0;
  unknown.Name = "Elvish";
  unknown.LanguageCode = "??";
  try {
    LanguageTag(unknown);
    ADD_FAILURE();
  } catch (const EVxError& e) {
    EXPECT_NE(std::string(e.what()).find("Elvish"), std::string::npos);
  }
}

}  // namespace
}  // namespace pd::exchange
