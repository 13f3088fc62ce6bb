/*
 * Reads and writes a dictionary kept as text files: a language file, an optional locale file and
 * the translation files. A load parses the language file first, because its encoding and its
 * number of lines decide how the translation files are checked and split into columns; the main
 * translation file then becomes group 0 and further ones groups 1 and up. A save plans its files,
 * checks that each may be replaced, writes them all as temporaries and commits them last. Both
 * directions hash the language file and then the translation files in group order into one stamp,
 * which is kept in the layout.
 */
#include "editor/TextProjectStorage.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "editor/DictionarySplit.h"
#include "editor/FilePaths.h"
#include "editor/Progress.h"
#include "editor/ProjectTests.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Hash.h"
#include "storage/LocaleLine.h"
#include "storage/TextLanguageFile.h"
#include "storage/TextTranslationFile.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Running hash over several files. Each file is hashed by itself and its eight hash bytes are
// mixed into Value, so the order of the Add calls counts, and so do the borders between files:
// "ab" then "c" is other input than "a" then "bc".
struct TStamp {
  std::uint64_t Value = platform::kHashSeed;
  void Add(std::string_view bytes) {
    const std::uint64_t h = platform::HashLong(bytes);
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(h >> (8 * i));  // low byte first
    Value = platform::HashData(b, sizeof b, Value);
  }
};

// Takes what RemoveFileExt cuts off, so base plus extension gives the full name again; a name it
// leaves whole yields an empty text.
std::string ExtensionOf(const std::string& name) { return name.substr(RemoveFileExt(name).size()); }

// Every file of a dictionary must have the encoding of its language file, because one Unicode flag
// selects the string type for all rows. A mismatch in either direction throws.
void CheckCharset(bool fileUnicode, bool unicode, const std::string& name, const std::string& languageFile) {
  if (fileUnicode == unicode) return;
  throw EVxError(fileUnicode ? FormatText(UiText("%s is a UTF-16 file, but the language file %s is 8-bit text."),
                                            {name, languageFile})
                               : FormatText(UiText("%s is 8-bit text, but the language file %s is a UTF-16 file."),
                                            {name, languageFile}));
}

// Contexts are kept as std::string for both kinds of file: 8-bit text unchanged, wide text as
// UTF-8. AppendLine turns the latter back.
std::string ContextText(const AnsiString& s) { return s; }
std::string ContextText(const WideString& s) { return cp::WideToUtf8(s); }

// State of one load. Unicode, LanguageFile, FileLanguages and Kept must be set from the language
// file before Group runs, since the readers below depend on them.
struct TLoad {
  TLoad(TProjectFile& project, TDictionaryContent& content) : Project(project), Content(content) {}
  TProjectFile& Project;
  TDictionaryContent& Content;
  bool Unicode = false;
  std::string LanguageFile;
  std::size_t FileLanguages = 0;  // lines of the language file, test languages too
  // Kept[c] is the file column of grid column c. Languages native, test, German give {0, 2}: the
  // test column is skipped and grid column 1 reads file column 2.
  std::vector<int> Kept;          // the file's columns that are the grid's
  TStamp Stamp;

  // The raw bytes enter the stamp before they are split, so the order of the Read calls is part of
  // the stamp.
  TTextFileLines Read(const std::string& name) {
    const std::string bytes = platform::ReadFileBytes(name);
    Stamp.Add(bytes);
    TTextFileLines lines = SplitTextFile(bytes, name);
    CheckCharset(lines.Unicode, Unicode, name, LanguageFile);
    return lines;
  }

