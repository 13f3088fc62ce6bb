// A project saved and opened twice keeps every row whole: its strings in every column,
// its context, flags, comment and locations, whatever the file type and layout, the row
// order, rows of several source files, test columns in the files or rows without text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "editor/GfdProjectStorage.h"
#include "editor/MapFile.h"
#include "editor/ProjectIo.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "storage/GFDFile.h"
#include "storage/WriteableGFDFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
namespace cp = platform::CodePage;

TVxLanguage Lang(const char* name, int primary, int sub, const char* code) {
  TVxLanguage l;
  l.Name = name;
  l.NativeName = name;
  l.PrimaryLanguage = primary;
  l.SubLanguage = sub;
  l.LanguageCode = code;
  l.CodePage = 1252;
  l.FillDefaults();
  return l;
}

// One row of the model; texts UTF-8, contexts UTF-8 (turned into the table's form).
struct ModelRow {
  std::vector<std::string> Texts;
  std::string Context1, Context2;
  int Flags = 0;
  std::string Comment;
  std::vector<TLocation> Locations;
};

// A row as the test compares it: everything it carries, the locations sorted.
using Seen = std::tuple<std::vector<std::string>, std::string, std::string, int, std::string, std::vector<std::string>>;

std::string LocationKey(const TLocation& l) {
  return std::to_string(l.Kind) + "|" + l.FileName + "|" + l.Detail1 + "|" + l.Detail2 + "|" + l.Detail3;
}

struct Case {
  int FileType, Layout;
  bool Unicode, Unsorted, SeveralFiles, TestColumn, EmptyRow;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return "Type" + std::to_string(c.FileType) + "Layout" + std::to_string(c.Layout) + (c.Unicode ? "Wide" : "Ansi") +
         (c.Unsorted ? "Unsorted" : "Sorted") + (c.SeveralFiles ? "TwoFiles" : "OneFile") +
         (c.TestColumn ? "TestColumn" : "") + (c.EmptyRow ? "EmptyRow" : "");
}

