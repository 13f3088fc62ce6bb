/*
 * Works out which file each table row goes to on saving, and joins per-language files back into
 * rows on loading. PlanSave settles the file names first and then puts the rows into groups;
 * FillLayout walks those groups to record the order a load will see. On loading, one
 * TLanguageFileMerge serves one column of one group, and column 1 has to come first, because later
 * columns look for their rows among those already added.
 */
#include "editor/DictionarySplit.h"

#include <algorithm>
#include <unordered_set>

#include "editor/FilePaths.h"
#include "editor/PageList.h"
#include "editor/SourcePage.h"

namespace pd {
namespace {

// The source pages of the rows, in the page selector's order.
std::vector<std::string> SourcePages(const TProjectFile& project, const TDictionaryContent& content) {
  TPageList pages = CollectPages(*content.Table, nullptr, project.ProjectDirectory());
  std::vector<std::string> files;
  // Other kinds of page are skipped. A page without a base directory of its own is resolved
  // against the project directory.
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

std::vector<std::string> LanguageFileSuffixes(const std::vector<TVxLanguage>& languages) {
  std::vector<std::string> suffixes(languages.size());
  std::unordered_set<std::string> taken;
  // A NUL left in the country code would end up in the file name, and a code of nothing but NULs
  // would not count as empty.
  auto strip = [](std::string code) {
    code.erase(std::remove(code.begin(), code.end(), '\0'), code.end());
    return code;
  };
  for (std::size_t c = 1; c < languages.size(); ++c) {
    const TVxLanguage& l = languages[c];
    std::string suffix = LanguageFileSuffix(l);
    const std::string country = strip(l.CountryCode);
    // With no further countries listed, columns pt, pt (BR) and pt (BR) give _pt, _pt_BR and
    // _pt_BR_2: the third finds both earlier names taken and counts on from the longer stem.
    if (taken.count(FoldFileName(suffix)) && !country.empty()) suffix = "_" + l.LanguageCode + "_" + country;
    const std::string stem = suffix;
    for (int n = 2; taken.count(FoldFileName(suffix)); ++n) suffix = stem + "_" + std::to_string(n);
    taken.insert(FoldFileName(suffix));
    suffixes[c] = suffix;
  }
  return suffixes;
}

bool HasText(const TStringTable& table, int row) {
  const int columns = table.ColumnCount();
  for (int c = 0; c < columns; ++c)
    if (table.Unicode() ? !table.WideCell(c, row).empty() : !table.AnsiCell(c, row).empty()) return true;
  return false;
}

std::vector<std::string> TSavePlan::FilesOf(const std::string& base) const {
  if (Layout != 1) return {base + Extension};
  std::vector<std::string> files;
  for (std::size_t c = 1; c < Suffixes.size(); ++c) files.push_back(base + Suffixes[c] + Extension);
  return files;
}

TSavePlan PlanSave(const TProjectFile& project, const TDictionaryContent& content, const std::string& mainBase,
                   const std::string& extension, const std::vector<std::string>& reserved) {
  const ProjectState& s = project.State;
  TSavePlan plan;
  plan.MainBase = mainBase;
  plan.Extension = extension;
  plan.Layout = s.FileLayout;
  // FilesOf reads Extension, Layout and Suffixes, so all three must be set before its first call
  // below.
  plan.Suffixes = LanguageFileSuffixes(content.Languages);
  std::unordered_set<std::string> taken;
  for (const std::string& f : reserved) taken.insert(FoldFileName(f));
  for (const std::string& f : plan.FilesOf(mainBase)) taken.insert(FoldFileName(f));
  if (s.FileType == 1) {
    for (const std::string& page : SourcePages(project, content)) {
      // A page whose files would be the dictionary's own (App.java beside App.gfd), or
      // another page's, gets "_page" added to its name, then "_page2" and on.
      std::string base = page;
      for (int n = 1;; ++n) {
        // A clash in a single language file moves the whole page to the next base, so that its
        // files keep a common name.
        const std::vector<std::string> files = plan.FilesOf(base);
        if (std::none_of(files.begin(), files.end(), [&](const std::string& f) { return taken.count(FoldFileName(f)); }))
          break;
        base = page + "_page" + (n == 1 ? std::string() : std::to_string(n));
      }
      for (const std::string& f : plan.FilesOf(base)) taken.insert(FoldFileName(f));
      plan.Pages.push_back({page, base});
    }
  }
  const TTranslationTable& table = *content.Table;
  plan.Groups.resize(plan.Pages.size() + 1);
  for (int row = 0; row < table.RowCount(); ++row) {
    if (!HasText(table, row)) continue;  // dropped, and its map line with it
    const TRowInfo& info = table.RowInfo(row);
    bool inPage = false;
    // There is no break: a row used in two pages goes into both groups, and FillLayout records the
    // later one as a repeat. A row whose IsTranslationFile is false joins the main group as well.
    for (std::size_t p = 0; p < plan.Pages.size(); ++p) {
      if (!info.InFile(plan.Pages[p].Page)) continue;
      plan.Groups[p + 1].push_back(row);
      inPage = true;
    }
    // A row of no page stays in the main file, so that no row is left out.
    if (s.FileType != 1 || !info.IsTranslationFile() || !inPage) plan.Groups[0].push_back(row);
  }
  return plan;
}

void FillLayout(const TSavePlan& plan, int tableRows, TStorageLayout& layout) {
  layout.Known = true;
  std::vector<bool> emitted(static_cast<std::size_t>(tableRows), false);
  // Groups {0, 2} and {1, 2} over three rows give Rows 0, 2, 1 and the repeat (1, 1), which is
  // group 1, position 1. Every row number must be below tableRows.
  for (std::size_t g = 0; g < plan.Groups.size(); ++g) {
    const std::vector<int>& rows = plan.Groups[g];
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (emitted[static_cast<std::size_t>(rows[k])]) {
        layout.Repeats.emplace_back(static_cast<int>(g), static_cast<int>(k));
        continue;
      }
      emitted[static_cast<std::size_t>(rows[k])] = true;
      layout.Rows.push_back(rows[k]);
    }
  }
}

// groupEnd_ is taken here, so a later column's merge must be constructed after the earlier columns
// have added their rows. Rows this merge adds lie past groupEnd_ and are not matched.
template <class S>
TLanguageFileMerge<S>::TLanguageFileMerge(TDictionaryContent& content, int column, int first, int group)
    : content_(content), column_(column), first_(first), group_(group), groupEnd_(content.Table->RowCount()) {}

template <class S>
void TLanguageFileMerge<S>::Add(int i, S native, const TVxContext& context, S text) {
  TTranslationTable& table = *content_.Table;
  auto keyOf = [](const S& n, const TVxContext& c) {
    std::string key(reinterpret_cast<const char*>(n.data()), n.size() * sizeof(n[0]));
    return key + '\x7f' + c.Context1 + '\x7f' + c.Context2;
  };
  if (column_ > 1) {
    int row = first_ + i;
    if (row >= groupEnd_ || TRowKind<S>::Cell(table, 0, row) != native || !(table.Context(row) == context)) {
      // With first_ 10, file row 3 is expected at table row 13; when that row has another key, the
      // map is asked. emplace keeps the first row of a repeated key, and setting a translation
      // changes no key, so the index stays valid.
      if (index_.empty())
        for (int r = first_; r < groupEnd_; ++r) index_.emplace(keyOf(TRowKind<S>::Cell(table, 0, r), table.Context(r)), r);
      const auto it = index_.find(keyOf(native, context));
      row = it == index_.end() ? -1 : it->second;
    }
    if (row >= 0) {
      TRowKind<S>::Set(table, column_, row, text);
      return;
    }
  }
  std::vector<S> strings(content_.Languages.size());
  strings[0] = std::move(native);
  strings[static_cast<std::size_t>(column_)] = std::move(text);
  AddTableRow(table, std::move(strings), context);
  // Each added row gets one entry here; -1 marks a row that did not come from column 1's file.
  content_.Layout.Origins.emplace_back(group_, column_ == 1 ? i : -1);
}

template class TLanguageFileMerge<AnsiString>;
template class TLanguageFileMerge<WideString>;

}  // namespace pd
