/*
 * Edits where a custom glossary is stored: local files, a server, ODBC tables or BDE tables, with
 * one stacked page for each. The constructor fills the widgets from a copy of the caller's
 * settings, and Settings() later lays the widget values over that copy. Edit() runs the whole
 * round and changes the caller's settings only after OK. Picking a data source or an alias lists
 * its tables and refills the three table boxes of that page. In save mode accept() also corrects
 * the width; outside it the browse buttons create a chosen file that does not exist yet.
 */
#include "glossary/ui/CustomGlossaryDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "locales/SystemLocaleTable.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramPaths.h"
#include "platform/ui/FileDialogs.h"
#include "storage/Aliases.h"
#include "storage/DatabaseLogin.h"
#include "storage/OdbcLibrary.h"

namespace pd {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Starts disabled; the constructor or FillTables() opens the box. A null hint sets no tooltip.
QComboBox* TableBox(QWidget* parent, const char* name, const char* hint) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setEnabled(false);
  if (hint) box->setToolTip(Tr(hint));
  return box;
}

QLineEdit* WidthEdit(QWidget* parent, const char* name, int width, const char* hint) {
  auto* edit = new QLineEdit(QString::number(width), parent);
  edit->setObjectName(name);
  if (hint) edit->setToolTip(Tr(hint));
  return edit;
}

// The width typed, 64 at least: a smaller one or no number is said and replaced by 64.
int CheckedWidth(QLineEdit* edit) {
  // "10" parses but is below 64 and "abc" does not parse, so both reach the last message and the
  // edit is rewritten to 64.
  bool ok = false;
  const int width = edit->text().trimmed().toInt(&ok);
  if (ok && width >= kMinGlossaryWidth && width <= gfmMaxWidth) return width;
  // The edit is rewritten as well as the value returned, because accept() ignores the result and
  // Settings() reads the edit later.
  if (ok && width > gfmMaxWidth) {
    MessageFormat(UiText("Translation field width must be at most %d"), {gfmMaxWidth}, mtError, mbOK);
    edit->setText(QString::number(gfmMaxWidth));
    return gfmMaxWidth;
  }
  MessageFormat(UiText("Translation field width must be at least %d"), {kMinGlossaryWidth}, mtError, mbOK);
  edit->setText(QString::number(kMinGlossaryWidth));
  return kMinGlossaryWidth;
}

}  // namespace

