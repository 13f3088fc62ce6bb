/*
 * Writes the open project's dictionary, or some of its languages, to a new place: as a complete
 * second project with its own storage, or as files in an exchange format. ExportDictionary builds
 * the copy in memory, refuses a target that the open project occupies, and then saves the
 * dictionary, the project file and the map file in that order. ExportToFile has the table turned
 * into a document and leaves the bytes to the format chosen by extension. ColumnOfFileName works
 * the other way and finds the language that a file name points to. The open project and its
 * content are not modified.
 */
#include "exchange/ExportDictionary.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "editor/BasicStringList.h"
#include "editor/DictionaryStorage.h"
#include "editor/FilePaths.h"
#include "editor/MapFile.h"
#include "editor/StringList.h"
#include "editor/WideStringList.h"
#include "exchange/ExchangeData.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"

namespace pd::exchange {
namespace {

// Works byte by byte; used for storage keys and for language tags, so both compare without regard
// to ASCII case.
std::string Folded(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What a storage setting occupies: files by full name, tables by place and name, a
// server dictionary by address and name; each with the name shown when refusing.
std::vector<std::pair<std::string, std::string>> Occupied(const ProjectState& s, const std::string& directory) {
  std::vector<std::pair<std::string, std::string>> items;
  // An empty name occupies nothing. The key is the full path with "." and ".." resolved and case
  // folded, so "x/../A.gfd" and "a.gfd" in one directory clash. The second item keeps the path
  // readable for the message.
  auto file = [&](const std::string& name) {
    if (name.empty()) return;
    const std::string full = ExpandPath(name, directory);
    items.emplace_back("file:" + Folded(std::filesystem::path(full).lexically_normal().string()), full);
  };
  file(s.ProjectFileName);
  // The map file's name follows from the project file's, so it is taken as well although no
  // setting names it.
  if (!s.ProjectFileName.empty()) file(MapFileName(s.ProjectFileName));
  switch (s.DictionaryType) {
    case dtTextFiles:
      file(s.LanguageTable);
      file(s.TranslationTable);
      file(s.LocaleTable);
      break;
    case dtBinaryFile: file(s.DictionaryName); break;
    case dtServer:
      // The prefix keeps the kinds apart: a server dictionary cannot clash with a file or table of
      // the same name.
      items.emplace_back("server:" + Folded(s.DictionaryAddress) + "/" + Folded(s.DictionaryName), s.DictionaryName);
      break;
    case dtDesktopTables:
    case dtBdeTables:
    case dtOdbcTables:
      // The type number is part of the key, so equal table names clash only within one kind of
      // storage and at one address.
      for (const std::string* t : {&s.LanguageTable, &s.TranslationTable, &s.LocaleTable})
        if (!t->empty())
          items.emplace_back("table:" + std::to_string(s.DictionaryType) + ":" + Folded(s.DictionaryAddress) + "/" +
                                 Folded(*t),
                             *t);
      break;
    default: break;
  }
  return items;
}

// Compares keys but reports names. Each side's relative names are resolved against its own
// project's directory, so equal settings in two directories do not clash. Several clashes are
// listed together, separated by commas.
void RefuseOwnFiles(const TProjectFile& open, const ProjectState& copy) {
  const auto own = Occupied(open.State, open.ProjectDirectory());
  std::set<std::string> ownKeys;
  for (const auto& [key, name] : own) ownKeys.insert(key);
  std::string names;
  for (const auto& [key, name] : Occupied(copy, ExtractFileDir(copy.ProjectFileName)))
    if (ownKeys.count(key)) names += (names.empty() ? "" : ", ") + name;
  if (!names.empty())
    throw EVxError(FormatText(UiText("The export would replace the open project's own %s. Choose another name."), {names}));
}

}  // namespace

void ExportDictionary(const TProjectFile& open, const TDictionaryContent& content, const TExportTarget& target) {
  if (target.ProjectFileName.empty()) throw EVxError(TranslateText(UiText("No project file name given")));
  TProjectFile copy;
  // Everything the project file keeps before its dictionary keys comes from the open one.
  copy.State = open.State;
  // Copied member by member: a part of the project file that is not named here keeps its default
  // in the copy, so a new member has to be added to this list.
  copy.Options = open.Options;
  copy.GridFontName = open.GridFontName;
  copy.GridFontSize = open.GridFontSize;
  copy.IgnoredAmbiguousStrings = open.IgnoredAmbiguousStrings;
  copy.ProjectStrings = open.ProjectStrings;
  copy.ExcludeStrings = open.ExcludeStrings;
  copy.IncludeSelections = open.IncludeSelections;
  copy.FindStrings = open.FindStrings;
  copy.Tests = open.Tests;
  copy.ListViews = open.ListViews;
  copy.TreeViews = open.TreeViews;
  copy.ScanFiles = open.ScanFiles;
  copy.Pages = open.Pages;
  copy.OtherSections = open.OtherSections;
  ProjectState& s = copy.State;
  const ProjectState& t = target.Storage;
  s.ProjectFileName = target.ProjectFileName;
  s.OldProjectFileName.clear();
  s.DictionaryType = t.DictionaryType;
  s.DictionaryAddress = t.DictionaryAddress;
  s.DictionaryName = t.DictionaryName;
  s.LanguageTable = t.LanguageTable;
  s.TranslationTable = t.TranslationTable;
  s.LocaleTable = t.LocaleTable;
  // What was written, so that the copy opens.
  s.FileType = t.DictionaryType == dtBinaryFile ? t.FileType : 0;
  s.FileLayout = t.DictionaryType == dtBinaryFile ? t.FileLayout : 0;
  s.Deployed = target.TranslateOnly;
  // The state was copied whole, so the open dictionary's owner and users would otherwise go along.
  s.DictionaryOwner.clear();
  s.DictionaryUsers.clear();
  // Needs the target names set above and must run before the first save, which could overwrite the
  // open project's data.
  RefuseOwnFiles(open, s);
  const TDictionaryStorageKind& storage = DictionaryStorage(s.DictionaryType);

  // The columns: native first, then the chosen ones in column order.
  std::vector<int> columns{0};
  // With four languages, a choice of 3, 1, 3, 0 and 9 ends as columns 0, 1, 3: the native column
  // is there already, and repeats and numbers out of range are dropped without an error.
  for (int c : target.Columns)
    if (c > 0 && c < static_cast<int>(content.Languages.size()) && std::find(columns.begin(), columns.end(), c) == columns.end())
      columns.push_back(c);
  // Sorting starts after the first element, which stays the native column.
  std::sort(columns.begin() + 1, columns.end());

  TDictionaryContent out;
  for (int c : columns) out.Languages.push_back(content.Languages[static_cast<std::size_t>(c)]);
  const TTranslationTable& from = *content.Table;
  TTranslationTable& to = *out.Table;
  to.SetUnicode(from.Unicode());
  to.SetContextFlags(from.ContextFlags());
  to.SetUseContext(from.UseContext());
  to.SetComparisonLocale(from.ComparisonLocale());
  for (int row = 0; row < from.RowCount(); ++row) {
    // Contexts, flags and comments travel: the copy's map file describes these rows.
    auto info = std::make_unique<TRowInfo>(from.RowInfo(row));
    info->ClearLocations();
    // Read from the source row, because the copy's own list has just been emptied.
    for (const TLocation& l : from.RowInfo(row).LocationList()) info->AppendLocation(l);
    if (from.Unicode()) {
      const auto& src = from.WideRow(row);
      auto list = std::make_unique<TVxWideStringList>();
      // A row that is too short gets empty texts, so each row has one cell per chosen column.
      for (int c : columns) list->Add(c < src.Count() ? WideString(src.Strings(c)) : WideString());
      // The info has to be attached before the list is moved into the table, which owns both
      // afterwards.
      list->SetRowInfo(std::move(info));
      to.AddWideRow(std::move(list));
    } else {
      const auto& src = from.AnsiRow(row);
      auto list = std::make_unique<TVxStringList>();
      for (int c : columns) list->Add(c < src.Count() ? AnsiString(src.Strings(c)) : AnsiString());
      list->SetRowInfo(std::move(info));
      to.AddAnsiRow(std::move(list));
    }
  }
  // The break adds a locale once even when two chosen languages, such as "es" and "es-AR", share
  // its primary language. The native language is not searched, so it brings no locale of its own.
  for (const TVxLocale& l : content.Locales)
    for (std::size_t i = 1; i < out.Languages.size(); ++i)
      if (l.PrimaryLanguage == out.Languages[i].PrimaryLanguage) {
        out.Locales.push_back(l);
        break;
      }
  copy.Languages.clear();
  // A language without a view gets an empty one, so that views and languages keep the same
  // positions.
  for (int c : columns)
    copy.Languages.push_back(c < static_cast<int>(open.Languages.size()) ? open.Languages[static_cast<std::size_t>(c)]
                                                                         : TLanguageView{});
  // The copy's translation files (per-language files) are its own.
  copy.TranslationFiles.clear();

  // The dictionary comes first: if saving it throws, no project file is written that names it, and
  // the map needs the layout returned here.
  const TStorageLayout layout = storage.Save(copy, out);
  WriteProjectFile(copy);
  if (s.Mode != pmGlossary && s.ApplicationType != 9) WriteMapFile(s.ProjectFileName, to, &layout);
}

// Takes the last dotted piece of the name without its extension: "shop.pt_BR.po" gives "pt_BR",
// compared as "pt-br". A name without a further dot, such as "de.po", is used whole. The native
// column is never returned; -1 means that no language fits.
int ColumnOfFileName(const std::vector<TVxLanguage>& languages, const std::string& fileName) {
  std::string base = std::filesystem::path(fileName).stem().string();
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos) base = base.substr(dot + 1);  // "project.de.po"
  std::replace(base.begin(), base.end(), '_', '-');
  const std::string wanted = Folded(base);
  // Whole tags are tried on all languages before bare language codes. With "es-AR" ahead of "es",
  // the file "es.po" therefore finds "es"; if only "es-AR" exists, the second pass accepts it.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 1; i < languages.size(); ++i) {
      std::string tag;
      try {
        tag = LanguageTag(languages[i]);
      } catch (const EVxError&) {
        // A language without a usable tag is passed over, so it does not end the search.
        continue;
      }
      const std::string code = Folded(tag.substr(0, tag.find('-')));
      if (Folded(tag) == wanted || (pass == 1 && code == wanted)) return static_cast<int>(i);
    }
  return -1;
}

