#pragma once
// The storage page: the list "&Dictionary:" of the seven kinds with a sub-page each and
// the detailed settings below them. The same frame serves the dictionary wizard, its export
// mode and the Dictionary Type dialog; the values live in a TStoragePage.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "wizard/StoragePage.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace pd {

struct TFileDialogOptions;
class TUserInterface;

class TStorageFrame : public QWidget {
  Q_OBJECT
 public:
  TStorageFrame(TStoragePage& page, TUserInterface& ui, QWidget* parent = nullptr);

  // The file dialogs of the browse buttons (tests put their own); empty: the desktop's.
  std::function<std::optional<std::string>(const TFileDialogOptions&)> SaveDialog;
  // "&Connect": the dictionaries of the server at the address; false when the login failed.
  std::function<bool(const std::string& address, std::vector<std::string>& names)> ListServer;
  // The tables of an alias or a data source (after a login); false when cancelled.
  std::function<bool(const std::string& alias, std::vector<std::string>& tables)> ListAliasTables;
  std::function<bool(const std::string& dataSource, std::vector<std::string>& tables)> ListDataSourceTables;
  // Anything on the page changed: the owner validates again.
  std::function<void()> OnChange;

  // The page's values into the controls (after a setup or preset), and back.
  void Show();
  void Read();

  QListWidget* KindList() const { return kinds_; }
  QStackedWidget* SubPages() const { return pages_; }
  QWidget* SubPage(TDictionaryType type) const;
  QCheckBox* DetailsCheck() const { return details_; }
  QPushButton* ConnectButton() const { return connect_; }
  // Export mode hides what the export takes from the open project.
  void SetExportMode(bool exportMode);

 private:
  void Build();
  QWidget* BuildBinary();
  QWidget* BuildText();
  QWidget* BuildServer();
  QWidget* BuildDesktop();
  QWidget* BuildBde();
  QWidget* BuildOdbc();
  QWidget* BuildDetails();
  void KindChanged();
  void Changed();
  void ConnectClick();
  void AliasChanged();
  void DataSourceChanged();
  void FieldWidthEdited(const QString& text);
  void Browse(QLineEdit* edit, const char* title, const char* filter, const char* ext);

  TStoragePage& page_;
  TUserInterface& ui_;
  bool showing_ = false;
  QListWidget* kinds_;
  QLabel* missing_;
  QStackedWidget* pages_;
  // Binary file
  QLineEdit* gfdFile_;
  // Text files
  QLineEdit *textLanguage_, *textTranslation_, *textLocale_;
  QLabel* textLocaleLabel_;
  QPushButton* textLocaleButton_;
  QGroupBox* textCharsetBox_;
  QRadioButton* textCharset_[3];
  // Server
  QComboBox *gdsAddress_, *gdsName_;
  QPushButton* connect_;
  // Desktop tables
  QLineEdit *dbDirectory_, *dbLanguage_, *dbTranslation_, *dbLocale_, *dbFieldWidth_, *dbPassword_;
  QLabel *dbLocaleLabel_, *dbPasswordLabel_;
  QGroupBox *dbTypeBox_, *dbWidthBox_;
  QRadioButton *paradox_, *dbase_;
  // BDE tables
  QComboBox *bdeAlias_, *bdeLanguage_, *bdeTranslation_, *bdeLocale_;
  QLineEdit *bdeGrant_, *bdeFieldWidth_;
  QLabel* bdeLocaleLabel_;
  QGroupBox* bdeWidthBox_;
  // ODBC tables
  QComboBox *odbcSource_, *odbcLanguage_, *odbcTranslation_, *odbcLocale_;
  QLineEdit *odbcGrant_, *odbcFieldWidth_;
  QLabel* odbcLocaleLabel_;
  QGroupBox* odbcWidthBox_;
  // Detailed settings
  QCheckBox* details_;
  QWidget* detailsBox_;
  QGroupBox *formatBox_, *byteOrderBox_, *charsetBox_, *fileTypeBox_, *layoutBox_;
  QButtonGroup *format_, *byteOrder_, *charset_, *fileType_, *layout_;
  QComboBox* version_;
  QLabel* versionLabel_;
  QPushButton* default_;
};

}  // namespace pd
