// What other programs make of our files and we of theirs: gettext's msgfmt, xmllint,
// Translate Toolkit and Qt's lconvert. All of them come with the build's dependencies.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exchange/ExchangeData.h"
#include "exchange/ExchangeFormats.h"
#include "platform/AtomicFile.h"

namespace pd::exchange {
namespace {

namespace fs = std::filesystem;

struct TText {
  const char* native;
  const char* context1;
  const char* target;
  bool control;
};

const TText kTexts[] = {
    {"OK", "Form1", "Aceptar", false},
    {"OK", "Form2", "Vale", false},
    {"Line one\r\nLine two", "a|b", "L\xC3\xADnea uno\r\nL\xC3\xADnea dos", false},
    {"Tab\there", "", "Tab\taqu\xC3\xAD", false},
    {"  outer blanks  ", "", "  fuera  ", false},
    {"Fish & <Chips> ]]> \"quoted\"", "", "Pescado & <patatas> ]]>", false},
    {"C:\\path\\n", "", "C:\\ruta\\\\", false},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "", "\xE6\x97\xA5\xE6\x9C\xAC", false},
    {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "", "\xD9\x85\xD8\xB1", false},
    {"Emoji \xF0\x9F\x98\x80", "", "Emoji \xF0\x9F\x8E\x89", false},
    {"Control \x01 char", "", "Control \x01", true},
    {"", "", "empty native", true},
};

TExchangeDocument Texts(bool controls = true) {
  TExchangeDocument d;
  d.SourceTag = "en";
  d.TargetTags = {"es"};
  for (const TText& t : kTexts) {
    if (t.control && !controls) continue;
    TExchangeUnit u;
    u.Native = t.native;
    u.Context1 = t.context1;
    u.Comment = t.context1[0] ? "a comment" : "";
    u.Targets = {t.target};
    d.Units.push_back(u);
  }
  return d;
}

class ExchangeTools : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pd-exchange-tools-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string Write(const std::string& name, const TExchangeDocument& d = Texts()) {
    TExchangeReport report;
    const std::string bytes = FormatOfFile(name)->Write(d, "x.pdp", report);
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  // Runs the command in the folder; the output on failure.
  void Run(const std::string& command) {
    const std::string full = "cd '" + dir_.string() + "' && " + command + " > tool.log 2>&1";
    const int status = std::system(full.c_str());
    std::ifstream log(Path("tool.log"));
    std::stringstream text;
    text << log.rdbuf();
    ASSERT_EQ(status, 0) << command << "\n" << text.str();
  }

  TExchangeDocument Read(const std::string& name) {
    TExchangeReport report;
    TExchangeDocument d = FormatOfFile(name)->Read(platform::ReadFileBytes(Path(name)), name, report);
    NameMissingTags(d, name);
    return d;
  }

  // Every text without control characters arrived, by native text; lconvert turns CR LF
  // into LF on its way through XML, so crlf says whether CRs are compared.
  static void ExpectTexts(const TExchangeDocument& d, bool contexts, bool crlf = true) {
    auto norm = [crlf](std::string s) {
      if (!crlf) std::erase(s, '\r');
      return s;
    };
    ASSERT_EQ(d.TargetTags.size(), 1u);
    EXPECT_EQ(d.TargetTags[0].substr(0, 2), "es");
    for (const TText& t : kTexts) {
      if (t.control) continue;
      // Without contexts a later text of the same native text is the one that stays.
      if (!contexts && t.context1 == std::string_view("Form1")) continue;
      SCOPED_TRACE(t.native);
      bool found = false;
      for (const TExchangeUnit& u : d.Units) {
        if (norm(u.Native) != norm(t.native) || (contexts && u.Context1 != t.context1)) continue;
        if (u.Targets.empty() || norm(u.Targets[0]) != norm(t.target)) continue;
        found = true;
      }
      EXPECT_TRUE(found);
    }
  }

  fs::path dir_;
};

TEST_F(ExchangeTools, MsgfmtChecksOurPo) {
  Write("es.po");
  Run(std::string(PD_MSGFMT) + " --check -o /dev/null es.po");
}

TEST_F(ExchangeTools, XmllintReadsOurXml) {
  for (const char* name : {"es.xlf", "es.xliff", "es.tmx"}) {
    Write(name);
    Run(std::string(PD_XMLLINT) + " --noout --nonet " + name);
  }
}

TEST_F(ExchangeTools, TranslateToolkitReadsOurs) {
  Write("ours.xlf");
  Run(std::string(PD_XLIFF2PO) + " ours.xlf es.po");
  ExpectTexts(Read("es.po"), /*contexts=*/false);
  Write("ours.po");
  Write("ours.tmx");
  Run(std::string(PD_POCOUNT) + " ours.po ours.xlf ours.tmx");
}

TEST_F(ExchangeTools, WeImportWhatTranslateToolkitWrites) {
  Write("ours.po");
  Run(std::string(PD_PO2XLIFF) + " ours.po theirs.es.xlf");
  ExpectTexts(Read("theirs.es.xlf"), /*contexts=*/false);
  Run(std::string(PD_PO2TMX) + " -l es ours.po theirs.tmx");
  ExpectTexts(Read("theirs.tmx"), /*contexts=*/false);
}

// lconvert writes a control character as a character reference XML 1.0 forbids, which we
// refuse; the texts without one go both ways.
TEST_F(ExchangeTools, LconvertBothWays) {
  Write("ours.po", Texts(false));
  Run(std::string(PD_LCONVERT) + " -i ours.po -o theirs.es.xlf");
  ExpectTexts(Read("theirs.es.xlf"), /*contexts=*/true, /*crlf=*/false);
  Write("ours.xlf", Texts(false));
  Run(std::string(PD_LCONVERT) + " -i ours.xlf -o theirs.po");
  ExpectTexts(Read("theirs.po"), /*contexts=*/false, /*crlf=*/false);
}

}  // namespace
}  // namespace pd::exchange