TFileExportResult ExportToFile(const std::vector<TVxLanguage>& languages, const TTranslationTable& table,
                               const std::vector<int>& columns, const std::string& fileName,
                               const std::string& original) {
  const TExchangeFormat* format = FormatOfFile(fileName);
  if (!format) throw EVxError(FormatText(UiText("%s: no file format has this extension"), {fileName}));
  TFileExportResult result;
  // The name written inside the files; it falls back to the file's own name without its folder.
  const std::string name = original.empty() ? std::filesystem::path(fileName).filename().string() : original;
  auto write = [&](const std::vector<int>& cols, const std::string& file) {
    const TExchangeDocument document = DocumentFromTable(languages, table, cols);
    // The bytes are complete before the file is opened, so a format that throws leaves this file
    // untouched. One report goes to the writer of every file.
    const std::string bytes = format->Write(document, name, result.Report);
    platform::AtomicFile out(file);
    out.Write(bytes);
    out.Commit();
    // Listed only after the commit, so a file that failed does not appear.
    result.Files.push_back(file);
  };
  // With one column or none, the given name is used as it is, without a tag.
  if (!format->OneLanguagePerFile || columns.size() <= 1) {
    write(columns, fileName);
    return result;
  }
  const std::filesystem::path path(fileName);
  // Columns for German and French turn "out/shop.po" into "out/shop.de.po" and "out/shop.fr.po".
  // If a later column fails, the files already committed stay.
  for (int c : columns) {
    const std::string tag = LanguageTag(languages.at(static_cast<std::size_t>(c)));
    write({c}, (path.parent_path() / (path.stem().string() + "." + tag + path.extension().string())).string());
  }
  return result;
}

}  // namespace pd::exchange