// Adds the pages in the order local, server, ODBC, BDE. The item data of type_ is used directly as
// a page index, so this order has to match the values of the gt constants.
TCustomGlossaryDialog::TCustomGlossaryDialog(const TCustomGlossarySettings& settings, bool saveMode, QWidget* parent)
    : TBaseDialog("Custom Glossary", 190, parent), settings_(settings), saveMode_(saveMode) {
  setObjectName("CustomGlossaryDialog");
  auto* top = new QFormLayout;
  type_ = new QComboBox(this);
  type_->setObjectName("TypeCombo");
  type_->setToolTip(Tr("Select the glossary type"));
  top->addRow(Tr("&Glossary Type:"), type_);
  Content()->addLayout(top);
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("Pages");
  Content()->addWidget(pages_);

  // Local files.
  auto* local = new QWidget(pages_);
  local->setObjectName("LocalPage");
  auto* lf = new QFormLayout(local);
  // edit refers to the member pointer, so the call itself sets glossaryFile_ or localeFile_. The
  // button is returned with the row because its click is connected outside.
  auto fileRow = [&](QLineEdit*& edit, const char* name, const std::string& value, const char* hint,
                     const char* browseName, const char* browseHint) {
    auto* row = new QHBoxLayout;
    edit = new QLineEdit(Q(value), local);
    edit->setObjectName(name);
    edit->setToolTip(Tr(hint));
    edit->setMinimumWidth(320);
    auto* browse = new QPushButton(Tr("&..."), local);
    browse->setObjectName(browseName);
    browse->setToolTip(Tr(browseHint));
    browse->setMaximumWidth(32);
    row->addWidget(edit);
    row->addWidget(browse);
    return std::pair{row, browse};
  };
  auto [gRow, gBrowse] = fileRow(glossaryFile_, "GlossaryFileEdit", settings.GlossaryFileName,
                                 "The glossary file. To change the file, type or browse a new value",
                                 "GlossaryFileButton", "Browse a new glossary file");
  auto [lRow, lBrowse] = fileRow(localeFile_, "LocaleFileEdit", settings.LocaleFileName,
                                 "The locale file. To change the file, type or browse a new value", "LocaleFileButton",
                                 "Browse a new locale file");
  connect(gBrowse, &QPushButton::clicked, this, &TCustomGlossaryDialog::BrowseGlossary);
  connect(lBrowse, &QPushButton::clicked, this, &TCustomGlossaryDialog::BrowseLocale);
  // The labels of a field with a button beside it name the edit as their buddy.
  auto* gLabel = new QLabel(Tr("&Glossary file:"), local);
  gLabel->setBuddy(glossaryFile_);
  auto* lLabel = new QLabel(Tr("&Locale file:"), local);
  lLabel->setBuddy(localeFile_);
  lf->addRow(gLabel, gRow);
  lf->addRow(lLabel, lRow);
  localWidth_ = WidthEdit(local, "LocalWidthEdit", settings.LocalWidth,
                          "The maximum string width that the glossary file can hold");
  lf->addRow(Tr("&Maximum string width:"), localWidth_);
  unicode_ = new QCheckBox(Tr("&Unicode"), local);
  unicode_->setObjectName("UnicodeCheck");
  unicode_->hide();
  lf->addRow(unicode_);
  pages_->addWidget(local);

  // The server glossary has no fields.
  auto* server = new QWidget(pages_);
  server->setObjectName("ServerPage");
  pages_->addWidget(server);

  // ODBC tables.
  auto* odbc = new QWidget(pages_);
  odbc->setObjectName("OdbcPage");
  auto* of = new QFormLayout(odbc);
  dataSource_ = new QComboBox(odbc);
  dataSource_->setObjectName("DataSourceCombo");
  dataSource_->setToolTip(Tr("Select the database name"));
  // The empty first item stands for no source chosen; accept() refuses it for the ODBC type.
  dataSource_->addItem(QString());
  for (const std::string& name : ListDataSources()) dataSource_->addItem(Q(name));
  // On a box that is not editable, setCurrentText() selects only a text already listed. A stored
  // source missing from the list, say "Sales", would leave the empty item current and be lost on
  // OK, so it is added first.
  dataSource_->setCurrentText(Q(settings.Odbc.Database));
  if (dataSource_->currentText() != Q(settings.Odbc.Database)) {
    dataSource_->addItem(Q(settings.Odbc.Database));
    dataSource_->setCurrentText(Q(settings.Odbc.Database));
  }
  odbcTranslation_ = TableBox(odbc, "OdbcTranslationCombo", nullptr);
  odbcLanguage_ = TableBox(odbc, "OdbcLanguageCombo", nullptr);
  odbcLocale_ = TableBox(odbc, "OdbcLocaleCombo", nullptr);
  odbcTranslation_->setEditText(Q(settings.Odbc.TranslationTable));
  odbcLanguage_->setEditText(Q(settings.Odbc.LanguageTable));
  odbcLocale_->setEditText(Q(settings.Odbc.LocaleTable));
  of->addRow(Tr("&Data source:"), dataSource_);
  of->addRow(Tr("&Translation table:"), odbcTranslation_);
  of->addRow(Tr("&Language table:"), odbcLanguage_);
  of->addRow(Tr("&Locale table:"), odbcLocale_);
  odbcWidth_ = WidthEdit(odbc, "OdbcWidthEdit", settings.Odbc.Width, nullptr);
  of->addRow(Tr("&Maximum string width:"), odbcWidth_);
  // activated comes from a choice by the user, not from the calls that set the stored name, so
  // opening the dialog lists no tables.
  connect(dataSource_, &QComboBox::activated, this, &TCustomGlossaryDialog::DataSourceChosen);
  pages_->addWidget(odbc);

  // Tables of an alias, desktop tables without one.
  auto* bde = new QWidget(pages_);
  bde->setObjectName("BdePage");
  auto* bf = new QFormLayout(bde);
  alias_ = new QComboBox(bde);
  alias_->setObjectName("AliasCombo");
  alias_->setEditable(true);
  alias_->setToolTip(Tr("Select the database name. If it is empty, a locale Paradox tables are used."));
  std::vector<std::string> aliases;
  // A failed listing is passed over without a message, since the box is editable and an alias can
  // still be typed.
  try {
    ListAliases(aliases, 3);
  } catch (const EVxError&) {
  }
  std::sort(aliases.begin(), aliases.end());
  alias_->addItem(QString());
  for (const auto& a : aliases) alias_->addItem(Q(a));
  alias_->setEditText(Q(settings.Bde.Database));
  bdeTranslation_ = TableBox(bde, "BdeTranslationCombo", "Type or select the translation table name");
  bdeLanguage_ = TableBox(bde, "BdeLanguageCombo", "Type or select the language table name");
  bdeLocale_ = TableBox(bde, "BdeLocaleCombo", "Type or select the locale table name");
  bdeTranslation_->setEditText(Q(settings.Bde.TranslationTable));
  bdeLanguage_->setEditText(Q(settings.Bde.LanguageTable));
  bdeLocale_->setEditText(Q(settings.Bde.LocaleTable));
  bf->addRow(Tr("&BDE alias:"), alias_);
  bf->addRow(Tr("&Translation table:"), bdeTranslation_);
  bf->addRow(Tr("&Language table:"), bdeLanguage_);
  bf->addRow(Tr("L&ocale table:"), bdeLocale_);
  bdeWidth_ = WidthEdit(bde, "BdeWidthEdit", settings.Bde.Width, "The maximum string width that the translation table can hold");
  bf->addRow(Tr("&Maximum string width:"), bdeWidth_);
  connect(alias_, &QComboBox::activated, this, &TCustomGlossaryDialog::AliasChosen);
  pages_->addWidget(bde);

  for (QLineEdit* width : {localWidth_, odbcWidth_, bdeWidth_}) {
    width->setVisible(saveMode_);
    // Hiding a field leaves its label standing, so the form is asked for the label too.
    if (auto* form = qobject_cast<QFormLayout*>(width->parentWidget()->layout()))
      if (QWidget* label = form->labelForField(width)) label->setVisible(saveMode_);
  }
  // The table lists are open to typing once a database is named.
  const bool odbcNamed = !settings.Odbc.Database.empty();
  for (QComboBox* box : {odbcTranslation_, odbcLanguage_, odbcLocale_}) box->setEnabled(odbcNamed);
  // These are open even without an alias, because an empty alias means the local Paradox tables.
  for (QComboBox* box : {bdeTranslation_, bdeLanguage_, bdeLocale_}) box->setEnabled(true);

  type_->addItem(Tr("Local Files"), gtLocalFiles);
  type_->addItem(Tr("GDS Glossary"), gtServer);
  // Without ODBC the item is left out but its page stays, so the BDE page keeps its index. An
  // item's position may then differ from its type value, which is why types are looked up by item
  // data.
  if (OdbcAvailable()) type_->addItem(Tr("ODBC Database Tables"), gtOdbcTables);
  type_->addItem(Tr("BDE Database Tables"), gtBdeTables);
  connect(type_, &QComboBox::currentIndexChanged, this, [this](int) { pages_->setCurrentIndex(type_->currentData().toInt()); });
  SelectType(settings.Type);
}

