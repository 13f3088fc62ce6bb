#pragma once
// The project file (".pdp"): the project's settings, view settings, string lists, pages
// and scan files in an INI file. The dictionary rows live in the storage it names; the
// map file (MapFile.h) keeps their flags, comments and locations.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/Page.h"
#include "editor/ProjectOptions.h"
#include "editor/ProjectState.h"
#include "editor/SourcePage.h"

namespace pd {

inline constexpr int kProjectFileVersion = 41;
inline constexpr int kFindStringsStored = 20;

// A test generator as the project file keeps it: its type and parameter string.
struct TTestRecord {
  int Type = 1;
  std::string Parameters;
  bool operator==(const TTestRecord&) const = default;
};

// The view settings of one grid column ("Language" + n, 0 the native column).
struct TLanguageView {
  bool Visible = true;
  bool Enabled = true;
  std::string FontName;  // empty: the grid's font
  int FontSize = 0;      // 0: the grid's size
  int ImeMode = 0;
  std::optional<TTestRecord> Test;
  std::optional<TTestRecord> FilledTest;
  bool operator==(const TLanguageView&) const = default;
};

// The groups selected of one include string set, in the section named by the set.
struct TIncludeSelection {
  std::string Name;
  std::vector<std::string> Groups;
  bool operator==(const TIncludeSelection&) const = default;
};

// A section kept as its keys and values, in order.
struct TIniSection {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Values;
  bool operator==(const TIniSection&) const = default;
  std::string Value(std::string_view key) const;
};

// What a project file before version 40 said about scanning. Reading also turns it into
// the default scan file entries of each source directory.
struct TOldScanSettings {
  struct TTarget {
    std::string Class, Property;
    int Type = 0;
    bool operator==(const TTarget&) const = default;
  };
  std::string TagText;
  std::vector<TTarget> Targets;
  std::vector<std::string> SourceDirectories;  // absolute
  bool operator==(const TOldScanSettings&) const = default;
};

struct TProjectFile {
  ProjectState State;
  TProjectOptions Options;
  std::string GridFontName = "Arial";
  int GridFontSize = 10;
  std::vector<std::string> TranslationFiles;  // absolute, FileType 1
  std::vector<std::string> IgnoredAmbiguousStrings, ProjectStrings, ExcludeStrings;
  std::vector<TIncludeSelection> IncludeSelections;
  std::vector<std::string> FindStrings;  // newest first; the first 20 are stored
  std::vector<TTestRecord> Tests;
  std::vector<std::string> ListViews, TreeViews;  // application types 0 to 2
  // The "Scan File n" sections, each with its "Type"; "FileName" absolute.
  std::vector<TIniSection> ScanFiles;
  // The last update could not scan every file ("Incomplete" of "Scan Files").
  bool ScanIncomplete = false;
  std::vector<TSourcePage> Pages;     // those with a name, description or picture are stored
  std::unique_ptr<TPage> VisiblePage;  // none: the page of all rows
  std::vector<TLanguageView> Languages;
  // Sections no part of the program reads (an include set not installed here); written
  // back as they were.
  std::vector<TIniSection> OtherSections;

  int Version = 0;  // of the file read
  std::optional<TOldScanSettings> OldScanSettings;

  std::string ProjectDirectory() const;

  // The stored pages as the page list takes them, to name the pages it finds.
  std::vector<std::unique_ptr<TPage>> KnownPages() const;
  // An edited page replaces the stored page of its file, or joins the list.
  void StorePage(const TSourcePage& page);
  // The page shown when the project is saved (none: all rows). A page of all rows leaves
  // a stored page of all rows as it was written.
  void SetVisiblePage(const TPage* page);
};

// Fills project from the file (ProjectFileName and the project directory included).
// includeSetNames are the sets whose selections are read. A file of an older form (".ssc",
// ".dep") is taken over under the ".pdp" name and marked modified. EInOutError when the
// file does not exist, EConvertError for a value out of its range.
void ReadProjectFile(const std::string& fileName, TProjectFile& project,
                     const std::vector<std::string>& includeSetNames = {});

// To State.ProjectFileName through a temporary file renamed over it; then the files of
// an older form the project was taken over from are deleted. The map file is written
// apart (WriteMapFile). The desktop table password is never written.
void WriteProjectFile(TProjectFile& project);

}  // namespace pd