  template <class S>
  void AppendRows(const std::vector<S>& lines, int group) {
    if (lines.empty()) return;
    // The tabs of the first line settle the context mode for the whole file. Test languages must
    // be counted too, as their texts take columns of their own; otherwise those columns would look
    // like contexts.
    const int mode = TextContextMode(CountTabs(lines[0]), FileLanguages);
    // Only group 0 may set the dictionary's mode; the other groups use theirs just for parsing. A
    // mode of 0 leaves the dictionary's mode as it was.
    if (mode != 0 && Project.State.FileType != 1 && group == 0) Content.SetContextMode(mode);
    const std::size_t columns = Content.Languages.size();
    TTranslationLine<S> line;
    ProgressStart(TranslateText("Reading the dictionary"), static_cast<long long>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ProgressStep();
      ParseTranslationLine(lines[i], mode, true, line);
      std::vector<S> strings(columns);
      // A line with too few columns leaves the remaining cells empty.
      for (std::size_t c = 0; c < columns && c < Kept.size(); ++c)
        if (static_cast<std::size_t>(Kept[c]) < line.Strings.size()) strings[c] = std::move(line.Strings[Kept[c]]);
      AddTableRow(*Content.Table, std::move(strings), TVxContext{ContextText(line.Context1), ContextText(line.Context2)});
      // One origin for each row, in row order: the group and the zero-based line in its file.
      Content.Layout.Origins.emplace_back(group, static_cast<int>(i));
    }
    ProgressEnd();
  }

  template <class S>
  void MergeRows(const std::vector<S>& lines, int column, int first, int group) {
    if (lines.empty()) return;
    // A per-language file holds two languages.
    const int mode = TextContextMode(CountTabs(lines[0]), 2);
    // Of the per-language files, the one for column 1 in group 0 decides the mode.
    if (mode != 0 && Project.State.FileType != 1 && group == 0 && column == 1) Content.SetContextMode(mode);
    TLanguageFileMerge<S> merge(Content, column, first, group);
    TTranslationLine<S> line;
    ProgressStart(TranslateText("Reading the dictionary"), static_cast<long long>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ProgressStep();
      ParseTranslationLine(lines[i], mode, true, line);
      // A line that holds just the native string counts as an empty translation.
      S text = line.Strings.size() > 1 ? std::move(line.Strings[1]) : S();
      merge.Add(static_cast<int>(i), std::move(line.Strings[0]),
                TVxContext{ContextText(line.Context1), ContextText(line.Context2)}, std::move(text));
    }
    ProgressEnd();
  }

  void Group(const std::string& base, const std::string& extension, int group) {
    if (Project.State.FileLayout != 1) {
      TTextFileLines lines = Read(base + extension);
      if (Unicode) AppendRows(lines.Wide, group);
      else AppendRows(lines.Ansi, group);
      return;
    }
    const std::vector<std::string> suffixes = LanguageFileSuffixes(Content.Languages);
    // Taken before the loop, so that each column's file merges into the rows of this same group.
    // If earlier groups gave 100 rows, first stays 100 for every column, though the column 1 file
    // has added rows by then.
    const int first = Content.Table->RowCount();
    for (int column = 1; column < static_cast<int>(Content.Languages.size()); ++column) {
      TTextFileLines lines = Read(base + suffixes[static_cast<std::size_t>(column)] + extension);
      if (Unicode) MergeRows(lines.Wide, column, first, group);
      else MergeRows(lines.Ansi, column, first, group);
    }
  }
};

std::string Resolve(const TProjectFile& project, const std::string& name) {
  return ExpandPath(name, project.ProjectDirectory());
}

// The files of a save, kept as temporaries until every one is written.
class TFileSet {
 public:
  // Files enter the stamp in the order they are added. With stamped false a file is written but
  // not hashed.
  void Add(const std::string& name, std::string_view bytes, bool stamped = true) {
    auto file = std::make_unique<platform::AtomicFile>(name);
    file->Write(bytes);
    if (stamped) stamp_.Add(bytes);
    files_.push_back(std::move(file));
  }
  void Commit() {
    for (auto& file : files_) file->Commit();
  }
  std::uint64_t Stamp() const { return stamp_.Value; }

 private:
  std::vector<std::unique_ptr<platform::AtomicFile>> files_;
  TStamp stamp_;
};

// Turns rows into file bytes. It holds references only, so project, content and tests must outlive
// it.
struct TSave {
  const TProjectFile& Project;
  const TDictionaryContent& Content;
  bool Unicode;
  int ByteOrder;
  const TProjectTests& Tests;
  // With one file per language a row can be entered once for each file; the caller sorts the list
  // and removes the duplicates.
  std::vector<int> LossyRows;  // rows that lost characters below 32

