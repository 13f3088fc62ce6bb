/*
 * Loads a project's resource bundles into the dictionary table and writes the table back to them.
 * LoadBundles first settles the language columns from the file names, then merges the entries into
 * rows found by bundle and key. SaveBundles groups the rows by bundle again, writes one file per
 * bundle and language, and commits them together at the end. Both rely on column 0 holding the
 * keys and on the first context part naming the bundle. RegisterBundleStorage makes the pair
 * available for its dictionary type.
 */
#include "scanning/BundleStorage.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "editor/DictionaryStorage.h"
#include "editor/FilePaths.h"
#include "editor/Location.h"
#include "editor/Progress.h"
#include "editor/RowInfo.h"
#include "editor/WideStringList.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "scanning/ResourceBundleScanner.h"
#include "scanning/ScanFiles.h"
#include "scanning/SourceFile.h"
#include "storage/PropertiesFile.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;
using RB = TResourceBundleScanner;

// The bundle files of the project's resource bundle entries, in list order.
std::vector<std::string> BundleFiles(const TProjectFile& project) {
  // A file reached through several entries is listed once, at its first place.
  TScanFiles files;
  files.Project = {project.ProjectDirectory(), project.State.ApplicationType};
  files.LoadFrom(project.ScanFiles);
  std::vector<std::string> names;
  for (int i = 0; i < files.Count(); ++i) {
    auto* entry = dynamic_cast<TSourceFile*>(&files.Items(i));
    if (!entry || entry->SourceFileType != sftResourceBundle) continue;
    for (const std::string& name : entry->Expand())
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// The bundle name as the update records it, so that scanned keys find their loaded rows.
std::string BundleContext(const std::string& fileName) { return UnifySeparators(RB::BundleName(fileName)); }

// The search starts at 1 because column 0 is the keys; -1 means that no column has this language.
int ColumnOf(const std::vector<TVxLanguage>& languages, const TVxLanguage& language) {
  for (std::size_t c = 1; c < languages.size(); ++c)
    if (RB::SameBundleLanguage(languages[c], language)) return static_cast<int>(c);
  return -1;
}

// The first line end decides for the whole file; text without a LF, or with one as its very first
// byte, gives "\n".
std::string LineEndOf(const std::string& bytes) {
  const std::size_t lf = bytes.find('\n');
  return lf != std::string::npos && lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

// A repeated key keeps its last value. As a map, the result compares equal whatever the order of
// the entries in the file.
std::map<WideString, WideString> EntryMap(const std::vector<TPropertyEntry>& entries) {
  std::map<WideString, WideString> map;
  for (const TPropertyEntry& e : entries) map[e.Key] = e.Value;
  return map;
}

}  // namespace

// Works in two passes over the files, because a new row needs a cell for every language and the
// number of columns must be final before the first row is added. Rows and languages already in the
// content are kept and filled in.
void LoadBundles(TProjectFile& project, TDictionaryContent& content) {
  TTranslationTable& table = *content.Table;
  table.SetUnicode(true);
  content.SetContextMode(1);
  if (content.Languages.empty()) {
    TVxLanguage keys;
    keys.FillDefaults();
    content.Languages.push_back(std::move(keys));
  }
  const std::vector<std::string> files = BundleFiles(project);
  for (const std::string& file : files) {
    TVxLanguage language;
    RB::LanguageFromFileName(file, language);
    // A base file has no language and adds no column; a language already present is not added
    // twice.
    if (language.PrimaryLanguage == 0 || ColumnOf(content.Languages, language) >= 0) continue;
    language.FillDefaults();
    content.Languages.push_back(std::move(language));
  }
  // Columns of one Windows language (nb and nn) are told apart by their codes.
  std::map<std::string, int> names;
  // The names are counted in full before the first one is changed, so that each column sharing a
  // name gets its code and not just the later ones.
  for (std::size_t c = 1; c < content.Languages.size(); ++c) ++names[content.Languages[c].Name];
  for (std::size_t c = 1; c < content.Languages.size(); ++c) {
    TVxLanguage& l = content.Languages[c];
    if (names[l.Name] > 1) l.Name += " (" + RB::LanguageSuffix(l).substr(1) + ")";
  }
  const std::size_t columns = content.Languages.size();
  // The NUL keeps bundle and key apart: without it bundle "a" with key "bc" and bundle "ab" with
  // key "c" would meet in one row.
  std::unordered_map<WideString, int> rows;  // bundle NUL key -> row
  for (int r = 0; r < table.RowCount(); ++r)
    rows.emplace(cp::Utf8ToWide(table.Context(r).Context1) + u'\0' + table.WideCell(0, r), r);
  ProgressStart(TranslateText("Reading the dictionary"), static_cast<long long>(files.size()));
  for (const std::string& file : files) {
    ProgressStep();
    TVxLanguage language;
    RB::LanguageFromFileName(file, language);
    const int column = language.PrimaryLanguage == 0 ? 0 : ColumnOf(content.Languages, language);
    if (column < 0) continue;
    const std::string bundle = BundleContext(file);
    const WideString bundle16 = cp::Utf8ToWide(bundle);
    for (TPropertyEntry& entry : ReadPropertyFile(file)) {
      // The current row count is the index a new row will get, so a row has to be appended right
      // away whenever emplace reports an addition. For a known key, the iterator gives the row it
      // already has.
      const auto [it, added] = rows.emplace(bundle16 + u'\0' + entry.Key, table.RowCount());
      if (added) {
        auto list = std::make_unique<TVxWideStringList>();
        list->Add(entry.Key);
        // Empty cells fill the row up to the last column, ready for the files of the other
        // languages.
        for (std::size_t c = 1; c < columns; ++c) list->Add(WideString());
        auto info = std::make_unique<TRowInfo>(TVxContext{bundle, {}});
        info->AppendLocation(TLocation{lkSource, bundle, {}, {}, {}});
        list->SetRowInfo(std::move(info));
        table.AddWideRow(std::move(list));
      }
      // The keys are column 0: a base file adds rows, no values.
      if (column > 0) table.SetWideCell(column, it->second, entry.Value);
    }
  }
  ProgressEnd();
  // Sorting has to wait until here, as it would move the rows whose indices the map holds.
  table.Sort();
}

// Nothing is committed until every file has been written, so an exception during the loops comes
// before the first replacement.
TStorageLayout SaveBundles(TProjectFile& project, const TDictionaryContent& content) {
  const TTranslationTable& table = *content.Table;
  const auto& languages = content.Languages;
  // Checked for all languages up front, before any file is touched, since the suffix is part of
  // each file name.
  for (std::size_t c = 1; c < languages.size(); ++c)
    if (RB::LanguageSuffix(languages[c]).empty())
      throw EVxError(FormatText(UiText("The language %s has no ISO language code: its bundle files cannot be named."),
                                {languages[c].Name}));
  // The bundles in the order their rows come.
  std::vector<std::string> bundles;
  // The hash map has no useful order, so the vector beside it remembers in which order the bundles
  // first appeared. Rows without a bundle are left out, having no file to go to.
  std::unordered_map<std::string, std::vector<int>> rowsOf;
  for (int r = 0; r < table.RowCount(); ++r) {
    const std::string& bundle = table.Context(r).Context1;
    if (bundle.empty()) continue;
    auto [it, added] = rowsOf.try_emplace(bundle);
    if (added) bundles.push_back(bundle);
    it->second.push_back(r);
  }
  const int defaultColumn = project.State.DefaultLanguage;
  std::vector<std::unique_ptr<platform::AtomicFile>> written;
  std::vector<std::string> kept;
  const auto write = [&](const std::string& name, const std::string& bytes) {
    auto file = std::make_unique<platform::AtomicFile>(name);
    file->Write(bytes);
    written.push_back(std::move(file));
  };
  long long total = 0;
  for (const auto& [bundle, rows] : rowsOf) total += static_cast<long long>(rows.size());
  // One step per row and language: 200 rows and three translation columns make 600 steps.
  ProgressStart(TranslateText("Writing the dictionary"), total * static_cast<long long>(languages.size() - 1));
  for (const std::string& bundle : bundles) {
    const std::string path = ExpandPath(bundle, project.ProjectDirectory());
    for (std::size_t c = 1; c < languages.size(); ++c) {
      const std::string name = RB::BundleFileName(path, &languages[c]);
      std::string old;
      const bool existed = platform::FileExists(name);
      // The old bytes serve twice: they give the line ends to keep, and they are compared with the
      // base file below.
      if (existed) old = platform::ReadFileBytes(name);
      std::vector<TPropertyEntry> entries;
      for (int r : rowsOf[bundle]) {
        ProgressStep();
        const WideString value = table.WideCell(static_cast<int>(c), r);
        // "key=" would hide the base file's text at run time.
        if (value.empty()) continue;
        entries.push_back({table.WideCell(0, r), value, 0});
      }
      // An existing file is written even when no entries are left, so that removed translations
      // disappear from it.
      const std::string bytes = WriteProperties(entries, existed ? LineEndOf(old) : "\n");
      // A language the bundle never had gets no empty file.
      if (!existed && entries.empty()) continue;
      write(name, bytes);
      if (static_cast<int>(c) != defaultColumn) continue;
      const std::string base = RB::BundleFileName(path, nullptr);
      bool replace = !platform::FileExists(base);
      if (!replace) {
        // A base file that is the default language's copy follows it; one with texts of
        // its own stays as it is.
        try {
          // The comparison uses the default language's old content, as the base file can only be a
          // copy of what was there before this save. If that language had no file yet, there is
          // nothing to compare and the base file is kept.
          replace = existed && EntryMap(ReadPropertyFile(base)) == EntryMap(ReadPropertyBytes(old, name));
        } catch (const EVxError&) {
          // A base file that cannot be read or parsed counts as having texts of its own.
          replace = false;
        }
      }
      if (replace)
        write(base, bytes);
      else
        kept.push_back(base);
    }
  }
  ProgressEnd();
  // From here on files are replaced one by one, in the order they were written.
  for (auto& file : written) file->Commit();
  if (!kept.empty()) {
    std::string list;
    for (const std::string& name : kept) list += "\n" + name;
    UserInterface().ShowMessage(
        FormatText(UiText("These base files hold texts of their own and were kept as they are:%s"), {list}));
  }
  return TStorageLayout{};
}

void RegisterBundleStorage() {
  RegisterDictionaryStorage(dtBundleFiles, TDictionaryStorageKind{LoadBundles, SaveBundles});
}

}  // namespace pd
