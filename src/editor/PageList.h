#pragma once
// The page selector's list, rebuilt from the locations of the dictionary rows after every
// load and scan.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/Page.h"
#include "editor/StringTable.h"

namespace pd {

struct TPageEntry {
  std::string DisplayName;
  std::unique_ptr<TPage> Page;
};

struct TPageList {
  // Sorted by display name; the selector shows them after the page of all rows.
  std::vector<TPageEntry> Entries;
  // The entry that is the same page as the current one; -1 selects "All".
  int Current = -1;
};

// Every location gives a page: kind 0 an include page, kind 4 the system page "Resource
// Strings", kind 6 "Project Strings", the others the source page of the location's file
// (in baseDirectory). A page already collected is not taken again. A known page (the
// project's stored pages with their names and pictures) stands in for the same page.
TPageList CollectPages(const TStringTable& table, const TPage* current, std::string_view baseDirectory = {},
                       const std::vector<std::unique_ptr<TPage>>& knownPages = {});

// The rows that the page shows: a row belongs when one of its locations matches; the
// system page of all rows shows every row.
int PageRowCount(const TStringTable& table, const TPage& page);

}  // namespace pd