  template <class S>
  void AppendLine(S& out, const std::vector<int>& columns, int row, int contextMode, bool& lossy) const {
    const TTranslationTable& table = *Content.Table;
    const auto field = [&](std::basic_string_view<typename S::value_type> text) {
      // AppendTextField must stand left of the ||. The other way round, a field already found
      // lossy would keep all later fields of the line from being written.
      lossy = AppendTextField(out, text) || lossy;
    };
    field(TRowKind<S>::View(table, 0, row));
    const TVxContext& context = table.Context(row);
    const auto contextField = [&](const std::string& text) {
      out += typename S::value_type('\t');
      if constexpr (std::is_same_v<S, WideString>) field(cp::Utf8ToWide(text));
      else field(text);
    };
    // Bit 1 writes Context1 and bit 2 Context2, both between the native string and the
    // translations. Mode 3 with columns {0, 1} gives native, Context1, Context2, translation.
    if (contextMode & 1) contextField(context.Context1);
    if (contextMode & 2) contextField(context.Context2);
    for (int c : columns) {
      if (c == 0) continue;
      out += typename S::value_type('\t');
      field(TRowKind<S>::View(table, c, row));
    }
    // A file of every column also holds each project test's text of the native string.
    if (!Tests.Empty() && columns.size() == Content.Languages.size()) {
      // These texts are generated from the native cell at each save and are not taken from the
      // grid; a load drops their columns again through Kept.
      std::vector<S> texts;
      if constexpr (std::is_same_v<S, WideString>) Tests.AppendTexts(TRowKind<S>::Cell(table, 0, row), texts);
      else Tests.AppendTexts(TRowKind<S>::Cell(table, 0, row), Content.Languages[0].CodePage, texts);
      for (const S& text : texts) {
        out += typename S::value_type('\t');
        field(text);
      }
    }
    out += Unicode ? S{typename S::value_type('\r'), typename S::value_type('\n')} : S{'\r', '\n'};
  }

  template <class S>
  std::string Bytes(const std::vector<int>& columns, const std::vector<int>& rows, int contextMode) {
    S text;
    ProgressStart(TranslateText("Writing the dictionary"), static_cast<long long>(rows.size()));
    for (int row : rows) {
      ProgressStep();
      bool lossy = false;
      AppendLine(text, columns, row, contextMode, lossy);
      if (lossy) LossyRows.push_back(row);
    }
    ProgressEnd();
    // Wide text gets the byte order mark first, so a file without rows still shows its encoding;
    // 8-bit text goes out as it is.
    if constexpr (std::is_same_v<S, WideString>) {
      std::string bytes = Utf16Mark(ByteOrder);
      AppendUtf16Bytes(bytes, text, ByteOrder);
      return bytes;
    } else {
      return text;
    }
  }

  std::string File(const std::vector<int>& columns, const std::vector<int>& rows, int contextMode) {
    return Unicode ? Bytes<WideString>(columns, rows, contextMode) : Bytes<AnsiString>(columns, rows, contextMode);
  }
};

std::string LocaleBytes(const std::vector<TVxLocale>& locales, bool unicode, int byteOrder) {
  if (unicode) return LocaleFileBytes(locales, byteOrder == 0);
  std::string bytes;
  // Each line is converted to the code page of its own locale, or 1252 if it has none, so one file
  // may mix code pages.
  for (const TVxLocale& l : locales) bytes += cp::FromUtf8(WriteLocaleLine(l), l.CodePage > 0 ? l.CodePage : 1252) + "\r\n";
  return bytes;
}

// Links are resolved first, so the file that a link points to is the one checked.
void CheckReplaceable(const std::string& fileName) {
  if (!platform::MayReplace(platform::ResolveLinks(fileName)))
    throw platform::EFileReadOnly(FormatText(UiText("The file %s is read-only. Nothing was saved."), {fileName}));
}

}  // namespace

