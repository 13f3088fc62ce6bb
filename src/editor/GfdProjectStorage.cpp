/*
 * Loads and saves a project's dictionary as GFD files: one file with all languages or, when
 * FileLayout is 1, a language list and one file per language, with page files after the main ones
 * in both layouts. A project load adds the rows to content's table and folds every file it reads
 * into a stamp. A save plans the row groups, checks all targets, writes the files and then takes
 * the stamp in load order. The project state carries byte order, string kind and version from load
 * to save.
 */
#include "editor/GfdProjectStorage.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "editor/DictionarySplit.h"
#include "editor/FilePaths.h"
#include "editor/PageList.h"
#include "editor/Progress.h"
#include "editor/ProjectTests.h"
#include "editor/SourcePage.h"
#include "editor/StringList.h"
#include "editor/WideStringList.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Hash.h"
#include "storage/GFDFile.h"
#include "storage/TextLanguageFile.h"
#include "storage/WriteableGFDFile.h"

namespace pd {
namespace {

// Day 0 is 30 December 1899 and the time of day is the fraction: noon on 1 January 1900 gives 2.5.
double DaysSince1899(const TGfdTime& t) {
  using namespace std::chrono;
  const auto day = sys_days{year{t.Year} / t.Month / t.Day};
  const auto epoch = sys_days{year{1899} / 12 / 30};
  return (day - epoch).count() + (t.Hour * 3600 + t.Minute * 60 + t.Second) / 86400.0;
}

// The bytes of a file for its stamp; a GFD file's save time is left out, so that saving
// the same rows again keeps the stamp (and an unchanged project its map file).
std::uint64_t FileStamp(const std::string& fileName) {
  std::string bytes = platform::ReadFileBytes(fileName);
  if (bytes.size() >= static_cast<std::size_t>(kGfdHeaderSize) && bytes.compare(0, 3, "GFD") == 0 &&
      static_cast<unsigned char>(bytes[3]) >= 3) {
    // Byte 4 tells the byte order of the block's size at 30 and its offset at 32; both must be put
    // together accordingly before the block can be found.
    const bool little = bytes[4] != 0;
    auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const std::uint32_t size = little ? at(30) | at(31) << 8 : at(30) << 8 | at(31);
    const std::uint32_t offset = little ? at(32) | at(33) << 8 | at(34) << 16 | at(35) << 24
                                        : at(32) << 24 | at(33) << 16 | at(34) << 8 | at(35);
    // The save time is the last 7 bytes of the block: with offset 1000 and size 50, bytes 1043 to
    // 1049 are zeroed. The sum is taken in 64 bits so that a large offset cannot wrap around and
    // pass the bounds test.
    if (offset > 0 && size >= 7 && std::uint64_t{offset} + size <= bytes.size())
      std::fill_n(bytes.begin() + offset + size - 7, 7, '\0');
  }
  return platform::HashLong(bytes);
}

// The stamp of the files a dictionary lies in, in the order a load reads them.
struct TStamp {
  std::uint64_t Value = platform::kHashSeed;
  void Add(const std::string& fileName) {
    const std::uint64_t h = FileStamp(fileName);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(h >> (8 * i));  // low byte first
    // The previous value goes in as the seed, so the stamp depends on the order of the files as
    // well as on their bytes. The fixed byte order above makes the hashed bytes the same on every
    // machine.
    Value = platform::HashData(bytes, sizeof bytes, Value);
  }
};

// The file's columns that are the grid's: the native one and every language without the
// test flag, wherever a test language stands among them.
std::vector<int> KeptColumns(TVxGFDFile& file) {
  // Column 0 is kept without looking at its flag. With a test language at index 2 of four, the
  // result is 0, 1, 3.
  std::vector<int> kept{0};
  const std::vector<TVxLanguage> languages = file.LanguageCount() > 0 ? file.ReadLanguages() : std::vector<TVxLanguage>{};
  for (int i = 1; i < static_cast<int>(languages.size()); ++i)
    if (!languages[static_cast<std::size_t>(i)].IsTest()) kept.push_back(i);
  return kept;
}

// Moves the kept strings out of the row, so the caller must not use the row's strings afterwards.
// The result has the asked number of columns, at least one; a column the file lacks stays empty.
template <class S>
std::vector<S> Pick(std::vector<S>& all, const std::vector<int>& kept, int columns) {
  std::vector<S> strings(static_cast<std::size_t>(std::max(columns, 1)));
  for (std::size_t i = 0; i < kept.size() && i < strings.size(); ++i)
    if (kept[i] < static_cast<int>(all.size())) strings[i] = std::move(all[static_cast<std::size_t>(kept[i])]);
  return strings;
}

template <class S>
void AppendRowsOf(TVxGFDFile& file, TDictionaryContent& content, int columns, int group) {
  const std::vector<int> kept = KeptColumns(file);
  file.SeekRows();
  const int rows = file.RowCount();
  ProgressStart(TranslateText("Reading the dictionary"), rows);
  for (int i = 0; i < rows; ++i) {
    TVxContext context;
    std::vector<S> all;
    file.ReadRow(all, context);
    AddTableRow(*content.Table, Pick(all, kept, columns), context);
    // Exactly one origin is added per table row, in step with AddTableRow, so that origins and
    // rows keep the same order.
    content.Layout.Origins.emplace_back(group, i);
    ProgressStep();
  }
  ProgressEnd();
}

// Appends every row of an open file; strings of the grid's columns, cut or padded to them.
void AppendRows(TVxGFDFile& file, TDictionaryContent& content, int columns, int group) {
  if (content.Table->Unicode()) AppendRowsOf<WideString>(file, content, columns, group);
  else AppendRowsOf<AnsiString>(file, content, columns, group);
}

void ReadLanguages(TVxGFDFile& file, std::vector<TVxLanguage>& languages) {
  for (TVxLanguage& language : file.ReadLanguages())
    if (!language.IsTest()) languages.push_back(std::move(language));
}

void ReadLocales(TVxGFDFile& file, std::vector<TVxLocale>& locales) {
  if (file.LocaleCount() == 0) return;
  for (TVxLocale& locale : file.ReadLocales()) locales.push_back(std::move(locale));
}

// Remembers how the file was written. WriteFile hands these three values to BeginWrite, so a later
// save keeps the form of the loaded file.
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

// Reads a file of one language and merges its texts into the given column. The table may already
// hold these rows from another language's file, which is why the rows go through
// TLanguageFileMerge instead of being appended.
template <class S>
void MergeLanguageFileOf(TVxGFDFile& file, TDictionaryContent& content, int column, int first, int group) {
  std::vector<int> kept = KeptColumns(file);
  // The translation is the first column after the native one that is not a test language. When
  // there is none, pick is -1 and each row is merged with an empty text.
  const int pick = kept.size() > 1 ? kept[1] : -1;
  TLanguageFileMerge<S> merge(content, column, first, group);
  file.SeekRows();
  const int rows = file.RowCount();
  ProgressStart(TranslateText("Reading the dictionary"), rows);
  for (int i = 0; i < rows; ++i) {
    ProgressStep();
    TVxContext context;
    std::vector<S> all;
    file.ReadRow(all, context);
    S native = all.empty() ? S() : all[0];
    S text = pick >= 0 && pick < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(pick)] : S();
    merge.Add(i, std::move(native), context, std::move(text));
  }
  ProgressEnd();
}

void MergeLanguageFile(TVxGFDFile& file, TDictionaryContent& content, int column, int first, int group) {
  if (content.Table->Unicode()) MergeLanguageFileOf<WideString>(file, content, column, first, group);
  else MergeLanguageFileOf<AnsiString>(file, content, column, first, group);
}

void LoadPerLanguage(TProjectFile& project, TDictionaryContent& content, const std::string& base, int group,
                     TStamp& stamp) {
  const std::vector<std::string> suffixes = LanguageFileSuffixes(content.Languages);
  // Taken once before the loop: all language files of this base merge against the same first row,
  // not against rows that an earlier file has just added.
  const int first = content.Table->RowCount();
  for (int column = 1; column < static_cast<int>(content.Languages.size()); ++column) {
    const std::string name = base + suffixes[static_cast<std::size_t>(column)] + ".gfd";
    TVxGFDFile file;
    file.Open(name);
    stamp.Add(name);
    // Only the first file of the main group sets the file form, the character set, the context
    // mode and the locales. The table must be switched here, before the merge below puts rows into
    // it.
    if (group == 0 && column == 1) {
      TakeFileForm(file, project.State);
      PrepareTable(content, !file.AnsiStrings());
      if (file.ContextMode() != 0 && project.State.FileType != 1) content.SetContextMode(file.ContextMode());
      ReadLocales(file, content.Locales);
    }
    MergeLanguageFile(file, content, column, first, group);
  }
}

// tests: the project's test languages, whose texts follow the columns' strings.
template <class S>
void AddFileRow(TVxWriteableGFDFile& file, const TTranslationTable& table, int row, const std::vector<int>& columns,
                const TProjectTests* tests, int nativeCodePage) {
  std::vector<S> strings;
  for (int c : columns) strings.push_back(TRowKind<S>::Cell(table, c, row));
  if constexpr (std::is_same_v<S, WideString>) {
    if (tests) tests->AppendTexts(strings.front(), strings);
  } else {
    if (tests) tests->AppendTexts(strings.front(), nativeCodePage, strings);
  }
  file.AddRow(strings, table.Context(row));
}

// tests: for the files that hold every language, the project's test languages.
void WriteFile(const TProjectFile& project, const TDictionaryContent& content, int contextMode,
               const std::string& fileName, const std::vector<int>& columns, const std::vector<int>& rows, bool locales,
               const TProjectTests* tests = nullptr) {
  const ProjectState& s = project.State;
  const TTranslationTable& table = *content.Table;
  TVxWriteableGFDFile file;
  file.BeginWrite(fileName, s.ByteOrder, s.GfdVersion, contextMode, s.AnsiStrings != 0);
  for (int c : columns) file.AddLanguage(content.Languages[static_cast<std::size_t>(c)]);
  // Test languages are declared after the grid's columns because AddFileRow puts their texts after
  // the columns' strings; the two orders must agree.
  if (tests)
    for (const TVxLanguage& language : tests->Languages()) file.AddLanguage(language);
  if (locales)
    for (const TVxLocale& locale : content.Locales) file.AddLocale(locale);
  ProgressStart(TranslateText("Writing the dictionary"), static_cast<long long>(rows.size()));
  for (int row : rows) {
    ProgressStep();
    if (table.Unicode()) AddFileRow<WideString>(file, table, row, columns, tests, content.Languages[0].CodePage);
    else AddFileRow<AnsiString>(file, table, row, columns, tests, content.Languages[0].CodePage);
  }
  // The locales flag also stands for the main file: page files get neither locales nor the
  // description.
  if (locales) file.WriteInfo(s.Description, {}, {});
  file.Commit();
  ProgressEnd();
}

std::vector<int> AllColumns(const TDictionaryContent& content) {
  std::vector<int> columns(content.Languages.size());
  for (std::size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<int>(i);
  return columns;
}

void CheckReplaceable(const std::string& fileName) {
  // Links are resolved first, so the test is made on the file behind the link and not on the link
  // itself.
  if (!platform::MayReplace(platform::ResolveLinks(fileName)))
    throw platform::EFileReadOnly(
        FormatText(UiText("The file %s is read-only. Nothing was saved."), {fileName}));
}

}  // namespace

std::string LanguageListFileName(const std::string& dictionaryName) {
  // "data/app.gfd" gives "data/app.languages".
  return RemoveFileExt(dictionaryName) + ".languages";
}

// Opens a single GFD file without a project. The table is replaced by a new one, so its character
// set can be chosen before the rows are read.
void OpenGfdDictionaryFile(const std::string& fileName, ProjectState& state, TDictionaryContent& content) {
  TVxGFDFile file;
  file.Open(fileName);
  content.Languages.clear();
  ReadLanguages(file, content.Languages);
  content.Table = NewTable();
  content.Table->SetUnicode(!file.AnsiStrings());
  content.SetContextMode(file.ContextMode());
  AppendRows(file, content, static_cast<int>(content.Languages.size()), 0);
  // Drops the origins that AppendRows has just recorded; the layout goes back to its defaults.
  content.Layout = TStorageLayout();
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

// Needs content.Table to exist and adds rows to it without emptying it. Relative names are taken
// from the project directory, and the translation files are read in their listed order, which
// fixes both the row order and the stamp.
void LoadGfdDictionary(TProjectFile& project, TDictionaryContent& content) {
  ProjectState& s = project.State;
  const std::string name = Resolve(project, s.DictionaryName);
  content.Layout = TStorageLayout();
  content.Layout.Known = true;
  TStamp stamp;
  if (s.FileLayout == 1) {
    const std::string list = LanguageListFileName(name);
    TLanguageFileContent languages = ReadLanguageFile(list);
    stamp.Add(list);
    content.Languages.clear();
    for (TVxLanguage& l : languages.Languages)
      if (!l.IsTest()) content.Languages.push_back(std::move(l));
    // Keeps a flag that was already set; an old language list can only turn it on.
    content.Converted = content.Converted || languages.Old;
    LoadPerLanguage(project, content, RemoveFileExt(name), 0, stamp);
    int group = 1;
    for (const std::string& translationFile : project.TranslationFiles)
      LoadPerLanguage(project, content, Resolve(project, translationFile), group++, stamp);  // already a base
    content.Layout.Stamp = stamp.Value;
    return;
  }
  TVxGFDFile file;
  file.Open(name);
  stamp.Add(name);
  content.Languages.clear();
  ReadLanguages(file, content.Languages);
  PrepareTable(content, !file.AnsiStrings());
  // Files of a file-per-page dictionary keep no first context part: the project says.
  if (s.FileType != 1) {
    // Context kind 1 sets the mode to 3 whatever mode the file reports. Otherwise a reported mode
    // of 0 leaves the mode that content already has.
    if (file.ContextKind() == 1) {
      s.DictionaryFormat = 1;
      content.SetContextMode(3);
    } else if (file.ContextMode() != 0) {
      content.SetContextMode(file.ContextMode());
    }
  }
  // Page files are cut or padded to the main file's column count, so every row of the table has
  // the same width.
  const int columns = static_cast<int>(content.Languages.size());
  AppendRows(file, content, columns, 0);
  ReadLocales(file, content.Locales);
  TakeFileForm(file, s);
  file.Close();
  // Group 0 is the main file, so the translation files count from 1.
  int group = 1;
  for (const std::string& translationFile : project.TranslationFiles) {
    const std::string rowsName = Resolve(project, translationFile) + ".gfd";
    TVxGFDFile rows;
    rows.Open(rowsName);
    stamp.Add(rowsName);
    AppendRows(rows, content, columns, group++);
  }
  content.Layout.Stamp = stamp.Value;
}

// Checks and plans first, writes second, and updates the project's file list last. An exception
// during the checks or the writing therefore leaves that list as it was.
TStorageLayout SaveGfdDictionary(TProjectFile& project, const TDictionaryContent& content) {
  const ProjectState& s = project.State;
  if (content.Languages.empty()) throw EVxError("The dictionary has no languages");
  int contextMode = content.ContextMode();
  // With a file per page the first context part is not stored in the rows: mode 3 is written as 2.
  // The load leaves the mode to the project in that case.
  if (s.FileType == 1) contextMode &= ~1;
  const std::string name = Resolve(project, s.DictionaryName);
  const TSavePlan plan = PlanSave(project, content, RemoveFileExt(name), ".gfd",
                                  {s.FileLayout == 1 ? LanguageListFileName(name) : name});
  const TProjectTests tests(project.Tests);

  // Every file this save replaces, in the order a load reads them.
  std::vector<std::string> files;
  if (s.FileLayout == 1) files.push_back(LanguageListFileName(name));
  for (const std::string& f : s.FileLayout == 1 ? plan.FilesOf(plan.MainBase) : std::vector<std::string>{name})
    files.push_back(f);
  for (const TPageFile& page : plan.Pages)
    for (const std::string& f : plan.FilesOf(page.Base)) files.push_back(f);
  // Refused before anything is written, so that the files stay a matching set.
  for (const std::string& f : files) CheckReplaceable(f);
  // Tested for each group, since the limit applies to a single file: 80000 rows pass when no file
  // gets more than 65535 of them. This too comes before the first write.
  for (const std::vector<int>& rows : plan.Groups)
    if (rows.size() > static_cast<std::size_t>(kGfdMaxRows))
      throw EVxError(FormatText(UiText("The dictionary has %d rows; a GFD file holds at most 65535. Store it in "
                                       "text files, which hold any number of rows."),
                                {static_cast<int>(rows.size())}));

  if (s.FileLayout == 1) {
    std::vector<const TVxLanguage*> languages;
    for (const TVxLanguage& l : content.Languages) languages.push_back(&l);
    for (const TVxLanguage& l : tests.Languages()) languages.push_back(&l);
    WriteLanguageFile(LanguageListFileName(name), languages, true, s.ByteOrder);
    auto perLanguage = [&](const std::string& base, const std::vector<int>& rows, bool locales) {
      // Each file pairs the native column 0 with one language, so the loop starts at 1. The test
      // languages appear only in the list written above; their texts are not stored in this
      // layout.
      for (int c = 1; c < static_cast<int>(content.Languages.size()); ++c)
        WriteFile(project, content, contextMode, base + plan.Suffixes[static_cast<std::size_t>(c)] + ".gfd", {0, c},
                  rows, locales);
    };
    perLanguage(plan.MainBase, plan.Groups[0], true);
    // Groups[0] holds the main file's rows, so page p has its rows in Groups[p + 1].
    for (std::size_t p = 0; p < plan.Pages.size(); ++p) perLanguage(plan.Pages[p].Base, plan.Groups[p + 1], false);
  } else {
    const std::vector<int> all = AllColumns(content);
    WriteFile(project, content, contextMode, name, all, plan.Groups[0], true, &tests);
    for (std::size_t p = 0; p < plan.Pages.size(); ++p)
      WriteFile(project, content, contextMode, plan.Pages[p].Base + ".gfd", all, plan.Groups[p + 1], false, &tests);
  }
  if (s.FileType == 1) {
    project.TranslationFiles.clear();
    // The base is stored without ".gfd" because the load adds the ending itself, after a language
    // suffix in the per-language layout.
    for (const TPageFile& page : plan.Pages) project.TranslationFiles.push_back(page.Base);
  }

  TStorageLayout layout;
  // Versions below 3 get a mask of 0, whatever the context mode. Higher numbers are treated as 3:
  // version 3 with mode 3 and a file per page gives 2.
  layout.ContextMask = std::clamp<int>(s.GfdVersion, 1, 3) < 3 ? 0 : contextMode;
  FillLayout(plan, content.Table->RowCount(), layout);
  TStamp stamp;
  // The files are read back after all writes, in the order a load uses, so loading them unchanged
  // gives the same stamp.
  for (const std::string& f : files) stamp.Add(f);
  layout.Stamp = stamp.Value;
  return layout;
}

}  // namespace pd
