#pragma once
// The enable and visibility rules of the File and Project menus and the window title, as
// functions of the project state, so that they are testable without a window.
#include <string>

#include "editor/ProjectState.h"

namespace pd {

struct TFileMenuRules {
  bool New = true, Open = true, Reopen = true, Glossary = true;
  bool Save = false, SaveAs = false, Import = false;
  bool Close = false, Export = false, SendTo = false, Print = false;
  bool SendToTranslator = false, SendToDeveloper = false;
};
TFileMenuRules FileMenuRules(const ProjectState& state);

struct TProjectMenuRules {
  // Visible
  bool ProjectItemsVisible = false;  // Update, Include, Exclude, Remove Unused, their separator, Check, Dictionary Type
  bool TranslateEnabled = false;  // writes cells: not into a read-only document
  bool ScanFilesVisible = true, TranslateVisible = true, TestsVisible = true, EditFontVisible = true,
       OptionsVisible = true, SeparatorsVisible = true;
  bool LocalesVisible = false, AccessRightsVisible = false;
  // Enabled
  bool UpdateEnabled = true, IncludeEnabled = true, ExcludeEnabled = true, RemoveUnusedEnabled = true,
       ScanFilesEnabled = true, LanguagesEnabled = true;
};
// serverUser: the user of the current server logon, empty without one (for Access Rights).
TProjectMenuRules ProjectMenuRules(const ProjectState& state, const std::string& serverUser);

// Nothing open: the application title; else "%0:s - %1:s" with the glossary's name (mode
// 2) or the project file name as it is spelled on disk.
std::string WindowTitle(const ProjectState& state, const std::string& applicationTitle,
                        const std::string& glossaryName);

// "Phrasedesk 4".
std::string ApplicationTitle();

}  // namespace pd