class ProjectRoundTrip : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pd_roundtrip_" + Name({GetParam(), 0}));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Rows meant to trip each fault: one native text in two forms, a row of two source
  // files, a source named like the dictionary, a file name with a comma or with a dot
  // before its extension, a context that the system code page cannot hold.
  std::vector<ModelRow> Model() const {
    const Case& k = GetParam();
    const bool perPage = k.FileType == 1;
    auto form = [&](const char* file, const char* component) {
      return TLocation{lkForm, Path(file), component, "", "Caption"};
    };
    auto source = [&](const char* file, const char* line) { return TLocation{lkSource, Path(file), line, "1", ""}; };
    std::vector<ModelRow> rows;
    // With a page per source file the first context part is the form's name (from the map),
    // and the files keep no context.
    rows.push_back({{"&File", "&Datei", "&Datei (CH)", "&Fichier"}, perPage ? "Main" : "TMainForm",
                    perPage ? "" : "FileMenu", rfMessageString, "menu\tcaption\r\nline two", {form("Main.dfm", "FileMenu")}});
    rows.push_back({{"OK", "OK", "Ok", "D'accord"}, perPage ? "Main" : "TMainForm", perPage ? "" : "OKButton", 0, "main",
                    {form("Main.dfm", "OKButton")}});
    rows.push_back({{"OK", "Gut", "Guet", "Bien"}, perPage ? "Dlg" : "TDlg", perPage ? "" : "OKButton", rfDoNotTranslate,
                    "dialog", {form("Dlg.dfm", "OKButton")}});
    ModelRow total{{"Total: %d", "Summe: %d", "Total: %d", "Total : %d"}, "", "", rfUnused, "", {source("orders.v2.pas", "12")}};
    if (k.SeveralFiles) total.Locations.push_back(source("Main.pas", "40"));
    rows.push_back(total);
    rows.push_back({{"Caf\xC3\xA9", "Caf\xC3\xA9", "Kafi", "Caf\xC3\xA9"}, "", "", 0, "no source", {}});
    rows.push_back({{"Application", "Anwendung", "Aawendig", ""}, "", "", 0, "", {source("App.pas", "3")}});
    rows.push_back({{"Extra", "Extra", "", "En plus"}, "", "", 0, "comma", {source("Extra, copy.pas", "7")}});
    if (!perPage) {
      // Contexts are kept by these files: one the system code page cannot hold.
      rows.push_back({{"Form", "Formular", "Formular", "Fiche"},
                      k.Unicode ? "\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xBC\xE3\x83\xA0" "1" : "Men\xC3\xBC", "Caption", 0,
                      "context", {form("Main.dfm", "Form1")}});
    }
    return rows;
  }

  TDictionaryContent Content(const std::vector<ModelRow>& model) const {
    const Case& k = GetParam();
    TDictionaryContent c;
    TVxLanguage swiss = Lang("Swiss German", 7, 2, "de");
    swiss.CountryCode = "CH";
    TVxLanguage french = Lang("French", 12, 1, "fr");
    french.Countries = {"CA"};
    c.Languages = {Lang("English", 9, 1, "en"), Lang("German", 7, 1, "de"), swiss, french};
    c.Table->SetUnicode(k.Unicode);
    c.SetContextMode(k.FileType == 1 ? 1 : 3);
    auto add = [&](const ModelRow& m) {
      int r;
      // An 8-bit table keeps its contexts in the system code page, a UTF-16 one in UTF-8.
      TVxContext context{k.Unicode ? m.Context1 : cp::FromUtf8(m.Context1, 1252),
                         k.Unicode ? m.Context2 : cp::FromUtf8(m.Context2, 1252)};
      if (k.Unicode) {
        auto row = std::make_unique<TVxWideStringList>();
        for (const auto& t : m.Texts) row->Add(cp::Utf8ToWide(t));
        row->SetRowInfo(std::make_unique<TRowInfo>(context));
        r = c.Table->AddWideRow(std::move(row));
      } else {
        auto row = std::make_unique<TVxStringList>();
        for (const auto& t : m.Texts) row->Add(cp::FromUtf8(t, 1252));
        row->SetRowInfo(std::make_unique<TRowInfo>(context));
        r = c.Table->AddAnsiRow(std::move(row));
      }
      TRowInfo& info = c.Table->RowInfo(r);
      info.SetFlags(m.Flags);
      info.SetComment(m.Comment);
      for (const TLocation& l : m.Locations) info.AddLocation(l);
    };
    std::vector<ModelRow> rows = model;
    if (k.EmptyRow) rows.insert(rows.begin() + 2, ModelRow{{"", "", "", ""}, "", "", rfUnused, "empty", {}});
    if (k.Unsorted) {
      // As Add Row leaves it: not in native order.
      std::reverse(rows.begin(), rows.end());
      for (const ModelRow& m : rows) add(m);
    } else {
      for (const ModelRow& m : rows) add(m);
      c.Table->Sort();
    }
    return c;
  }

  TProjectFile Project() const {
    const Case& k = GetParam();
    TProjectFile p;
    p.State.ProjectFileName = Path("App.pdp");
    p.State.DictionaryType = dtBinaryFile;
    p.State.DictionaryName = Path("App.gfd");
    p.State.DictionaryFormat = k.FileType == 1 ? 0 : 1;
    p.State.FileType = static_cast<std::uint8_t>(k.FileType);
    p.State.FileLayout = static_cast<std::uint8_t>(k.Layout);
    p.State.AnsiStrings = k.Unicode ? 0 : 1;
    p.State.GfdVersion = 3;
    p.State.ApplicationType = 1;
    return p;
  }

  std::vector<Seen> Expected(const std::vector<ModelRow>& model) const {
    std::vector<Seen> out;
    for (const ModelRow& m : model) {
      std::vector<std::string> locations;
      for (const TLocation& l : m.Locations) locations.push_back(LocationKey(l));
      std::sort(locations.begin(), locations.end());
      out.emplace_back(m.Texts, m.Context1, m.Context2, m.Flags, m.Comment, locations);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  static std::vector<Seen> Loaded(const TDictionaryContent& c) {
    std::vector<Seen> out;
    const TTranslationTable& t = *c.Table;
    for (int r = 0; r < t.RowCount(); ++r) {
      std::vector<std::string> texts;
      for (int col = 0; col < static_cast<int>(c.Languages.size()); ++col)
        texts.push_back(t.Unicode() ? cp::WideToUtf8(t.WideCell(col, r)) : cp::ToUtf8(t.AnsiCell(col, r), 1252));
      const TVxContext& context = t.Context(r);
      const std::string c1 = t.Unicode() ? context.Context1 : cp::ToUtf8(context.Context1, 1252);
      const std::string c2 = t.Unicode() ? context.Context2 : cp::ToUtf8(context.Context2, 1252);
      std::vector<std::string> locations;
      for (const TLocation& l : t.RowInfo(r).LocationList()) locations.push_back(LocationKey(l));
      std::sort(locations.begin(), locations.end());
      out.emplace_back(texts, c1, c2, t.RowInfo(r).Flags(), t.RowInfo(r).Comment(), locations);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // Each dictionary file gets a test language before its first real one, as another
  // writer may store it; then the map is stamped for the files as they now are.
  void AddTestColumns(const TProjectFile& project) {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().string();
      if (entry.path().extension() == ".gfd") InsertTestColumn(name);
    }
    TProjectFile copy;
    copy.State = project.State;
    copy.TranslationFiles = project.TranslationFiles;
    TDictionaryContent probe;
    probe.Table->SetUnicode(GetParam().Unicode);
    LoadGfdDictionary(copy, probe);
    std::string map = platform::ReadFileBytes(MapFileName(project.State.ProjectFileName));
    const auto stampLine = map.rfind(";stamp\t1\t");
    ASSERT_NE(stampLine, std::string::npos);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(probe.Layout.Stamp));
    map.replace(stampLine + 9, 16, hex);
    platform::WriteFileAtomic(MapFileName(project.State.ProjectFileName), map);
  }

  static void InsertTestColumn(const std::string& name) {
    TVxGFDFile in;
    in.Open(name);
    std::vector<TVxLanguage> languages = in.ReadLanguages();
    std::vector<TVxLocale> locales = in.ReadLocales();
    TVxLanguage test = Lang("Test", 9, 1, "en");
    test.Flags |= vxlfTest;
    TVxWriteableGFDFile out;
    out.BeginWrite(name + ".new", in.ByteOrder(), in.Version(), in.ContextMode(), in.AnsiStrings());
    for (std::size_t i = 0; i < languages.size(); ++i) {
      if (i == 1) out.AddLanguage(test);
      out.AddLanguage(languages[i]);
    }
    for (const TVxLocale& l : locales) out.AddLocale(l);
    in.SeekRows();
    for (int r = 0; r < in.RowCount(); ++r) {
      TVxContext context;
      if (in.AnsiStrings()) {
        std::vector<AnsiString> s;
        in.ReadRow(s, context);
        s.insert(s.begin() + 1, "[test]");
        out.AddRow(s, context);
      } else {
        std::vector<WideString> s;
        in.ReadRow(s, context);
        s.insert(s.begin() + 1, u"[test]");
        out.AddRow(s, context);
      }
    }
    out.Commit();
    in.Close();
    fs::rename(name + ".new", name);
  }

  fs::path dir_;
};

TEST_P(ProjectRoundTrip, TwoOpenSaveCyclesKeepEveryRowWhole) {
  const Case& k = GetParam();
  const std::vector<ModelRow> model = Model();
  TProjectFile project = Project();
  TDictionaryContent content = Content(model);
  SaveDictionary(project, content, {});
  if (k.TestColumn) AddTestColumns(project);

  for (int cycle = 1; cycle <= 2; ++cycle) {
    TProjectFile opened;
    TDictionaryContent loaded;
    const TOpenReport report = OpenProject(Path("App.pdp"), opened, loaded);
    EXPECT_FALSE(report.Map.Mismatch) << "cycle " << cycle;
    EXPECT_FALSE(report.Map.Old) << "cycle " << cycle;
    EXPECT_EQ(Loaded(loaded), Expected(model)) << "cycle " << cycle;
    EXPECT_EQ(loaded.Languages.size(), 4u);
    SaveDictionary(opened, loaded, {});
  }
  // The page of App.pas has a file of its own beside the dictionary, and the project lists it.
  if (k.FileType == 1) {
    TProjectFile opened;
    ReadProjectFile(Path("App.pdp"), opened);
    EXPECT_NE(std::find(opened.TranslationFiles.begin(), opened.TranslationFiles.end(), Path("App_page")),
              opened.TranslationFiles.end());
  }
  // German and Swiss German share the code "de": the second one adds its country.
  if (k.Layout == 1) {
    for (const char* name : {"App_de.gfd", "App_de_CH.gfd", "App_fr_CA.gfd"})
      EXPECT_TRUE(platform::FileExists(Path(name))) << name;
  }
  // No temporaries are left behind.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (int type : {0, 1})
    for (int layout : {0, 1})
      for (bool unicode : {false, true})
        for (bool unsorted : {false, true})
          for (bool several : {false, true})
            for (bool test : {false, true})
              for (bool empty : {false, true}) cases.push_back({type, layout, unicode, unsorted, several, test, empty});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProjectRoundTrip, ::testing::ValuesIn(AllCases()), Name);

}  // namespace
}  // namespace pd
