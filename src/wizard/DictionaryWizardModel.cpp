/*
 * Holds the state of the dictionary wizard and decides, without any widgets, which pages appear
 * and when the user may go on. SetDirectory detects the project kind and passes it to Storage. For
 * each page BeforeNext first asks Complete, then runs that page's step, which prepares values for
 * later pages. Route selects the list returned by Pages and can change on the Source and
 * Dictionary pages, so the list must be read again after each step. ForExport builds a model with
 * a shorter route of its own.
 */
#include "wizard/DictionaryWizardModel.h"

#include <algorithm>
#include <filesystem>

#include "editor/FilePaths.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/Strings.h"
#include "scanning/ScanFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

constexpr int kFirstLanguageHelp = 10007;

// An empty directory means the current one, so back() has a character to read. "/home/app" becomes
// "/home/app/", ready for a file name to be appended.
std::string WithSeparator(std::string dir) {
  if (dir.empty()) dir = fs::current_path().string();
  if (dir.back() != '/') dir += '/';
  return dir;
}

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 characters in file names
// stay intact.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

}  // namespace

const std::vector<TKindButton> KindButtons = {
    {1, "&Delphi, 32-bit", false},        {0, "Delphi, &16-bit", false},       {2, "&C++Builder", false},
    {4, "&Visual Basic, 32-bit", false},  {6, "Visual Basic, 1&6-bit", false}, {5, "Visual &J++", false},
    {7, "J&Builder", false},              {10, "V&isual Café", false},         {3, "&Other Java", false},
    {9, "Java's &property files", false}, {8, "&HTML pages", true},            {-1, "&Unknown, please select", false},
};

// "messages_de_CH.properties" gives "messages". A name that begins with an underscore is not cut
// there, since nothing would be left of it.
std::string BundleBaseName(const std::string& fileName) {
  std::string base = RemoveFileExt(ExtractFileName(fileName));
  // A locale suffix is "_xx" or "_xx_YY" (and a variant after it).
  const std::size_t at = base.find('_');
  if (at != std::string::npos && at > 0) base = base.substr(0, at);
  return base;
}

// Runs in rounds: round n compares the nth project extension of every kind, so the first extension
// of a late kind wins over the second extension of an early one. Within a round kOrder decides.
// The search ends at the first match, or when no kind has an nth extension left. A directory that
// cannot be read simply gives no files.
TDetectedKind DetectApplicationKind(const std::string& directory) {
  static const int kOrder[] = {1, 0, 2, 4, 6, 5, 7, 3, 9};
  // The directory's file extensions once, lower-cased: sources come from Windows.
  std::vector<std::pair<std::string, std::string>> files;  // extension, file name
  std::error_code ec;
  for (fs::directory_iterator it(directory.empty() ? fs::path(".") : fs::path(directory), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    const std::size_t dot = name.rfind('.');
    // Skips names without an extension and those whose only dot comes first, such as ".project".
    if (dot == std::string::npos || dot == 0) continue;
    files.emplace_back(Lower(name.substr(dot + 1)), name);
  }
  // Sorting serves the binary search below and makes the result independent of the directory's own
  // order: among files with the same extension the first by name is taken.
  std::sort(files.begin(), files.end());
  TDetectedKind found;
  for (std::size_t n = 0;; ++n) {
    bool any = false;
    for (int kind : kOrder) {
      const std::vector<std::string> exts = SplitList(ApplicationKindOf(kind).ProjectExtensions);
      if (n >= exts.size()) continue;
      any = true;
      const std::string ext = Lower(exts[n]);
      // An empty name sorts before every other, so this finds the first file with the extension,
      // or the place where it would be.
      auto at = std::lower_bound(files.begin(), files.end(), std::make_pair(ext, std::string()));
      if (at == files.end() || at->first != ext) continue;
      found.Kind = kind;
      // A bundle consists of several files that differ in their locale suffix, so the project is
      // named after their common part.
      found.ProjectName = kind == 9 ? BundleBaseName(at->second) : RemoveFileExt(at->second);
      return found;
    }
    if (!any) return found;
  }
}

// Returns an empty string for a usable name. An empty name passes as well, because Complete
// already holds the Information page until there is one.
std::string ProjectNameProblem(const std::string& name) {
  // The cast matters where char is signed: UTF-8 bytes from 128 up would be negative there and
  // count as control characters.
  const bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
      name.find("..") != std::string::npos || control)
    return UiText("The project name is used as a file name: it cannot contain \"/\", \"\\\", \"..\" or control "
                  "characters.");
  return {};
}

