/*
 * Derives the distinct pages from the locations of the table's rows and counts the rows a page
 * shows. Collecting runs each location through two filters, first its raw fields and then the
 * identity of the page built from it, so repeated locations cost little. The surviving pages are
 * sorted by name, and only then is the current one looked up, because its index refers to the
 * sorted order.
 */
#include "editor/PageList.h"

#include <algorithm>
#include <unordered_map>
#include <string_view>
#include <unordered_set>

#include "editor/FilePaths.h"
#include "editor/IncludePage.h"
#include "editor/RealFileName.h"
#include "editor/SourcePage.h"
#include "editor/SystemPage.h"
#include "platform/Collator.h"
#include "platform/Locale.h"

namespace pd {
namespace {

// A text equal for two pages exactly when SamePage holds, so that a dictionary of many
// rows is not compared page by page.
std::string Identity(const TPage& page) {
  // The leading letter keeps the classes apart, so a system page can't equal an include or source
  // page whose name happens to match.
  if (const auto* p = dynamic_cast<const TSystemPage*>(&page))
    return std::string("S") + static_cast<char>('0' + static_cast<int>(p->Category()));
  // The zero byte separates the two parts: without it name "ab" with group "c" would equal name
  // "a" with group "bc".
  if (const auto* p = dynamic_cast<const TIncludePage*>(&page)) return "I" + p->Name() + '\0' + p->Group();
  if (const auto* p = dynamic_cast<const TSourcePage*>(&page)) return "F" + FoldFileName(p->FileName());
  return {};
}

std::unique_ptr<TPage> PageOf(const TLocation& location, std::string_view baseDirectory) {
  switch (location.Kind) {
    case lkInclude:
      return std::make_unique<TIncludePage>(location.FileName, location.Detail1);
    case lkExecutable:
      return std::make_unique<TSystemPage>(TSystemCategory::ResourceStrings);
    case lkProject:
      return std::make_unique<TSystemPage>(TSystemCategory::ProjectStrings);
    default:
      return std::make_unique<TSourcePage>(RemoveFileExt(location.FileName), std::string(baseDirectory));
  }
}

}  // namespace

TPageList CollectPages(const TStringTable& table, const TPage* current, std::string_view baseDirectory,
                       const std::vector<std::unique_ptr<TPage>>& knownPages) {
  std::unordered_map<std::string, const TPage*> known;
  // emplace keeps the first of several known pages with the same identity.
  for (const auto& page : knownPages)
    if (page) known.emplace(Identity(*page), page.get());

  TPageList list;
  std::unordered_set<std::string> collected;
  // Rows repeat the same few locations; skip the ones seen before without building a page
  // (or a string: the keys look at the locations, which stay put meanwhile).
  struct Seen {
    std::uint8_t kind;
    std::string_view file, group;
    bool operator==(const Seen&) const = default;
  };
  struct SeenHash {
    std::size_t operator()(const Seen& s) const {
      const std::hash<std::string_view> h;
      return (h(s.file) * 31 + h(s.group)) * 31 + s.kind;
    }
  };
  std::unordered_set<Seen, SeenHash> seen;
  // The pages' names as on disk, each directory looked at once.
  const TRealFileNameBatch names;
  for (int row = 0; row < table.RowCount(); ++row) {
    for (const TLocation& location : table.RowInfo(row).LocationList()) {
      // Detail1 tells pages apart for include locations alone; for other kinds it is left out, so
      // that differing details don't count as new.
      const std::string_view group = location.Kind == lkInclude ? std::string_view(location.Detail1) : std::string_view();
      if (!seen.insert({location.Kind, location.FileName, group}).second) continue;
      std::unique_ptr<TPage> page = PageOf(location, baseDirectory);
      std::string identity = Identity(*page);
      // Different locations can still lead to one page: two executables with different file names
      // both pass the first filter, but both give the resource strings page, and the second is
      // dropped here.
      if (!collected.insert(identity).second) continue;
      // The known page still belongs to the caller, so the list takes a clone.
      if (const auto it = known.find(identity); it != known.end()) page = it->second->Clone();
      std::string name = page->DisplayName();
      list.Entries.push_back({std::move(name), std::move(page)});
    }
  }

  const platform::Collator collator(platform::LOCALE_USER_DEFAULT, /*caseSensitive=*/false);
  // Stable, so pages whose names compare equal, such as those differing only in case, stay in the
  // order the rows brought them up.
  std::stable_sort(list.Entries.begin(), list.Entries.end(), [&](const TPageEntry& a, const TPageEntry& b) {
    return collator.CompareUtf8(a.DisplayName, b.DisplayName) < 0;
  });

  if (current) {
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
      if (list.Entries[i].Page->SamePage(*current)) {
        list.Current = static_cast<int>(i);
        break;
      }
    }
  }
  return list;
}

int PageRowCount(const TStringTable& table, const TPage& page) {
  // Answered without looking at locations, so rows that have none are counted too.
  if (const auto* system = dynamic_cast<const TSystemPage*>(&page); system && system->Category() == TSystemCategory::All)
    return table.RowCount();
  int count = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    const auto& locations = table.RowInfo(row).LocationList();
    // any_of stops at the first match, so a row with several matching locations counts once.
    if (std::any_of(locations.begin(), locations.end(), [&](const TLocation& l) { return page.Matches(l); })) ++count;
  }
  return count;
}

}  // namespace pd
