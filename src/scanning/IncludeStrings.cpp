/*
 * Collects the string sets of a directory and links them to form components: a component class
 * picks a group in a set, and the strings of picked groups are then handed to a callback.
 * Selections live in the sets themselves, so they add up over calls until ClearSelections.
 */
#include "scanning/IncludeStrings.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>

namespace pd {

TIncludeStrings::TIncludeStrings(const std::string& directory) {
  std::vector<std::string> files;
  // With the error code, a directory that can't be opened gives no sets instead of an exception.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && fnmatch("*.pds", name.c_str(), FNM_CASEFOLD) == 0) files.push_back(name);
  }
  // Directory order is unspecified; sorting makes it repeatable which set FindByName returns when
  // two share a name.
  std::sort(files.begin(), files.end());
  for (const auto& name : files) {
    auto set = std::make_unique<TIncludeStringFile>();
    set->Load(directory + "/" + name);
    sets_.push_back(std::move(set));
  }
}

TIncludeStringFile* TIncludeStrings::FindByName(std::string_view name) {
  for (auto& s : sets_)
    if (SameTextAscii(s->Name, name)) return s.get();
  return nullptr;
}

void TIncludeStrings::ClearSelections() {
  for (auto& s : sets_) s->Selected.clear();
}

void TIncludeStrings::SelectForComponent(std::string_view className, int applicationType) {
  // Type 0 takes the Group16 column and every other type Group32: TOpenDialog selects "Open" for 0
  // and "Explorer Open" for 1.
  const bool wide = applicationType != 0;
  struct Rule {
    const char* Class;
    const char* Set;
    const char* Group32;
    const char* Group16;
  };
  static constexpr Rule kRules[] = {
      {"TOpenDialog", "Dialog Strings", "Explorer Open", "Open"},
      {"TSaveDialog", "Dialog Strings", "Explorer Save", "Save"},
      {"TOpenPictureDialog", "Dialog Strings", "Open Picture", "Open Picture"},
      {"TSavePictureDialog", "Dialog Strings", "Save Picture", "Save Picture"},
      {"TPrintDialog", "Dialog Strings", "Print 32", "Print 16"},
      {"TPrinterSetupDialog", "Dialog Strings", "Printer 32", "Printer 16"},
      {"TVxPageSetupDialog", "Dialog Strings", "Page Setup", "Page Setup"},
      {"TColorDialog", "Dialog Strings", "Color", "Color"},
      {"TFontDialog", "Dialog Strings", "Font", "Font"},
      {"TFindDialog", "Dialog Strings", "Find", "Find"},
      {"TReplaceDialog", "Dialog Strings", "Replace", "Replace"},
      {"TDBNavigator", "System Strings", "DB Navigator", "DB Navigator"},
      {"TfcColorList", "1stClass Strings", "Standard Colors", "Standard Colors"},
      {"TfcColorCombo", "1stClass Strings", "Standard Colors", "Standard Colors"},
  };
  for (const auto& r : kRules) {
    if (!SameTextAscii(r.Class, className)) continue;
    // A set that isn't loaded is passed over silently.
    if (TIncludeStringFile* set = FindByName(r.Set)) set->Select(wide ? r.Group32 : r.Group16);
    return;
  }
}

void TIncludeStrings::AddSetStrings(const TIncludeStringFile& set, int applicationType, const TAddGroupString& add) {
  // Leaves before ReadLines, so a set without selections costs no file access and can't fail on a
  // missing file.
  if (set.Selected.empty()) return;
  for (const auto& line : set.ReadLines())
    if (TIncludeStringFile::AppliesTo(line.AppTypes, applicationType) && set.IsSelected(line.Group))
      add(line.Text, line.Group, set.Name);
}

}  // namespace pd