// Languages and Layout are replaced, whereas locales and rows are added to what content already
// holds. An exception can leave content partly filled.
void LoadTextDictionary(TProjectFile& project, TDictionaryContent& content) {
  ProjectState& s = project.State;
  if (s.LanguageTable.empty()) throw EVxError(TranslateText(UiText("No language file given")));
  if (s.TranslationTable.empty()) throw EVxError(TranslateText(UiText("No translation file given")));
  TLoad load(project, content);
  load.LanguageFile = Resolve(project, s.LanguageTable);
  const std::string languageBytes = platform::ReadFileBytes(load.LanguageFile);
  load.Stamp.Add(languageBytes);
  TLanguageFileContent languages = ParseLanguageFile(languageBytes, load.LanguageFile);
  load.Unicode = languages.Unicode;
  load.FileLanguages = languages.Languages.size();
  content.Layout = TStorageLayout();
  content.Layout.Known = true;
  content.Languages.clear();
  for (std::size_t i = 0; i < languages.Languages.size(); ++i) {
    if (languages.Languages[i].IsTest()) continue;
    load.Kept.push_back(static_cast<int>(i));
    content.Languages.push_back(std::move(languages.Languages[i]));
  }
  // Rows need their native column.
  if (content.Languages.empty())
    throw EVxError(FormatText(UiText("The language file %s holds no languages."), {load.LanguageFile}));
  content.Converted = content.Converted || languages.Old;
  // The string type can be set only while the table has no rows.
  if (content.Table->RowCount() == 0) content.Table->SetUnicode(load.Unicode);
  // A UTF-16 file starting with FF is low byte first and gives 1, otherwise 0. 8-bit files leave
  // the setting alone.
  if (load.Unicode) s.ByteOrder = languageBytes[0] == '\xFF' ? 1 : 0;
  s.AnsiStrings = load.Unicode ? 0 : 1;

  if (!s.LocaleTable.empty()) {
    const std::string localeFile = Resolve(project, s.LocaleTable);
    // A missing locale file is no error, unlike a missing language or translation file.
    if (platform::FileExists(localeFile)) {
      // Not part of the stamp: the map's rows do not depend on it.
      const std::string bytes = platform::ReadFileBytes(localeFile);
      // An empty file shows no encoding that could be compared.
      if (!bytes.empty()) CheckCharset(IsUnicodeText(bytes), load.Unicode, localeFile, load.LanguageFile);
      bool old = false;
      for (TVxLocale& locale : ParseLocaleFile(bytes, localeFile, &old)) content.Locales.push_back(std::move(locale));
      content.Converted = content.Converted || old;
    }
  }

  const std::string translationFile = Resolve(project, s.TranslationTable);
  const std::string extension = ExtensionOf(translationFile);
  load.Group(RemoveFileExt(translationFile), extension, 0);
  int group = 1;
  // The list holds names without extension; all of them take the extension of the main file.
  for (const std::string& base : project.TranslationFiles) load.Group(Resolve(project, base), extension, group++);
  content.Layout.Stamp = load.Stamp.Value;
}

