// A resource bundle project (tests/data/bundles): its files loaded into columns by their
// ISO codes, saved and loaded again with every key and value; the naming of bundle files.
#include "scanning/BundleStorage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/DictionaryStorage.h"
#include "editor/FilePaths.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "scanning/ResourceBundleScanner.h"
#include "scanning/ScanSink.h"
#include "storage/PropertiesFile.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
namespace cp = platform::CodePage;
using RB = TResourceBundleScanner;

// Stands in for the user interface: messages are recorded and dialogs answered with OK at once, so
// a save never waits for input.
class Messages : public TUserInterface {
 public:
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    Shown.push_back(text);
    return mrOk;
  }
  void ShowMessage(const std::string& text) override { Shown.push_back(text); }
  std::vector<std::string> Shown;
};

TEST(BundleNames, SuffixesFromTheEnd) {
  // Suffixes are split off only if they form a language code, so "messages" stays in the bundle
  // name. A name needs a part before the language, which is why de.properties is a bundle called
  // "de". The double underscore in Res_de__POSIX marks an empty country before the variant.
  struct Case {
    const char* file;
    const char* bundle;
    const char* language;
    const char* country;
    const char* variant;
  };
  const Case cases[] = {
      {"C:\\my_app\\Res_fi_FI.properties", "C:\\my_app\\Res", "fi", "FI", ""},
      {"/app/Res.properties", "/app/Res", "", "", ""},
      {"/app/error_messages_de.properties", "/app/error_messages", "de", "", ""},
      {"/app/error_messages.properties", "/app/error_messages", "", "", ""},
      {"/app/Res_en_US_WIN.properties", "/app/Res", "en", "US", "WIN"},
      {"/app/Res_de__POSIX.properties", "/app/Res", "de", "", "POSIX"},
      {"/app/de.properties", "/app/de", "", "", ""},
      {"/app/Lang_nb.properties", "/app/Lang", "nb", "", ""},
  };
  for (const Case& c : cases) {
    const TBundleFile f = RB::SplitFileName(c.file);
    EXPECT_EQ(f.Bundle, c.bundle) << c.file;
    EXPECT_EQ(f.Language, c.language) << c.file;
    EXPECT_EQ(f.Country, c.country) << c.file;
    EXPECT_EQ(f.Variant, c.variant) << c.file;
    TVxLanguage language;
    RB::LanguageFromFileName(c.file, language);
    EXPECT_EQ(language.PrimaryLanguage != 0, *c.language != 0) << c.file;
    // Building the name from the parsed language must give back the original file name, including
    // the empty country.
    if (*c.language) EXPECT_EQ(RB::BundleFileName(f.Bundle, &language), c.file);
  }
  TVxLanguage nb, nn;
  RB::LanguageFromFileName("Lang_nb.properties", nb);
  RB::LanguageFromFileName("Lang_nn.properties", nn);
  // Both forms of Norwegian share one primary language, so comparing that number alone would merge
  // their files into one column.
  EXPECT_EQ(nb.PrimaryLanguage, nn.PrimaryLanguage);
  EXPECT_FALSE(RB::SameBundleLanguage(nb, nn));
  EXPECT_EQ(RB::BundleFileName("/app/Res", nullptr), "/app/Res.properties");
}

// Works on a copy of the test data, because the tests overwrite and save the bundle files. The
// project is read from inside the copy, so loads and saves stay there.
struct BundleProject {
  testing::ScanTempDir dir;
  fs::path root;
  TProjectFile project;
  Messages ui;
  TUserInterface* previous = nullptr;

  BundleProject() {
    root = fs::path(dir.File("bundles"));
    fs::copy(std::string(PD_TEST_DATA) + "/bundles", root, fs::copy_options::recursive);
    ReadProjectFile((root / "res.pdp").string(), project);
    SetUserInterface(&ui);
  }
  // Runs before the members are destroyed, so the global pointer never refers to a dead ui object.
  ~BundleProject() { SetUserInterface(nullptr); }

  TDictionaryContent Load() {
    // Starts from empty content, so a load after a save shows what is really on disk.
    TDictionaryContent content;
    LoadBundles(project, content);
    return content;
  }
  std::string File(const std::string& name) const { return platform::ReadFileBytes((root / name).string()); }
};

