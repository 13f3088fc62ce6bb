#include "editor/GfdProjectStorage.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "editor/FilePaths.h"
#include "editor/PageList.h"
#include "editor/Progress.h"
#include "editor/ProjectTests.h"
#include "editor/SourcePage.h"
#include "editor/StringList.h"
#include "editor/WideStringList.h"
#include "platform/CodePage.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "storage/GFDFile.h"
#include "storage/TextLanguageFile.h"
#include "storage/WriteableGFDFile.h"

namespace pd {
namespace {

double DaysSince1899(const TGfdTime& t) {
  using namespace std::chrono;
  const auto day = sys_days{year{t.Year} / t.Month / t.Day};
  const auto epoch = sys_days{year{1899} / 12 / 30};
  return (day - epoch).count() + (t.Hour * 3600 + t.Minute * 60 + t.Second) / 86400.0;
}

// The two row kinds of a table: 8-bit strings or UTF-16.
template <class S>
struct TRowKind;
template <>
struct TRowKind<AnsiString> {
  using List = TVxStringList;
  static int Add(TTranslationTable& t, std::unique_ptr<List> l) { return t.AddAnsiRow(std::move(l)); }
  static int Find(const TTranslationTable& t, const AnsiString& native, const TVxContext& c) {
    return t.Find(native, c.Context1, c.Context2);
  }
  static void Set(TTranslationTable& t, int column, int row, const AnsiString& text) { t.SetAnsiCell(column, row, text); }
};
template <>
struct TRowKind<WideString> {
  using List = TVxWideStringList;
  static int Add(TTranslationTable& t, std::unique_ptr<List> l) { return t.AddWideRow(std::move(l)); }
  static int Find(const TTranslationTable& t, const WideString& native, const TVxContext& c) {
    // Contexts are kept in the system code page.
    return t.Find(native, platform::CodePage::ToWide(c.Context1, platform::CP_ACP),
                  platform::CodePage::ToWide(c.Context2, platform::CP_ACP));
  }
  static void Set(TTranslationTable& t, int column, int row, const WideString& text) { t.SetWideCell(column, row, text); }
};

template <class S>
void AddRow(TTranslationTable& table, std::vector<S> strings, const TVxContext& context) {
  auto list = std::make_unique<typename TRowKind<S>::List>();
  for (auto& s : strings) list->Add(std::move(s));
  list->SetRowInfo(std::make_unique<TRowInfo>(context));
  TRowKind<S>::Add(table, std::move(list));
}

template <class S>
void AppendRowsOf(TVxGFDFile& file, TTranslationTable& table, int columns) {
  file.SeekRows();
  const int rows = file.RowCount();
  ProgressStart(TranslateText("Reading the dictionary"), rows);
  for (int i = 0; i < rows; ++i) {
    TVxContext context;
    std::vector<S> strings;
    file.ReadRow(strings, context, columns);
    AddRow(table, std::move(strings), context);
    ProgressStep();
  }
  ProgressEnd();
}

// Appends every row of an open file; strings cut or padded to the table's columns.
void AppendRows(TVxGFDFile& file, TTranslationTable& table, int columns) {
  if (table.Unicode()) AppendRowsOf<WideString>(file, table, columns);
  else AppendRowsOf<AnsiString>(file, table, columns);
}

void ReadLanguages(TVxGFDFile& file, std::vector<TVxLanguage>& languages) {
  for (TVxLanguage& language : file.ReadLanguages())
    if (!language.IsTest()) languages.push_back(std::move(language));
}

void ReadLocales(TVxGFDFile& file, std::vector<TVxLocale>& locales) {
  if (file.LocaleCount() == 0) return;
  for (TVxLocale& locale : file.ReadLocales()) locales.push_back(std::move(locale));
}

void TakeFileForm(const TVxGFDFile& file, ProjectState& state) {
  state.ByteOrder = static_cast<std::uint8_t>(file.ByteOrder());
  state.AnsiStrings = file.AnsiStrings() ? 1 : 0;
  state.GfdVersion = file.Version();
}

// A fresh table of the file's character set; only an empty table can switch.
void PrepareTable(TDictionaryContent& content, bool unicode) {
  if (content.Table->RowCount() == 0) content.Table->SetUnicode(unicode);
}

std::string Resolve(const TProjectFile& project, const std::string& name) {
  return ExpandPath(name, project.ProjectDirectory());
}

template <class S>
void MergeLanguageFileOf(TVxGFDFile& file, TTranslationTable& table, int columns, int column) {
  file.SeekRows();
  const int rows = file.RowCount();
  ProgressStart(TranslateText("Reading the dictionary"), rows);
  for (int i = 0; i < rows; ++i) {
    ProgressStep();
    TVxContext context;
    std::vector<S> pair;
    file.ReadRow(pair, context, 2);
    const int row = column == 1 ? -1 : TRowKind<S>::Find(table, pair[0], context);
    if (row >= 0) {
      TRowKind<S>::Set(table, column, row, pair[1]);
      continue;
    }
    std::vector<S> strings(columns);
    strings[0] = pair[0];
    strings[column] = pair[1];
    AddRow(table, std::move(strings), context);
  }
  ProgressEnd();
}

// The rows of one per-language file into column `column`: the first column's file adds
// every row, later ones fill the row of the same native text and context, or add one.
void MergeLanguageFile(TVxGFDFile& file, TDictionaryContent& content, int column) {
  const int columns = static_cast<int>(content.Languages.size());
  if (content.Table->Unicode()) MergeLanguageFileOf<WideString>(file, *content.Table, columns, column);
  else MergeLanguageFileOf<AnsiString>(file, *content.Table, columns, column);
}

void LoadPerLanguage(TProjectFile& project, TDictionaryContent& content, const std::string& base, bool first) {
  for (int column = 1; column < static_cast<int>(content.Languages.size()); ++column) {
    TVxGFDFile file;
    file.Open(base + LanguageFileSuffix(content.Languages[column]) + ".gfd");
    if (first && column == 1) {
      TakeFileForm(file, project.State);
      PrepareTable(content, !file.AnsiStrings());
      if (file.ContextMode() != 0) content.SetContextMode(file.ContextMode());
      ReadLocales(file, content.Locales);
    }
    MergeLanguageFile(file, content, column);
    if (column == 1) content.Table->Sort();
  }
}

// Which rows a file holds.
enum class TRowSet { All, NoTranslationFile, InFile };

bool RowWanted(const TStringTable& table, int row, TRowSet set, const std::string& pageFile) {
  const TRowInfo& info = table.RowInfo(row);
  switch (set) {
    case TRowSet::All:
      return true;
    case TRowSet::NoTranslationFile:
      return !info.IsTranslationFile();
    case TRowSet::InFile:
      return info.InFile(pageFile);
  }
  return true;
}

bool HasText(const TStringTable& table, int row) {
  const int columns = table.ColumnCount();
  for (int c = 0; c < columns; ++c)
    if (table.Unicode() ? !table.WideCell(c, row).empty() : !table.AnsiCell(c, row).empty()) return true;
  return false;
}

struct TWriteSpec {
  std::string FileName;
  std::vector<int> Columns;  // table columns written, in order
  TRowSet Rows = TRowSet::All;
  std::string PageFile;  // for InFile: the page's file without extension
  bool Locales = true;   // and the info block
};

// tests: the project's test languages, for the files that hold every language.
void WriteFile(const TProjectFile& project, const TDictionaryContent& content, int contextMode,
               const TWriteSpec& spec, const TProjectTests* tests = nullptr) {
  const ProjectState& s = project.State;
  const TTranslationTable& table = *content.Table;
  TVxWriteableGFDFile file;
  file.BeginWrite(spec.FileName, s.ByteOrder, s.GfdVersion, contextMode, s.AnsiStrings != 0);
  for (int c : spec.Columns) file.AddLanguage(content.Languages[c]);
  if (tests)
    for (const TVxLanguage& language : tests->Languages()) file.AddLanguage(language);
  if (spec.Locales)
    for (const TVxLocale& locale : content.Locales) file.AddLocale(locale);
  ProgressStart(TranslateText("Writing the dictionary"), table.RowCount());
  for (int row = 0; row < table.RowCount(); ++row) {
    ProgressStep();
    if (!HasText(table, row) || !RowWanted(table, row, spec.Rows, spec.PageFile)) continue;
    if (table.Unicode()) {
      std::vector<WideString> strings;
      for (int c : spec.Columns) strings.push_back(table.WideCell(c, row));
      if (tests) tests->AppendTexts(strings.front(), strings);
      file.AddRow(strings, table.Context(row));
    } else {
      std::vector<AnsiString> strings;
      for (int c : spec.Columns) strings.push_back(table.AnsiCell(c, row));
      if (tests) tests->AppendTexts(table.AnsiCell(0, row), content.Languages[0].CodePage, strings);
      file.AddRow(strings, table.Context(row));
    }
  }
  if (spec.Locales) file.WriteInfo(s.Description, {}, {});
  file.Commit();
  ProgressEnd();
}

std::vector<int> AllColumns(const TDictionaryContent& content) {
  std::vector<int> columns(content.Languages.size());
  for (std::size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<int>(i);
  return columns;
}

// The source pages of the rows, in the page selector's order.
std::vector<std::string> SourcePageFiles(const TProjectFile& project, const TDictionaryContent& content) {
  TPageList pages = CollectPages(*content.Table, nullptr, project.ProjectDirectory());
  std::vector<std::string> files;
  for (const TPageEntry& entry : pages.Entries)
    if (const auto* page = dynamic_cast<const TSourcePage*>(entry.Page.get()))
      files.push_back(ExpandPath(page->FileName(), page->BaseDirectory().empty() ? project.ProjectDirectory()
                                                                                : page->BaseDirectory()));
  return files;
}

}  // namespace

std::string LanguageFileSuffix(const TVxLanguage& language) {
  std::string suffix = "_" + language.LanguageCode;
  if (!language.Countries.empty()) suffix += "_" + language.Countries.front();
  return suffix;
}

std::string LanguageListFileName(const std::string& dictionaryName) {
  return RemoveFileExt(dictionaryName) + ".languages";
}

void OpenGfdDictionaryFile(const std::string& fileName, ProjectState& state, TDictionaryContent& content) {
  TVxGFDFile file;
  file.Open(fileName);
  content.Languages.clear();
  ReadLanguages(file, content.Languages);
  content.Table = NewTable();
  content.Table->SetUnicode(!file.AnsiStrings());
  content.SetContextMode(file.ContextMode());
  AppendRows(file, *content.Table, static_cast<int>(content.Languages.size()));
  content.Locales.clear();
  ReadLocales(file, content.Locales);
  TakeFileForm(file, state);
  content.Converted = file.Version() < 2;
  try {
    TGfdInfo info = file.ReadInfo();
    state.Description = info.Description;
    state.SavedDate = info.HasSaveTime ? DaysSince1899(info.SaveTime) : 0;
  } catch (const EVxError&) {
    // A damaged info block costs only the description.
  }
}

void LoadGfdDictionary(TProjectFile& project, TDictionaryContent& content) {
  ProjectState& s = project.State;
  const std::string name = Resolve(project, s.DictionaryName);
  if (s.FileLayout == 1) {
    TLanguageFileContent list = ReadLanguageFile(LanguageListFileName(name));
    content.Languages.clear();
    for (TVxLanguage& l : list.Languages)
      if (!l.IsTest()) content.Languages.push_back(std::move(l));
    content.Converted = content.Converted || list.Old;
    LoadPerLanguage(project, content, RemoveFileExt(name), true);
    for (const std::string& translationFile : project.TranslationFiles)
      LoadPerLanguage(project, content, RemoveFileExt(Resolve(project, translationFile)), false);
    return;
  }
  TVxGFDFile file;
  file.Open(name);
  content.Languages.clear();
  ReadLanguages(file, content.Languages);
  PrepareTable(content, !file.AnsiStrings());
  if (file.ContextKind() == 1) {
    s.DictionaryFormat = 1;
    content.SetContextMode(3);
  } else if (file.ContextMode() != 0) {
    content.SetContextMode(file.ContextMode());
  }
  const int columns = static_cast<int>(content.Languages.size());
  AppendRows(file, *content.Table, columns);
  ReadLocales(file, content.Locales);
  TakeFileForm(file, s);
  file.Close();
  for (const std::string& translationFile : project.TranslationFiles) {
    TVxGFDFile rows;
    rows.Open(Resolve(project, translationFile) + ".gfd");
    AppendRows(rows, *content.Table, columns);
  }
}

void SaveGfdDictionary(TProjectFile& project, const TDictionaryContent& content) {
  const ProjectState& s = project.State;
  if (content.Languages.empty()) throw EVxError("The dictionary has no languages");
  const std::string name = Resolve(project, s.DictionaryName);
  int contextMode = content.ContextMode();
  if (s.FileType == 1) contextMode &= ~1;
  const std::vector<int> all = AllColumns(content);
  const TProjectTests tests(project.Tests);

  std::vector<std::string> pageFiles;
  if (s.FileType == 1) pageFiles = SourcePageFiles(project, content);

  auto perLanguage = [&](const std::string& base, TRowSet rows, const std::string& pageFile, bool locales) {
    for (int c = 1; c < static_cast<int>(content.Languages.size()); ++c)
      WriteFile(project, content, contextMode,
                {base + LanguageFileSuffix(content.Languages[c]) + ".gfd", {0, c}, rows, pageFile, locales});
  };

  if (s.FileLayout == 1) {
    std::vector<const TVxLanguage*> languages;
    for (const TVxLanguage& l : content.Languages) languages.push_back(&l);
    for (const TVxLanguage& l : tests.Languages()) languages.push_back(&l);
    WriteLanguageFile(LanguageListFileName(name), languages, true, s.ByteOrder);
    perLanguage(RemoveFileExt(name), s.FileType == 1 ? TRowSet::NoTranslationFile : TRowSet::All, {}, true);
    for (const std::string& page : pageFiles) perLanguage(page, TRowSet::InFile, RemoveFileExt(page), false);
  } else {
    WriteFile(project, content, contextMode,
              {name, all, s.FileType == 1 ? TRowSet::NoTranslationFile : TRowSet::All, {}, true}, &tests);
    for (const std::string& page : pageFiles)
      WriteFile(project, content, contextMode, {page + ".gfd", all, TRowSet::InFile, RemoveFileExt(page), false},
                &tests);
  }
  if (s.FileType == 1) project.TranslationFiles = pageFiles;
}

}  // namespace pd