// Returns the layout that matches the files just written. The project's own list of files changes
// only after the commit, so a save that fails earlier leaves it as it was.
TStorageLayout SaveTextDictionary(TProjectFile& project, const TDictionaryContent& content) {
  const ProjectState& s = project.State;
  if (content.Languages.empty()) throw EVxError("The dictionary has no languages");
  if (s.LanguageTable.empty()) throw EVxError(TranslateText(UiText("No language file given")));
  if (s.TranslationTable.empty()) throw EVxError(TranslateText(UiText("No translation file given")));
  const std::string languageFile = Resolve(project, s.LanguageTable);
  const std::string translationFile = Resolve(project, s.TranslationTable);
  const std::string localeFile = s.LocaleTable.empty() ? std::string() : Resolve(project, s.LocaleTable);
  const bool unicode = content.Table->Unicode();
  const int byteOrder = s.ByteOrder == 0 ? 0 : 1;
  int contextMode = content.ContextMode();
  // File type 1 writes no Context1: mode 3 becomes 2, and mode 1 becomes 0.
  if (s.FileType == 1) contextMode &= ~1;

  std::vector<std::string> reserved{languageFile};
  if (!localeFile.empty()) reserved.push_back(localeFile);
  if (s.FileLayout == 1) reserved.push_back(translationFile);
  const TSavePlan plan =
      PlanSave(project, content, RemoveFileExt(translationFile), ExtensionOf(translationFile), reserved);
  const bool writeLocales = !localeFile.empty() && !content.Locales.empty();

  // Must name every file written below, so that a read-only one stops the save before the first
  // temporary is made.
  std::vector<std::string> names{languageFile};
  if (writeLocales) names.push_back(localeFile);
  for (const std::string& f : plan.FilesOf(plan.MainBase)) names.push_back(f);
  for (const TPageFile& page : plan.Pages)
    for (const std::string& f : plan.FilesOf(page.Base)) names.push_back(f);
  for (const std::string& f : names) CheckReplaceable(f);

  // The project's tests are language lines after the columns.
  const TProjectTests tests(project.Tests);
  // Columns first, then tests: the same order in which AppendLine writes the cells of a full line.
  std::vector<const TVxLanguage*> languages;
  for (const TVxLanguage& l : content.Languages) languages.push_back(&l);
  for (const TVxLanguage& l : tests.Languages()) languages.push_back(&l);
  TFileSet files;
  files.Add(languageFile, LanguageFileBytes(languages, unicode, byteOrder));
  // Left out of the stamp, as in loading.
  if (writeLocales) files.Add(localeFile, LocaleBytes(content.Locales, unicode, byteOrder), false);

  TSave save{project, content, unicode, byteOrder, tests, {}};
  std::vector<int> all(content.Languages.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  // Counterpart of TLoad::Group: one file with all columns, or for layout 1 a file for each
  // translation, with the native column repeated in front.
  auto group = [&](const std::string& base, const std::vector<int>& rows) {
    if (s.FileLayout != 1) {
      files.Add(base + plan.Extension, save.File(all, rows, contextMode));
      return;
    }
    for (std::size_t c = 1; c < content.Languages.size(); ++c)
      files.Add(base + plan.Suffixes[c] + plan.Extension, save.File({0, static_cast<int>(c)}, rows, contextMode));
  };
  group(plan.MainBase, plan.Groups[0]);
  // Groups[0] belongs to the main file, so page p has its rows in Groups[p + 1].
  for (std::size_t p = 0; p < plan.Pages.size(); ++p) group(plan.Pages[p].Base, plan.Groups[p + 1]);
  // Reached only once every file has been converted and written, so an error before this point
  // replaces none of them.
  files.Commit();

  if (s.FileType == 1) {
    project.TranslationFiles.clear();
    for (const TPageFile& page : plan.Pages) project.TranslationFiles.push_back(page.Base);
  }
  if (!save.LossyRows.empty()) {
    // Sorting comes first because unique removes only neighbouring duplicates. Rows 7, 4, 7 become
    // 4, 7 and are shown as 5, 8, counted from one.
    std::sort(save.LossyRows.begin(), save.LossyRows.end());
    save.LossyRows.erase(std::unique(save.LossyRows.begin(), save.LossyRows.end()), save.LossyRows.end());
    std::string list;
    // At most 20 numbers are listed; the message still gives the full count.
    for (std::size_t i = 0; i < save.LossyRows.size() && i < 20; ++i)
      list += (i ? ", " : "") + std::to_string(save.LossyRows[i] + 1);
    if (save.LossyRows.size() > 20) list += ", ...";
    UserInterface().MessageDlg(
        FormatText(UiText("Control characters that 8-bit text files cannot hold were left out of %d rows: %s"),
                   {static_cast<int>(save.LossyRows.size()), list}),
        mtWarning, mbOK, 0);
  }
  TStorageLayout layout;
  // The mode actually written, which for file type 1 can differ from that of the content.
  layout.ContextMask = contextMode;
  FillLayout(plan, content.Table->RowCount(), layout);
  layout.Stamp = files.Stamp();
  return layout;
}

// Only sets names in the state and touches no file. A project app with any extension gets
// app.languages, app.translations and app.locales in the same folder.
void UseTextFilesBesideProject(ProjectState& state) {
  const std::string base = RemoveFileExt(state.ProjectFileName);
  state.DictionaryType = dtTextFiles;
  state.LanguageTable = base + ".languages";
  state.TranslationTable = base + ".translations";
  state.LocaleTable = base + ".locales";
}

}  // namespace pd