// Every cell by bundle and key, in UTF-8, and the columns' codes.
std::map<std::string, std::vector<std::string>> Cells(const TDictionaryContent& content) {
  std::map<std::string, std::vector<std::string>> cells;
  const TTranslationTable& t = *content.Table;
  for (int r = 0; r < t.RowCount(); ++r) {
    std::vector<std::string> row;
    for (std::size_t c = 0; c < content.Languages.size(); ++c) row.push_back(cp::WideToUtf8(t.WideCell(static_cast<int>(c), r)));
    // Column 0 holds the keys. The directory is left out of the name, so more/Lang appears as
    // "Lang", and bundles of equal name in different directories would share entries.
    cells[fs::path(t.Context(r).Context1).filename().string() + ":" + row[0]] = row;
  }
  return cells;
}

std::vector<std::string> Codes(const TDictionaryContent& content) {
  std::vector<std::string> codes;
  // The key column has no language, which its primary language of 0 shows.
  for (const auto& l : content.Languages) codes.push_back(l.PrimaryLanguage ? RB::LanguageSuffix(l) : "keys");
  return codes;
}

TEST(BundleStorage, LoadSaveLoad) {
  BundleProject p;
  const TDictionaryContent first = p.Load();
  EXPECT_EQ(Codes(first), (std::vector<std::string>{"keys", "_de", "_fi_FI", "_nb", "_nn"}));
  using Row = std::vector<std::string>;
  const std::map<std::string, Row> expected{
      {"Lang:yes", {"yes", "", "", "Ja", "Jau"}},
      {"Res:farewell", {"farewell", "Auf Wiedersehen", "Näkemiin", "", ""}},
      {"Res:greeting", {"greeting", "Hallo", "Hei", "", ""}},
      {"Res:only.base", {"only.base", "", "", "", ""}},
      {"Res:url", {"url", "", "http://x?a=1&lang=fi", "", ""}},
      {"error_messages:not.found", {"not.found", "Nicht gefunden: ä", "", "", ""}},
      {"error_messages:stray", {"stray", "a b", "", "", ""}},
  };
  EXPECT_EQ(Cells(first), expected);
  EXPECT_EQ(first.Table->RowInfo(0).LocationList().size(), 1u);

  // Taken before the save, to prove that the base file stays the same byte for byte.
  const std::string base = p.File("Res.properties");
  SaveBundles(p.project, first);
  // The base file has English of its own: kept, and the user told.
  EXPECT_EQ(p.File("Res.properties"), base);
  // Exactly one message: creating the missing base file of error_messages is not reported.
  ASSERT_EQ(p.ui.Shown.size(), 1u);
  EXPECT_NE(p.ui.Shown[0].find("Res.properties"), std::string::npos);
  // Each language under the codes it was read with; no "key=" for an empty translation.
  EXPECT_EQ(p.File("Res_fi_FI.properties"), "farewell=N\\u00E4kemiin\ngreeting=Hei\nurl=http\\://x?a\\=1&lang\\=fi\n");
  EXPECT_EQ(p.File("more/Lang_nn.properties"), "yes=Jau\n");
  EXPECT_EQ(p.File("more/Lang_nb.properties"), "yes=Ja\n");
  // A base file that is missing is made from the default language.
  EXPECT_EQ(p.File("error_messages.properties"), p.File("error_messages_de.properties"));

  const TDictionaryContent second = p.Load();
  // The base file that the save created for error_messages must not add a column of its own.
  EXPECT_EQ(Codes(second), Codes(first));
  EXPECT_EQ(Cells(second), expected);
}