// Uses the same storage type that SetKind falls back to while the kind is unknown.
TDictionaryWizardModel::TDictionaryWizardModel() { Storage.Setup(1); }

// ExportLanguages keeps the original column number of each language, because columns without a
// primary language are left out and positions no longer match. ExportSelected runs parallel to it
// and starts with nothing chosen.
TDictionaryWizardModel TDictionaryWizardModel::ForExport(const ProjectState& project,
                                                         const std::vector<TVxLanguage>& columns) {
  TDictionaryWizardModel m;
  m.ExportMode = true;
  m.Route = kRouteExport;
  m.Storage.ExportMode = true;
  m.Kind = project.ApplicationType;
  m.Storage.Setup(project.ApplicationType);
  // Column 0 is the native, which every copy takes; a native of a real language (English)
  // must not be offered as a translation to export.
  for (std::size_t i = 1; i < columns.size(); ++i)
    if (columns[i].PrimaryLanguage != 0) m.ExportLanguages.push_back({static_cast<int>(i), columns[i].Name});
  m.ExportSelected.assign(m.ExportLanguages.size(), false);
  if (!project.ProjectFileName.empty()) m.SourceDirectory = ExtractFileDir(project.ProjectFileName) + "/";
  return m;
}

// These names are also the keys compared in Complete and BeforeNext, so a renamed page must be
// changed in all three. The project route has no Languages page, as its languages already exist.
std::vector<std::string> TDictionaryWizardModel::Pages() const {
  if (Route == kRouteExport) return {"Export", "Dictionary", "Finish"};
  if (Route == kRouteProject) return {"Welcome", "Source", "Information", "Dictionary", "Finish"};
  return {"Welcome", "Source", "Information", "Dictionary", "Languages", "Finish"};
}

void TDictionaryWizardModel::SetDirectory(const std::string& directory) {
  SourceDirectory = directory;
  const TDetectedKind found = DetectApplicationKind(directory);
  ProjectName = found.ProjectName;
  SetKind(found.Kind);
}

// A negative kind is kept as it is, so Complete still holds the Source page, while Storage gets
// type 1 to have valid settings.
void TDictionaryWizardModel::SetKind(int kind) {
  Kind = kind;
  Storage.Setup(kind < 0 ? 1 : kind);
}

bool TDictionaryWizardModel::ShowsApplicationFile() const {
  return !ExportMode && Kind >= 0 && ApplicationKindOf(Kind).ShowApplicationFile;
}

// Selects the entry with primary language 0, the native one, in advance. Complete asks for two
// languages, so the user then has to add at least one.
void TDictionaryWizardModel::FillLanguages(const std::vector<const TVxLocale*>& systemLocales) {
  Languages = AvailableLanguages(systemLocales);
  for (std::size_t i = 0; i < Languages.Languages.size(); ++i)
    if (Languages.Languages[i].Language->PrimaryLanguage == 0) {
      AddSelected(Languages, false, static_cast<int>(i), kAddAtTop);
      break;
    }
}

