#pragma once
// File > Import...: the page "Source" chooses the dictionary to read (a storage kind or an
// exchange file), the page "Properties" the languages to take and how existing cells are
// treated. The source is read when "Properties" is entered; the merge runs after OK.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/DictionaryContent.h"
#include "exchange/ImportMerge.h"
#include "exchange/ImportSource.h"
#include "exchange/ui/VxWizard.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace pd {

struct TFileDialogOptions;
class TUserInterface;

struct TImportWizardSetup {
  std::vector<std::string> ServerAddresses;
  // Without the database engine the desktop and BDE pages are disabled, without ODBC the
  // ODBC page.
  bool DatabaseEngine = false;
  bool Odbc = false;
  std::vector<std::string> Aliases, DataSources;
  TUserInterface* Ui = nullptr;
  std::function<std::optional<std::string>(const TFileDialogOptions&)> OpenDialog;
  // The dictionaries of a server; false on any failure.
  std::function<bool(const std::string& address, std::vector<std::string>& names)> ListServerDictionaries;
  // The tables of an alias (kind ikBdeTables) or data source (ikOdbcTables); false when
  // the login was cancelled.
  std::function<bool(int kind, const std::string& name, std::vector<std::string>& tables)> ListTables;
};

class TImportWizard : public QDialog {
  Q_OBJECT

 public:
  explicit TImportWizard(TImportWizardSetup setup, QWidget* parent = nullptr);

  TVxWizard& Wizard() { return *wizard_; }
  exchange::TImportSource Source() const;
  exchange::TImportOptions Options() const;
  // What the page "Properties" read.
  TDictionaryContent& SourceContent() { return content_; }
  const exchange::TExchangeReport& ReadReport() const { return report_; }

  QComboBox* SelectCombo() const { return select_; }
  QStackedWidget* TypeNotebook() const { return types_; }
  QListWidget* Languages() const { return languages_; }
  QButtonGroup* OverwriteRadio() const { return overwrite_; }
  QCheckBox* AddTranslationsCheck() const { return addRows_; }
  QPushButton* NextButton() const { return next_; }
  // The file or table field of a kind's page by component name ("GFDFile", ...).
  QLineEdit* Field(const char* name) const;

 private:
  QWidget* AddPage(const char* name, const char* caption);
  QLineEdit* FileRow(QWidget* page, QFormLayout* form, const char* name, const char* label,
                     std::function<void(QLineEdit*)> browse);
  void Browse(QLineEdit* edit, const char* title, const std::string& filter, const char* extension);
  void ConnectServer();
  void ListTablesOf(int kind);
  bool SourceValid() const;
  void ReadSource();

  TImportWizardSetup setup_;
  TVxWizard* wizard_ = nullptr;
  QStackedWidget* notebook_ = nullptr;
  QComboBox* select_ = nullptr;
  QStackedWidget* types_ = nullptr;
  QComboBox* gdsAddress_ = nullptr;
  QComboBox* gdsDictionary_ = nullptr;
  QPushButton* gdsConnect_ = nullptr;
  QComboBox* bdeAlias_ = nullptr;
  QComboBox* bdeLanguage_ = nullptr;
  QComboBox* bdeTranslation_ = nullptr;
  QComboBox* odbcSource_ = nullptr;
  QComboBox* odbcLanguage_ = nullptr;
  QComboBox* odbcTranslation_ = nullptr;
  QListWidget* languages_ = nullptr;
  QButtonGroup* overwrite_ = nullptr;
  QCheckBox* addRows_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* back_ = nullptr;
  TDictionaryContent content_;
  exchange::TExchangeReport report_;
};

}  // namespace pd
