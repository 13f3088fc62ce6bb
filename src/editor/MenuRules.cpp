/*
 * Turns a project state into menu flags and a window caption. Each rule function begins with the
 * defaults of its result struct and overwrites those that depend on the state. Nothing is kept
 * between calls, so a caller has to ask again once the state changes.
 */
#include "editor/MenuRules.h"

#include "editor/RealFileName.h"
#include "model/Translate.h"
#include "platform/Strings.h"

namespace pd {

TFileMenuRules FileMenuRules(const ProjectState& s) {
  TFileMenuRules r;
  const bool writable = s.Opened && !s.ReadOnly();
  r.Save = r.SaveAs = r.Import = writable;
  r.Close = r.Export = r.SendTo = r.Print = s.Opened;
  // With a project open exactly one of the two directions is offered, chosen by Deployed; with
  // none open both stay off.
  r.SendToTranslator = s.Opened && !s.Deployed;
  r.SendToDeveloper = s.Opened && s.Deployed;
  return r;
}

TProjectMenuRules ProjectMenuRules(const ProjectState& s, const std::string& serverUser) {
  TProjectMenuRules r;
  r.ProjectItemsVisible = s.Mode == pmProject;
  const bool editable = !s.Deployed;
  r.UpdateEnabled = r.IncludeEnabled = r.ExcludeEnabled = r.RemoveUnusedEnabled = editable;
  r.ScanFilesEnabled = r.LanguagesEnabled = editable;
  const bool glossary = s.Mode == pmGlossary;
  r.TranslateEnabled = s.Opened && !s.ReadOnly();
  r.ScanFilesVisible = r.TranslateVisible = r.TestsVisible = r.SeparatorsVisible = !glossary;
  r.EditFontVisible = r.OptionsVisible = !glossary;
  r.LocalesVisible = glossary || (s.ApplicationType != 3 && s.ApplicationType != 9);
  // The test for an empty serverUser keeps a missing logon from matching an empty
  // DictionaryAccessUser.
  r.AccessRightsVisible = s.DictionaryType == dtBdeTables || s.DictionaryType == dtOdbcTables ||
                          (s.DictionaryType == dtServer && !serverUser.empty() && s.DictionaryAccessUser == serverUser);
  return r;
}

std::string ApplicationTitle() { return FormatText("Phrasedesk %d", {4}); }

std::string WindowTitle(const ProjectState& s, const std::string& applicationTitle, const std::string& glossaryName) {
  if (!s.Opened) return applicationTitle;
  if (s.Mode == pmGlossary) return FormatText("%0:s - %1:s", {applicationTitle, glossaryName});
  // An open project without a file name falls through to the plain application title.
  if (!s.ProjectFileName.empty())
    return FormatText("%0:s - %1:s", {applicationTitle, RealFileName(s.ProjectFileName)});
  return applicationTitle;
}

}  // namespace pd