// index is a position in ExportLanguages, not a column. "/work" and "German" give
// "/work/German.pdp"; an empty directory leaves the bare file name, which ExportNext later places
// in the current directory.
void TDictionaryWizardModel::ExportLanguageClicked(int index, const std::string& projectDirectory) {
  if (index < 0 || index >= static_cast<int>(ExportLanguages.size())) return;
  std::string dir = projectDirectory;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  ExportProject = dir + ExportLanguages[static_cast<std::size_t>(index)].Name + ".pdp";
}

// Pages without a condition of their own, such as Welcome and Finish, count as complete.
bool TDictionaryWizardModel::Complete(const std::string& page) const {
  if (page == "Source") return Kind >= 0;
  if (page == "Information") return !ProjectName.empty() && (!ShowsApplicationFile() || !ApplicationFile.empty());
  if (page == "Export")
    return !ExportProject.empty() && std::find(ExportSelected.begin(), ExportSelected.end(), true) != ExportSelected.end();
  if (page == "Dictionary") return Storage.Complete();
  if (page == "Languages") return Languages.Selected.size() >= 2;
  return true;
}

bool TDictionaryWizardModel::SourceNext() {
  Storage.Settings.DBDirectory = SourceDirectory;
  // Trailing slashes are removed, but a lone "/" is kept because the root would otherwise become
  // an empty path: "/data/app//" becomes "/data/app".
  while (Storage.Settings.DBDirectory.size() > 1 && Storage.Settings.DBDirectory.back() == '/')
    Storage.Settings.DBDirectory.pop_back();
  Storage.Settings.DBTranslationTable = "translat";
  Storage.Settings.DBLanguageTable = "language";
  Storage.Settings.DBLocaleTable = "locale";
  if (Kind >= 0 && ApplicationKindOf(Kind).ShowApplicationFile && !ProjectName.empty())
    ApplicationFile = ProjectName + ".exe";
  else
    ApplicationFile.clear();
  // The languages of a bundle project come from its files.
  Route = Kind == 9 ? kRouteProject : kRouteNew;
  return true;
}

// The name is checked before any path is built from it. An existing project or map file needs a
// confirmation, and every answer but Yes keeps the user on the page with the storage settings
// unchanged.
bool TDictionaryWizardModel::InformationNext(TUserInterface& ui) {
  if (const std::string problem = ProjectNameProblem(ProjectName); !problem.empty()) {
    ui.MessageDlg(TranslateText(problem), mtError, mbOK, 0);
    return false;
  }
  SourceDirectory = WithSeparator(SourceDirectory);
  const std::string project = ProjectFileName();
  std::error_code ec;
  const std::string map = RemoveFileExt(project) + ".pdm";
  const bool exists = fs::exists(project, ec) || fs::exists(map, ec);
  if (exists && ui.MessageDlg(FormatText(UiText("The project %s already exists.\r\nDo you want to replace it?"),
                                         {fs::exists(project, ec) ? project : map}),
                              mtWarning, mbYes | mbNo, 0) != mrYes)
    return false;
  Storage.PresetFromName(SourceDirectory, ProjectName);
  ExportProject = SourceDirectory + ProjectName + ".pdp";
  return true;
}

// Splits the typed path and rebuilds it with the project extension: "out/German.txt" gives the
// directory "out/", the name "German" and the file "out/German.pdp". A path without a slash goes
// to the current directory.
bool TDictionaryWizardModel::ExportNext() {
  std::string dir = ExtractFileDir(ExportProject);
  if (dir.empty() || ExportProject.find('/') == std::string::npos) dir = fs::current_path().string();
  dir = WithSeparator(dir);
  const std::string name = RemoveFileExt(ExtractFileName(ExportProject));
  SourceDirectory = dir;
  ProjectName = name;
  Storage.PresetFromName(dir, name);
  ExportProject = dir + name + ".pdp";
  return true;
}