// A type with no item, such as ODBC tables where ODBC is not available, falls back to the first
// item, Local Files. The page is set here as well, because setCurrentIndex() signals nothing when
// the index does not change.
void TCustomGlossaryDialog::SelectType(int type) {
  const int index = type_->findData(type);
  type_->setCurrentIndex(index < 0 ? 0 : index);
  pages_->setCurrentIndex(type_->currentData().toInt());
}

int TCustomGlossaryDialog::SelectedType() const { return type_->currentData().toInt(); }

bool TCustomGlossaryDialog::Edit(TCustomGlossarySettings& settings, bool saveMode, QWidget* parent) {
  TCustomGlossaryDialog dialog(settings, saveMode, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  settings = dialog.Settings();
  return true;
}

// Starts from the stored copy, so values with no widget here, such as the two logins, pass
// through. The fields of every page are collected whatever type is chosen, so switching the type
// discards no entries.
TCustomGlossarySettings TCustomGlossaryDialog::Settings() const {
  TCustomGlossarySettings s = settings_;
  s.Type = static_cast<std::uint8_t>(SelectedType());
  s.GlossaryFileName = glossaryFile_->text().trimmed().toStdString();
  s.LocaleFileName = localeFile_->text().trimmed().toStdString();
  // Not trimmed like the typed names: this box offers only listed names, which have to go back
  // exactly as they were.
  s.Odbc.Database = dataSource_->currentText().toStdString();
  s.Odbc.TranslationTable = odbcTranslation_->currentText().trimmed().toStdString();
  s.Odbc.LanguageTable = odbcLanguage_->currentText().trimmed().toStdString();
  s.Odbc.LocaleTable = odbcLocale_->currentText().trimmed().toStdString();
  s.Bde.Database = alias_->currentText().trimmed().toStdString();
  s.Bde.TranslationTable = bdeTranslation_->currentText().trimmed().toStdString();
  s.Bde.LanguageTable = bdeLanguage_->currentText().trimmed().toStdString();
  s.Bde.LocaleTable = bdeLocale_->currentText().trimmed().toStdString();
  // Outside save mode the width edits are hidden and the stored widths stay.
  if (saveMode_) {
    s.LocalWidth = localWidth_->text().toInt();
    s.Odbc.Width = odbcWidth_->text().toInt();
    s.Bde.Width = bdeWidth_->text().toInt();
  }
  return s;
}

// Corrects first, then refuses: a width out of range is replaced and the dialog may still close,
// while a missing data source or glossary file returns early and keeps it open. An empty BDE alias
// or locale file is let through.
void TCustomGlossaryDialog::accept() {
  if (saveMode_) {
    QLineEdit* width = SelectedType() == gtOdbcTables ? odbcWidth_ : SelectedType() == gtBdeTables ? bdeWidth_ : localWidth_;
    if (SelectedType() != gtServer) CheckedWidth(width);
  }
  if (SelectedType() == gtOdbcTables && dataSource_->currentText().isEmpty()) {
    MessageText(UiText("You forgot to give the data source!"), mtInformation, mbOK);
    dataSource_->setFocus();
    return;
  }
  if (SelectedType() == gtLocalFiles && glossaryFile_->text().trimmed().isEmpty()) {
    MessageText(UiText("You forgot to give the glossary file!"), mtInformation, mbOK);
    glossaryFile_->setFocus();
    return;
  }
  TBaseDialog::accept();
}

// Cancelling changes nothing. Outside save mode a name with no file behind it gets a new default
// glossary, so the user can start one from the open dialog. If that fails with an EVxError, the
// error is shown and the name stays in the edit.
void TCustomGlossaryDialog::BrowseGlossary() {
  TFileDialogOptions o;
  o.Title = UiText("Glossary File");
  o.Filter = std::string(UiText("Glottaform Glossary files (*.gfm)")) + "|*.gfm";
  o.DefaultExt = "gfm";
  o.InitialName = glossaryFile_->text().toStdString();
  const auto chosen = saveMode_ ? SaveFileDialog(o, this) : OpenFileDialog(o, this);
  if (!chosen) return;
  glossaryFile_->setText(Q(*chosen));
  if (!saveMode_ && !platform::FileExists(*chosen)) {
    try {
      // The stored width is used because the width edit is hidden in this mode. The clamp turns 0
      // into 1 and anything above gfmMaxWidth into gfmMaxWidth.
      TVxGlossaryFile::CreateDefault(*chosen, std::clamp(settings_.LocalWidth, 1, gfmMaxWidth));
    } catch (const EVxError& e) {
      UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    }
  }
}

// Follows the steps of BrowseGlossary(); only what goes into a missing file differs.
void TCustomGlossaryDialog::BrowseLocale() {
  TFileDialogOptions o;
  o.Title = UiText("System Locale File");
  o.Filter = std::string(UiText("Glottaform Locale files (*.gfl)")) + "|*.gfl";
  o.DefaultExt = "gfl";
  o.InitialName = localeFile_->text().toStdString();
  const auto chosen = saveMode_ ? SaveFileDialog(o, this) : OpenFileDialog(o, this);
  if (!chosen) return;
  localeFile_->setText(Q(*chosen));
  if (!saveMode_ && !platform::FileExists(*chosen)) {
    // A copy of the locale table beside the program, or one made from the system.
    const std::string shipped = (std::filesystem::path(platform::ProgramDirectory()) / "pdesk.gfl").string();
    try {
      if (platform::FileExists(shipped)) platform::WriteFileAtomic(*chosen, platform::ReadFileBytes(shipped));
      else TSystemLocaleTable(*chosen).CreateIfMissing();
    } catch (const EVxError& e) {
      UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    }
  }
}

// Offers the same tables in all three boxes and preselects one in each. Clearing and refilling a
// box can replace its edit text, so the typed name is saved before and the text is set again
// after.
void TCustomGlossaryDialog::FillTables(const std::vector<std::string>& tables, QComboBox* tr, QComboBox* la,
                                       QComboBox* lo) {
  for (auto [box, preferred] : {std::pair{tr, "mastertr"}, std::pair{la, "masterla"}, std::pair{lo, "masterlo"}}) {
    const QString typed = box->currentText();
    box->clear();
    for (const auto& t : tables) box->addItem(Q(t));
    box->setEnabled(true);
    // MatchFixedString ignores case, so "mastertr" finds a table listed as "MASTERTR" and the
    // list's spelling is shown. A match wins over the typed name, which returns only when there is
    // none.
    const int at = box->findText(preferred, Qt::MatchFixedString);
    box->setEditText(at >= 0 ? box->itemText(at) : typed);
  }
}

// An empty name, a false result or an EVxError leaves the table boxes as they were; only the error
// is shown. The list is filled completely before FillTables() touches a box.
void TCustomGlossaryDialog::DataSourceChosen() {
  const std::string name = dataSource_->currentText().toStdString();
  if (name.empty()) return;
  std::vector<std::string> tables;
  try {
    if (!ListDataSourceTables(name, tables, settings_.Odbc.Login)) return;
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    return;
  }
  FillTables(tables, odbcTranslation_, odbcLanguage_, odbcLocale_);
}

// Works like DataSourceChosen(), for the BDE page. The empty alias lists nothing, so table names
// for it are typed.
void TCustomGlossaryDialog::AliasChosen() {
  const std::string name = alias_->currentText().toStdString();
  if (name.empty()) return;
  std::vector<std::string> tables;
  try {
    if (!ListAliasTables(name, tables, settings_.Bde.Login)) return;
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    return;
  }
  FillTables(tables, bdeTranslation_, bdeLanguage_, bdeLocale_);
}

}  // namespace pd
