#pragma once
// Send To > Translator...: five pages that choose the languages, name the package, add
// files and write the ".gfp" package (or, with the program itself, the installer).
#include <QDialog>
#include <string>
#include <vector>

#include "editor/ProjectState.h"
#include "exchange/ui/VxWizard.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace pd {

class TUserInterface;

struct TExchangeWizardSetup {
  ProjectState State;                  // the open project
  std::vector<std::string> Languages;  // English names of the languages but the native one
  std::vector<std::string> CustomFiles;
  std::string ProgramDirectory;        // where the tool's own files are
  TUserInterface* Ui = nullptr;
  // The save and open dialogs (tests put their own); nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& initial)> ChoosePackageFile, ChooseIncludeFile;
};

class TExchangeWizard : public QDialog {
  Q_OBJECT

 public:
  explicit TExchangeWizard(TExchangeWizardSetup setup, QWidget* parent = nullptr);

  TVxWizard& Wizard() { return *wizard_; }
  QListWidget* LanguageList() const { return languages_; }
  QLineEdit* PackageName() const { return packageName_; }
  QLineEdit* SetupFile() const { return setupFile_; }
  QCheckBox* IncludeLM() const { return includeLM_; }
  QCheckBox* Untranslated() const { return untranslated_; }
  QListWidget* IncludedFiles() const { return included_; }
  QPushButton* NextButton() const { return next_; }
  QPushButton* BackButton() const { return back_; }
  // The message of a finished run.
  const std::string& Result() const { return result_; }

 private:
  QWidget* AddPage(const char* name, const char* caption);
  void EnterIncludedFiles();
  void EnterPackageFile();
  void SetupFileChanged();
  void ShowDescription();
  void Finish();
  std::vector<std::string> ToolFiles() const;
  std::vector<std::string> SelectedLanguages() const;

  TExchangeWizardSetup setup_;
  TVxWizard* wizard_;
  QStackedWidget* notebook_;
  QListWidget* languages_;
  QCheckBox* untranslated_;
  QLineEdit *packageName_, *description_, *author_, *setupFile_;
  QCheckBox *includeExe_, *includeLM_, *includeManual_, *glossaries_;
  QListWidget* included_;
  QPushButton *add_, *remove_, *next_, *back_;
  QLabel *fileDescription_, *prompt_, *separateFiles_;
  QProgressBar* progress_;
  std::string result_;
};

// Files of the package list that the user may take out again.
std::string IncludedFileDescription(const std::string& fileName);

}  // namespace pd
