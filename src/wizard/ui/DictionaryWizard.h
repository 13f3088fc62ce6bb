#pragma once
// The dictionary wizard: File > New (routes New and Project) and the export route, thin
// pages over TDictionaryWizardModel on the shared wizard frame.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/ui/VxWizard.h"
#include "model/Locale.h"
#include "wizard/DictionaryWizardModel.h"

class QButtonGroup;
class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace pd {

struct TFileDialogOptions;
class TLanguagesDialog;
class TStorageFrame;
class TUserInterface;

struct TDictionaryWizardSetup {
  TUserInterface* Ui = nullptr;  // null: the program's
  bool ExportMode = false;
  // Export mode: the open project and its columns.
  ProjectState Project;
  std::vector<TVxLanguage> Columns;
  // New: where detection starts, and the system locale table for the Languages page.
  std::string Directory;
  std::vector<TVxLocale> SystemLocales;
  std::vector<std::string> ServerAddresses;
  // The save dialogs of the browse buttons (tests put their own); empty: the desktop's.
  std::function<std::optional<std::string>(const TFileDialogOptions&)> SaveDialog;
  std::function<bool(const std::string& address, std::vector<std::string>& names)> ListServer;
};

class TDictionaryWizard : public QDialog {
  Q_OBJECT
 public:
  explicit TDictionaryWizard(TDictionaryWizardSetup setup, QWidget* parent = nullptr);
  ~TDictionaryWizard() override;

  const TDictionaryWizardModel& Model() const { return model_; }
  TDictionaryWizardModel& Model() { return model_; }
  TVxWizard& Wizard() { return *wizard_; }
  QPushButton* NextButton() const { return next_; }
  QPushButton* BackButton() const { return back_; }
  TStorageFrame* Storage() const { return storage_; }
  QLineEdit* DirectoryEdit() const { return directory_; }
  QTreeView* DirectoryTree() const { return tree_; }
  QButtonGroup* KindGroup() const { return kindGroup_; }
  QLineEdit* ProjectNameEdit() const { return projectName_; }
  QLineEdit* ApplicationFileEdit() const { return applicationFile_; }
  TLanguagesDialog* Languages() const { return languages_; }
  QListWidget* ExportLanguages() const { return exportLanguages_; }
  QLineEdit* ExportProject() const { return exportProject_; }
  QLabel* FinishNote() const { return finishNote_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* AddPage(const char* name, const char* caption);
  void BuildWelcome();
  void BuildSource();
  void BuildInformation();
  void BuildExport();
  void BuildLanguages();
  void BuildFinish();
  void DirectoryChanged(const QString& text);
  void ShowKind();
  void ShowInformation();
  void ReadPage();
  void PageChange(const std::string& page);
  void Validate(const std::string& page, bool& valid);
  void BeforeNext(const std::string& page, bool& allow);
  TUserInterface& Ui() const;

  TDictionaryWizardSetup setup_;
  TDictionaryWizardModel model_;
  TVxWizard* wizard_;
  QStackedWidget* notebook_;
  QPushButton *next_, *back_;
  // Source
  QLineEdit* directory_;
  QTreeView* tree_;
  QFileSystemModel* fileSystem_;
  QButtonGroup* kindGroup_;
  // Information
  QLineEdit *projectName_, *applicationFile_, *description_, *author_, *company_;
  QLabel* applicationFileLabel_;
  // Export
  QListWidget* exportLanguages_ = nullptr;
  QCheckBox* translateOnly_ = nullptr;
  QLineEdit* exportProject_ = nullptr;
  // Dictionary, Languages, Finish
  TStorageFrame* storage_;
  TLanguagesDialog* languages_ = nullptr;
  QLabel *finishText_, *finishNote_;
  bool showing_ = false;
};

}  // namespace pd