TEST(BundleStorage, BaseFileThatCopiesTheDefaultLanguageFollowsIt) {
  BundleProject p;
  // Makes the base file an exact copy of the German one, which marks it as following the default
  // language instead of having text of its own.
  platform::WriteFileAtomic((p.root / "Res.properties").string(), p.File("Res_de.properties"));
  TDictionaryContent content = p.Load();
  // A row is identified by its key together with its bundle path, since the same key may occur in
  // several bundles. The path needs the unified separators under which the loader stored it.
  const int row = content.Table->Find(std::u16string_view(u"greeting"), std::u16string_view(
      cp::Utf8ToWide(UnifySeparators((p.root / "Res").string()))), {});
  ASSERT_GE(row, 0);
  // Column 1 is German, as the keys come first and the languages follow in the order _de, _fi_FI,
  // _nb, _nn.
  content.Table->SetWideCell(1, row, u"Guten Tag");
  SaveBundles(p.project, content);
  EXPECT_EQ(p.File("Res.properties"), p.File("Res_de.properties"));
  EXPECT_NE(p.File("Res.properties").find("greeting=Guten Tag"), std::string::npos);
  // The base file was replaced without a message, because no separate text was at stake.
  EXPECT_TRUE(p.ui.Shown.empty());
}

TEST(BundleStorage, ALanguageWithoutCodeFailsTheSaveAndWritesNothing) {
  BundleProject p;
  TDictionaryContent content = p.Load();
  // Column 2 is Finnish. Without its code the file name would end in a bare underscore, as tested
  // below.
  content.Languages[2].LanguageCode.clear();
  const std::string de = p.File("Res_de.properties");
  EXPECT_THROW(SaveBundles(p.project, content), EVxError);
  // German comes before the broken column, so a check made only on reaching that column would
  // already have rewritten this file.
  EXPECT_EQ(p.File("Res_de.properties"), de);
  EXPECT_FALSE(fs::exists(p.root / "Res_.properties"));
}

TEST(BundleStorage, MalformedEscapeEndsTheLoadNamingTheFile) {
  BundleProject p;
  platform::WriteFileAtomic((p.root / "Res_de.properties").string(), "a=1\nb=\\u00G1\n");
  try {
    p.Load();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("Res_de.properties, line 2"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

// Records the keys from a scan. The other callbacks are required by the interface and do nothing,
// as a bundle scan is checked through AddSourceString alone.
struct KeySink : TScanSink {
  std::vector<std::pair<std::string, std::string>> Keys;  // key, bundle
  void AddSourceString(const AnsiString& text, const std::string& fileName) override {
    // The code page is checked during the callback, while the text is being delivered.
    EXPECT_EQ(TextCodePage(), platform::CP_UTF8);
    Keys.emplace_back(text, fileName);
  }
  void AddFormString(const AnsiString&, const std::string&, const AnsiString&, const AnsiString&, const AnsiString&,
                     const AnsiString&) override {}
  void AddResourceString(const AnsiString&, int, const AnsiString&, const std::string&) override {}
  void AddHtmlString(const AnsiString&, const std::string&, const AnsiString&) override {}
  void AddExeString(const AnsiString&) override {}
  void SelectForComponent(const AnsiString&) override {}
};

// The scanner reports each key once per entry with its bundle name; a malformed escape
// fails the file at the entry's line.
TEST(ResourceBundleScanner, KeysWithTheirBundle) {
  testing::ScanTempDir dir;
  KeySink sink;
  TScanJob job;
  job.Sink = &sink;
  // The first key needs its escapes decoded and the space before the equals sign removed. The
  // value of "multi" continues on the next line, and that line must not be reported as a key.
  job.FileName = dir.Put("Res_de.properties", "# c\ngr\\u00fc\\u00dfe = Hallo\nmulti=a\\\n  b\n");
  RunScanner(skResourceBundle, job);
  // The bundle name has neither the language suffix nor the extension.
  const std::string bundle = dir.File("Res");
  EXPECT_EQ(sink.Keys, (std::vector<std::pair<std::string, std::string>>{{"grüße", bundle}, {"multi", bundle}}));
  job.FileName = dir.Put("Res_fi.properties", "a=1\n\nb=\\u00G1\n");
  EXPECT_THROW(RunScanner(skResourceBundle, job), EConvertError);
  // The blank line is counted, and the number stays in the job after the exception. The job was
  // used before for a file of four lines, so counting also starts anew for each file.
  EXPECT_EQ(job.LineNumber, 3);
}

}  // namespace
}  // namespace pd