bool TDictionaryWizardModel::LanguagesNext(TUserInterface& ui) {
  if (Languages.Selected.empty()) return false;
  const TVxLanguage& first = *Languages.Selected.front().Language;
  // 0 is the native entry and 9 the primary language number of English; both are accepted without
  // a question.
  if (first.PrimaryLanguage == 0 || first.PrimaryLanguage == 9) return true;
  const int answer = ui.MessageDlg(
      FormatText("The first language should be either a Native Language or English.\r\nIf it is not you can not use "
                 "the multilingual common dialogs and\r\nPhrasedesk can not add any include strings to the "
                 "project.\r\nAre you sure that you want to use %s as the native language?",
                 {Languages.Selected.front().Text}),
      mtConfirmation, mbYes | mbNo | mbHelp, kFirstLanguageHelp);
  return answer == mrYes;
}

bool TDictionaryWizardModel::BeforeNext(const std::string& page, TUserInterface& ui) {
  if (!Complete(page)) return false;
  if (page == "Source") return SourceNext();
  if (page == "Information") return InformationNext(ui);
  if (page == "Export") return ExportNext();
  if (page == "Languages") return LanguagesNext(ui);
  if (page == "Dictionary") {
    bool useExisting = false;
    if (!Storage.BeforeNext(ui, useExisting)) return false;
    // An existing dictionary or a bundle already has its languages, so the Languages page is
    // skipped. An export keeps its own route.
    if (!ExportMode) Route = useExisting || Kind == 9 ? kRouteProject : kRouteNew;
    return true;
  }
  return true;
}

// The distributed case is tested before the context case, because both can hold and it asks for
// the later version. An empty result means there is nothing to tell the user.
std::string TDictionaryWizardModel::FinishNote() const {
  const TStorageFormat& f = Storage.Settings.Format;
  const bool context = f.Format != 0;
  const bool distributed = f.FileType == 1;
  const int kind = ExportMode ? Storage.ApplicationType() : Kind;
  switch (kind) {
    case 3:
    case 7:
      if (distributed) return UiText("In order to use the dictionary you have to use GLOTTAFORM Java Edition 2.0.2 or later.");
      if (context) return UiText("In order to use the dictionary you have to use GLOTTAFORM Java Edition 2.0 or later.");
      return {};
    case 4:
    case 6:
      return context ? UiText("In order to use the dictionary you have to use GLOTTAFORM VB Edition 4.1 or later.") : "";
    case 5:
      if (distributed) return UiText("In order to use the dictionary you have to use GLOTTAFORM WFC Edition 1.0.2 or later.");
      if (context) return UiText("In order to use the dictionary you have to use GLOTTAFORM WFC Edition 1.0 or later.");
      return {};
    default:
      // Kinds 3 to 7 have returned above, so this range leaves 0, 1 and 2.
      if (kind >= 0 && kind <= 7 && context)
        return UiText("In order to use the dictionary you have to use GLOTTAFORM VCL Edition 4.1.5 or later.");
      return {};
  }
}

// Joining paths with / would drop the directory if the name were absolute; InformationNext calls
// this only after ProjectNameProblem has ruled out slashes.
std::string TDictionaryWizardModel::ProjectFileName() const {
  return (fs::path(WithSeparator(SourceDirectory)) / (ProjectName + ".pdp")).string();
}

// Copies just the TVxLanguage part of each entry, so the result stays valid without the entries it
// came from.
std::vector<TVxLanguage> TDictionaryWizardModel::SelectedLanguages() const {
  std::vector<TVxLanguage> out;
  for (const TLanguageEntry& e : Languages.Selected) out.push_back(static_cast<const TVxLanguage&>(*e.Language));
  return out;
}

// Turns the selection back into column numbers: columns 1 and 3 with only the second one selected
// give {3}. Both sizes are tested because the two vectors are separate.
std::vector<int> TDictionaryWizardModel::ExportColumns() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < ExportLanguages.size() && i < ExportSelected.size(); ++i)
    if (ExportSelected[i]) out.push_back(ExportLanguages[i].Column);
  return out;
}

}  // namespace pd
