#pragma once
// The dictionary wizard without its window: the routes New, Project and Export, what each
// page holds, when a page is complete, the checks of Next (questions through
// TUserInterface) and the results New and Export take. The pages only show these values.
#include <string>
#include <vector>

#include "locales/LanguageLists.h"
#include "wizard/StoragePage.h"

namespace pd {

class TUserInterface;

inline constexpr const char* kRouteNew = "New";
inline constexpr const char* kRouteProject = "Project";
inline constexpr const char* kRouteExport = "Export";

// The application kinds of the Source page in their order, with the hidden HTML pages and
// "Unknown" (-1) last.
struct TKindButton {
  int Kind;
  const char* Caption;
  bool Hidden;
};
extern const std::vector<TKindButton> KindButtons;

// The kind found in a directory and the name of the file that showed it ("Unknown" and
// -1 when none). Extensions are compared without regard to case; the first extensions
// of all kinds come before any second one.
struct TDetectedKind {
  int Kind = -1;
  std::string ProjectName = "Unknown";
};
TDetectedKind DetectApplicationKind(const std::string& directory);

// The bundle name of a resource bundle file: "Messages_de_AT.properties" → "Messages".
std::string BundleBaseName(const std::string& fileName);

// Why a project name cannot be a file name in the source directory; empty when it can.
std::string ProjectNameProblem(const std::string& name);

// One entry of the Export page's list: a column of the open dictionary.
struct TExportLanguage {
  int Column;
  std::string Name;
};

class TDictionaryWizardModel {
 public:
  // New-project mode.
  TDictionaryWizardModel();
  // Export mode over the open project: its kind, its directory and name, the columns
  // whose primary language is not 0.
  static TDictionaryWizardModel ForExport(const ProjectState& project, const std::vector<TVxLanguage>& columns);

  bool ExportMode = false;
  std::string Route = kRouteNew;

  // Source page.
  int Kind = -1;  // -1: "Unknown, please select"
  std::string SourceDirectory;  // as shown; with a trailing separator once Information is left
  // Information page.
  std::string ProjectName, ApplicationFile, Description, Author, Company;
  // Dictionary page.
  TStoragePage Storage;
  // Languages page: the Languages dialog's lists, the native language first.
  TLanguageLists Languages;
  // Export page.
  std::vector<TExportLanguage> ExportLanguages;
  std::vector<bool> ExportSelected;
  std::string ExportProject;
  bool TranslateOnly = false;

  // The route's pages.
  std::vector<std::string> Pages() const;

  // A directory chosen on the Source page: the kind is detected and the name taken.
  void SetDirectory(const std::string& directory);
  // A kind's button: the Dictionary page is set up for it.
  void SetKind(int kind);
  bool ShowsApplicationFile() const;
  // The lists of the Languages page, with the native language selected at the top.
  void FillLanguages(const std::vector<const TVxLocale*>& systemLocales);
  // An export entry clicked: the export project is named after it.
  void ExportLanguageClicked(int index, const std::string& projectDirectory);

  bool Complete(const std::string& page) const;
  // What Next does on a page; false keeps the wizard there.
  bool BeforeNext(const std::string& page, TUserInterface& ui);

  // The note of the Finish page; empty when none.
  std::string FinishNote() const;

  // The project file a new project gets: <source directory>/<name>.pdp.
  std::string ProjectFileName() const;
  // The selected languages in order, the first the native one.
  std::vector<TVxLanguage> SelectedLanguages() const;
  // The chosen columns of an export, in column order.
  std::vector<int> ExportColumns() const;

 private:
  bool SourceNext();
  bool InformationNext(TUserInterface& ui);
  bool ExportNext();
  bool LanguagesNext(TUserInterface& ui);
};

}  // namespace pd
