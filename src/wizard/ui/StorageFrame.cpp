/*
 * Shows the storage choices held in a TStoragePage as a list of dictionary kinds, a sub-page for
 * each kind and a shared block of detailed settings, and writes the user's edits back. The
 * constructor builds the widgets and then calls Show(), which copies the page into the controls;
 * Read() copies the other way. An edit reaches a handler that calls Read(), lets the page adjust
 * itself where a choice affects others, refreshes the controls in that case and reports through
 * OnChange. The showing_ flag keeps the signals set off by Show() from being taken for edits.
 * Lookups and file dialogs go through callbacks the owner may set after construction.
 */
#include "wizard/ui/StorageFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "editor/ui/BaseDialog.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/ui/FileDialogs.h"
#include "storage/DatabaseLogin.h"

namespace pd {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// Trims both ends, so " a.gfd " is stored as "a.gfd" and a field of blanks counts as empty.
std::string S(const QString& s) { return s.trimmed().toStdString(); }

QLineEdit* Edit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

QComboBox* Combo(const char* name, bool editable, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(editable);
  return c;
}

// The buddy link makes the "&" letter of the caption move the focus to the control, which a label
// cannot take itself.
QLabel* Label(const char* caption, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(Tr(caption), parent);
  l->setBuddy(buddy);
  return l;
}

// A radio group of the given captions, ids from 0.
QGroupBox* Radios(const char* name, const char* caption, std::initializer_list<const char*> items, QButtonGroup*& group,
                  QWidget* parent) {
  auto* box = new QGroupBox(Tr(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* h = new QHBoxLayout(box);
  group = new QButtonGroup(box);
  int id = 0;
  // The ids follow the order of the captions and are stored as the setting's value: "&Flat
  // strings" gets 0 and "&Context sensitive strings" gets 1. Reordering a caption list therefore
  // changes the meaning of saved settings.
  for (const char* item : items) {
    auto* r = new QRadioButton(Tr(item), box);
    group->addButton(r, id++);
    h->addWidget(r);
  }
  h->addStretch();
  return box;
}

// The text is set last because clear() and the first addItem() change the current text too. An
// editable box takes a text that is not among the items; a fixed one can only select an item it
// already has.
void SetCombo(QComboBox* combo, const std::vector<std::string>& items, const std::string& text) {
  combo->clear();
  for (const std::string& i : items) combo->addItem(Q(i));
  combo->setCurrentText(Q(text));
}

// An id without a button leaves the present choice as it is. Checking a button by code does not
// emit idClicked, so this never looks like a click by the user.
void Check(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

// The layout starts without a parent; the form row it is added to takes it over.
QHBoxLayout* WithButton(QLineEdit* edit, QPushButton* button) {
  auto* h = new QHBoxLayout;
  h->addWidget(edit);
  h->addWidget(button);
  return h;
}

}  // namespace

// Keeps references to the page and the user interface, so both must outlive the frame. Build() has
// to come first, since Show() uses the control pointers that Build() sets.
TStorageFrame::TStorageFrame(TStoragePage& page, TUserInterface& ui, QWidget* parent)
    : QWidget(parent), page_(page), ui_(ui) {
  setObjectName(QStringLiteral("StorageFrame"));
  Build();
  Show();
}

// Finds a sub-page by the object name Build() gave it, the number of the type followed by "Page":
// type 3 is "3Page". This does not depend on the order of the pages in the stack.
QWidget* TStorageFrame::SubPage(TDictionaryType type) const {
  return findChild<QWidget*>(QString::fromLatin1("%1Page").arg(static_cast<int>(type)));
}

void TStorageFrame::Build() {
  auto* h = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  kinds_ = new QListWidget(this);
  kinds_->setObjectName(QStringLiteral("DictionaryKind"));
  for (TDictionaryType t : WizardDictionaryTypeOrder) {
    auto* item = new QListWidgetItem(Tr(DictionaryTypeCaption(t)), kinds_);
    // The row follows the wizard's display order, so the type itself travels with the item and is
    // read back from there.
    item->setData(Qt::UserRole, static_cast<int>(t));
  }
  kinds_->setMaximumWidth(190);
  left->addWidget(Label("&Dictionary:", kinds_, this));
  left->addWidget(kinds_);
  missing_ = new QLabel(this);
  missing_->setObjectName(QStringLiteral("MissingStorage"));
  missing_->setWordWrap(true);
  missing_->setMaximumWidth(190);
  left->addWidget(missing_);
  h->addLayout(left);

  auto* right = new QVBoxLayout;
  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("DictionaryPages"));
  // Indexed by the enum value, not by the row, so the kinds must stay within 0 to 6 and each kind
  // in the display order needs an entry here before the loop below uses it.
  QWidget* built[7] = {};
  built[dtBinaryFile] = BuildBinary();
  built[dtTextFiles] = BuildText();
  // This kind has nothing to fill in, but an empty page keeps SubPage() and the stack working for
  // it. Show() hides its detailed settings as well.
  built[dtBundleFiles] = new QWidget(pages_);
  built[dtServer] = BuildServer();
  built[dtDesktopTables] = BuildDesktop();
  built[dtBdeTables] = BuildBde();
  built[dtOdbcTables] = BuildOdbc();
  for (TDictionaryType t : WizardDictionaryTypeOrder) {
    built[t]->setObjectName(QString::fromLatin1("%1Page").arg(static_cast<int>(t)));
    pages_->addWidget(built[t]);
  }
  right->addWidget(pages_);
  right->addWidget(BuildDetails());
  right->addStretch();
  h->addLayout(right, 1);

  // The connections come after all pages and the details are built, because the searches below
  // find just the children that exist by now. A control added later would need its own connection.
  connect(kinds_, &QListWidget::currentRowChanged, this, [this] { KindChanged(); });
  // The search goes through all levels and also finds the inner editors of the editable combo
  // boxes. Typing in one of those can call Changed() twice, which merely repeats the same reading.
  for (QLineEdit* e : findChildren<QLineEdit*>())
    connect(e, &QLineEdit::textChanged, this, [this] { Changed(); });
  // The version box is left out because its own handler passes the choice to the page; Read() does
  // not read that box.
  for (QComboBox* c : findChildren<QComboBox*>())
    if (c != version_) connect(c, &QComboBox::currentTextChanged, this, [this] { Changed(); });
  for (QButtonGroup* g : findChildren<QButtonGroup*>())
    connect(g, &QButtonGroup::idClicked, this, [this] { Changed(); });
}

QWidget* TStorageFrame::BuildBinary() {
  auto* w = new QWidget(pages_);
  auto* f = new QFormLayout(w);
  gfdFile_ = Edit("GFDFileEdit", w);
  auto* browse = new QPushButton(QStringLiteral("..."), w);
  browse->setObjectName(QStringLiteral("GFDFileButton"));
  connect(browse, &QPushButton::clicked, this,
          [this] { Browse(gfdFile_, UiText("Binary Dictionary"), UiText("Glottaform Dictionary (*.gfd)"), "gfd"); });
  f->addRow(Label("&File name:", gfdFile_, w), WithButton(gfdFile_, browse));
  return w;
}

QWidget* TStorageFrame::BuildText() {
  auto* w = new QWidget(pages_);
  auto* f = new QFormLayout(w);
  textLanguage_ = Edit("TextLanguageFileEdit", w);
  textTranslation_ = Edit("TextTranslationFileEdit", w);
  textLocale_ = Edit("TextLocaleFileEdit", w);
  // Builds one file row and returns its label. The button comes back through the reference so that
  // the locale row can be hidden as a whole; the other two rows drop it into a throwaway variable.
  const auto row = [&](const char* caption, QLineEdit* edit, QPushButton*& button) {
    button = new QPushButton(QStringLiteral("..."), w);
    // The edit is captured by value because the handler outlives this call, and a reference to the
    // parameter would dangle.
    connect(button, &QPushButton::clicked, this,
            [this, edit] { Browse(edit, UiText("Text Dictionary"), UiText("Text files (*.txt)"), "txt"); });
    auto* label = Label(caption, edit, w);
    f->addRow(label, WithButton(edit, button));
    return label;
  };
  QPushButton* b = nullptr;
  row("&Language file name:", textLanguage_, b);
  row("&Translation file name:", textTranslation_, b);
  textLocaleLabel_ = row("L&ocale file name:", textLocale_, textLocaleButton_);
  textCharsetBox_ = new QGroupBox(Tr("Character set:"), w);
  textCharsetBox_->setObjectName(QStringLiteral("TextCharset"));
  auto* v = new QHBoxLayout(textCharsetBox_);
  const char* captions[3] = {"&Ansi, Code Page", "Unicode, &Little Endian", "Unicode, &Big Endian"};
  for (int i = 0; i < 3; ++i) {
    textCharset_[i] = new QRadioButton(Tr(captions[i]), textCharsetBox_);
    v->addWidget(textCharset_[i]);
    // These radios belong to no QButtonGroup, so the general connections in Build() miss them.
    // Show() must run before Changed(): the page may have altered other fields, and reading first
    // would put the old control contents back over them.
    connect(textCharset_[i], &QRadioButton::clicked, this, [this, i] {
      page_.SetTextCharset(i, ui_);
      Show();
      Changed();
    });
  }
  f->addRow(textCharsetBox_);
  return w;
}

QWidget* TStorageFrame::BuildServer() {
  auto* w = new QWidget(pages_);
  auto* v = new QVBoxLayout(w);
  gdsAddress_ = Combo("GDSAddressCombo", true, w);
  connect_ = new QPushButton(Tr("&Connect"), w);
  connect_->setObjectName(QStringLiteral("GDSConnectButton"));
  gdsName_ = Combo("GDSNameCombo", true, w);
  v->addWidget(Label("&Choose or type the IP address of Dictionary Server:", gdsAddress_, w));
  auto* h = new QHBoxLayout;
  h->addWidget(gdsAddress_, 1);
  h->addWidget(connect_);
  v->addLayout(h);
  v->addWidget(Label("&Type the dictionary name. It must be unique:", gdsName_, w));
  v->addWidget(gdsName_);
  v->addStretch();
  connect(connect_, &QPushButton::clicked, this, &TStorageFrame::ConnectClick);
  // Blanks alone do not count as an address, in line with the trimming in Read(). This handler
  // also runs while Show() fills the box, which is why Show() sets the button again afterwards.
  connect(gdsAddress_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { connect_->setEnabled(!text.trimmed().isEmpty()); });
  return w;
}

QWidget* TStorageFrame::BuildDesktop() {
  auto* w = new QWidget(pages_);
  auto* f = new QFormLayout(w);
  dbDirectory_ = Edit("DBDirectory", w);
  dbLanguage_ = Edit("DBLanguageTable", w);
  dbTranslation_ = Edit("DBTranslationTable", w);
  dbLocale_ = Edit("DBLocaleTable", w);
  f->addRow(Label("&Directory:", dbDirectory_, w), dbDirectory_);
  f->addRow(Label("&Language table name:", dbLanguage_, w), dbLanguage_);
  f->addRow(Label("&Translation table name:", dbTranslation_, w), dbTranslation_);
  dbLocaleLabel_ = Label("L&ocale table file name:", dbLocale_, w);
  f->addRow(dbLocaleLabel_, dbLocale_);
  dbTypeBox_ = new QGroupBox(Tr("Type:"), w);
  dbTypeBox_->setObjectName(QStringLiteral("DBTableType"));
  auto* h = new QHBoxLayout(dbTypeBox_);
  paradox_ = new QRadioButton(Tr("&Paradox"), dbTypeBox_);
  dbase_ = new QRadioButton(Tr("&dBASE"), dbTypeBox_);
  h->addWidget(paradox_);
  h->addWidget(dbase_);
  h->addStretch();
  f->addRow(dbTypeBox_);
  // The two radios exclude each other, so a change of either one toggles this one and a single
  // connection covers both.
  connect(paradox_, &QRadioButton::toggled, this, [this] { Changed(); });
  dbWidthBox_ = new QGroupBox(w);
  auto* wf = new QFormLayout(dbWidthBox_);
  dbFieldWidth_ = Edit("DBFieldWidth", dbWidthBox_);
  wf->addRow(Label("&Field width:", dbFieldWidth_, dbWidthBox_), dbFieldWidth_);
  f->addRow(dbWidthBox_);
  dbPassword_ = Edit("DBPassword", w);
  dbPassword_->setEchoMode(QLineEdit::Password);
  dbPasswordLabel_ = Label("&Password:", dbPassword_, w);
  f->addRow(dbPasswordLabel_, dbPassword_);
  connect(dbFieldWidth_, &QLineEdit::textEdited, this, &TStorageFrame::FieldWidthEdited);
  return w;
}

QWidget* TStorageFrame::BuildBde() {
  auto* w = new QWidget(pages_);
  auto* f = new QFormLayout(w);
  bdeAlias_ = Combo("BDEAlias", false, w);
  bdeLanguage_ = Combo("BDELanguageTable", true, w);
  bdeTranslation_ = Combo("BDETranslationTable", true, w);
  bdeLocale_ = Combo("BDELocaleTable", true, w);
  bdeGrant_ = Edit("BDEGrant", w);
  f->addRow(Label("&Database alias:", bdeAlias_, w), bdeAlias_);
  f->addRow(Label("&Language table:", bdeLanguage_, w), bdeLanguage_);
  f->addRow(Label("&Translation table:", bdeTranslation_, w), bdeTranslation_);
  bdeLocaleLabel_ = Label("&Locale table:", bdeLocale_, w);
  f->addRow(bdeLocaleLabel_, bdeLocale_);
  f->addRow(Label("&Grant read-only to:", bdeGrant_, w), bdeGrant_);
  bdeWidthBox_ = new QGroupBox(w);
  auto* wf = new QFormLayout(bdeWidthBox_);
  bdeFieldWidth_ = Edit("BDEFieldWidth", bdeWidthBox_);
  wf->addRow(Label("&Field width:", bdeFieldWidth_, bdeWidthBox_), bdeFieldWidth_);
  f->addRow(bdeWidthBox_);
  // activated comes from a choice by the user, not from Show() refilling the box. AliasChanged()
  // does not test showing_, so a signal that also fires on refilling would start the table lookup
  // again from within its own refresh.
  connect(bdeAlias_, &QComboBox::activated, this, &TStorageFrame::AliasChanged);
  connect(bdeFieldWidth_, &QLineEdit::textEdited, this, &TStorageFrame::FieldWidthEdited);
  return w;
}

QWidget* TStorageFrame::BuildOdbc() {
  auto* w = new QWidget(pages_);
  auto* f = new QFormLayout(w);
  odbcSource_ = Combo("ODBCDataSource", false, w);
  odbcLanguage_ = Combo("ODBCLanguageTable", true, w);
  odbcTranslation_ = Combo("ODBCTranslationTable", true, w);
  odbcLocale_ = Combo("ODBCLocaleTable", true, w);
  odbcGrant_ = Edit("ODBCGrant", w);
  f->addRow(Label("&Data source:", odbcSource_, w), odbcSource_);
  f->addRow(Label("&Language table:", odbcLanguage_, w), odbcLanguage_);
  f->addRow(Label("&Translation table:", odbcTranslation_, w), odbcTranslation_);
  odbcLocaleLabel_ = Label("&Locale table:", odbcLocale_, w);
  f->addRow(odbcLocaleLabel_, odbcLocale_);
  f->addRow(Label("&Grant read-only to:", odbcGrant_, w), odbcGrant_);
  odbcWidthBox_ = new QGroupBox(w);
  auto* wf = new QFormLayout(odbcWidthBox_);
  odbcFieldWidth_ = Edit("ODBCFieldWidth", odbcWidthBox_);
  wf->addRow(Label("&Field width:", odbcFieldWidth_, odbcWidthBox_), odbcFieldWidth_);
  f->addRow(odbcWidthBox_);
  // As with the alias, reacts to the user's choice alone, so that filling the box by code starts
  // no lookup.
  connect(odbcSource_, &QComboBox::activated, this, &TStorageFrame::DataSourceChanged);
  connect(odbcFieldWidth_, &QLineEdit::textEdited, this, &TStorageFrame::FieldWidthEdited);
  return w;
}

QWidget* TStorageFrame::BuildDetails() {
  auto* w = new QWidget(this);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  details_ = new QCheckBox(Tr("&Enable detailed settings"), w);
  details_->setObjectName(QStringLiteral("DetailsCheck"));
  v->addWidget(details_);
  detailsBox_ = new QWidget(w);
  detailsBox_->setObjectName(QStringLiteral("DetailedSettings"));
  auto* g = new QGridLayout(detailsBox_);
  g->setContentsMargins(0, 0, 0, 0);
  formatBox_ = Radios("GFDFormat", "Translation table format:", {"&Flat strings", "&Context sensitive strings"}, format_,
                      detailsBox_);
  byteOrderBox_ = Radios("GFDByteOrder", "Byte order:", {"&Big-endian", "&Little-endian"}, byteOrder_, detailsBox_);
  // The stored value is AnsiStrings: 0 Unicode, 1 code page.
  charsetBox_ = Radios("GFDCharset", "Character set:", {"&Unicode", "&Code page"}, charset_, detailsBox_);
  fileTypeBox_ = Radios("GFDFileType", "File type:", {"&Combined", "&Distributed"}, fileType_, detailsBox_);
  layoutBox_ = Radios("GFDFileLayout", "File layout:",
                      {"&All languages in the same file", "&Each language in its own file"}, layout_, detailsBox_);
  version_ = Combo("GFDVersion", false, detailsBox_);
  versionLabel_ = Label("&Version:", version_, detailsBox_);
  default_ = new QPushButton(Tr("&Default"), detailsBox_);
  default_->setObjectName(QStringLiteral("DefaultButton"));
  g->addWidget(formatBox_, 0, 0, 1, 2);
  g->addWidget(byteOrderBox_, 1, 0);
  g->addWidget(charsetBox_, 1, 1);
  g->addWidget(fileTypeBox_, 2, 0);
  g->addWidget(layoutBox_, 3, 0, 1, 2);
  auto* h = new QHBoxLayout;
  h->addWidget(versionLabel_);
  h->addWidget(version_);
  h->addStretch();
  h->addWidget(default_);
  g->addLayout(h, 4, 0, 1, 2);
  v->addWidget(detailsBox_);
  detailsBox_->setVisible(false);
  // The check box is not part of the settings; its own state decides whether the details are open,
  // and Show() consults it again after a change of kind.
  connect(details_, &QCheckBox::toggled, detailsBox_, &QWidget::setVisible);
  // The page is told first because a version can decide which other choices it offers; Show() then
  // refreshes them before Changed() reads the controls.
  connect(version_, &QComboBox::activated, this, [this] {
    page_.SetVersion(version_->currentText().toInt());
    Show();
    Changed();
  });
  // The order matters: with Changed() before Show(), Read() would copy the old controls over the
  // defaults just set.
  connect(default_, &QPushButton::clicked, this, [this] {
    page_.Default();
    Show();
    Changed();
  });
  return w;
}

// Show() leaves the visibility of these boxes alone, so the choice made here lasts. Show() is not
// called from here; anything else the page derives from ExportMode reaches the controls at the
// next Show().
void TStorageFrame::SetExportMode(bool exportMode) {
  page_.ExportMode = exportMode;
  textCharsetBox_->setVisible(!exportMode);
  for (QGroupBox* box : {dbWidthBox_, bdeWidthBox_, odbcWidthBox_}) box->setVisible(!exportMode);
  dbTypeBox_->setVisible(!exportMode);
}

void TStorageFrame::Show() {
  // Without this, the first setText() below would reach Changed(), and Read() would overwrite the
  // settings with controls that are still half filled with old values.
  showing_ = true;
  const TStorageSettings& s = page_.Settings;
  // The list: a kind this build or application cannot use stays, disabled; what the build
  // lacks is said below it.
  std::string missing;
  for (int row = 0; row < kinds_->count(); ++row) {
    QListWidgetItem* item = kinds_->item(row);
    const auto type = static_cast<TDictionaryType>(item->data(Qt::UserRole).toInt());
    const bool enabled = page_.Enabled(type);
    item->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
    item->setToolTip(Q(page_.DisabledReason(type)));
    // Reasons are joined with line breaks and none at the front: two absent kinds give two lines.
    // A kind that is present but disabled for another reason explains itself in its tooltip alone.
    if (!page_.Availability.Present[type]) missing += (missing.empty() ? "" : "\n") + page_.DisabledReason(type);
    if (type == s.Type) kinds_->setCurrentRow(row);
  }
  missing_->setText(Q(missing));
  missing_->setVisible(!missing.empty());
  pages_->setCurrentWidget(SubPage(s.Type));

  gfdFile_->setText(Q(s.GfdFile));
  textLanguage_->setText(Q(s.TextLanguageFile));
  textTranslation_->setText(Q(s.TextTranslationFile));
  textLocale_->setText(Q(s.TextLocaleFile));
  for (int i = 0; i < 3; ++i) {
    textCharset_[i]->setEnabled(page_.TextCharsetEnabled(i));
    // Qt refuses to uncheck the checked radio of an exclusive set directly; it goes off when the
    // right one is checked, so the loop ends correctly in either order.
    textCharset_[i]->setChecked(s.TextCharset == i);
  }
  SetCombo(gdsAddress_, page_.ServerAddresses, s.ServerAddress);
  SetCombo(gdsName_, page_.ServerNames, s.ServerName);
  // The name can be entered once a connection has succeeded; Read() withdraws that state when the
  // address changes.
  gdsName_->setEnabled(page_.ServerConnected);
  connect_->setEnabled(!s.ServerAddress.empty());
  dbDirectory_->setText(Q(s.DBDirectory));
  dbLanguage_->setText(Q(s.DBLanguageTable));
  dbTranslation_->setText(Q(s.DBTranslationTable));
  dbLocale_->setText(Q(s.DBLocaleTable));
  // Type 2 is dBASE and every other value shows as Paradox. A stored 0 thus appears as Paradox and
  // becomes 1 at the next Read().
  paradox_->setChecked(s.DBTableType != 2);
  dbase_->setChecked(s.DBTableType == 2);
  dbFieldWidth_->setText(Q(s.DBFieldWidth));
  dbPassword_->setText(Q(s.DBPassword));
  dbPassword_->setVisible(s.DBTableType != 2);
  dbPasswordLabel_->setVisible(s.DBTableType != 2);
  SetCombo(bdeAlias_, page_.Aliases, s.BDEAlias);
  // Table names make sense only within an alias, so the three boxes stay disabled until one is
  // set.
  for (QComboBox* c : {bdeLanguage_, bdeTranslation_, bdeLocale_}) c->setEnabled(!s.BDEAlias.empty());
  SetCombo(bdeLanguage_, page_.AliasTables, s.BDELanguageTable);
  SetCombo(bdeTranslation_, page_.AliasTables, s.BDETranslationTable);
  SetCombo(bdeLocale_, page_.AliasTables, s.BDELocaleTable);
  bdeGrant_->setText(Q(s.BDEGrantedUser));
  bdeFieldWidth_->setText(Q(s.BDEFieldWidth));
  SetCombo(odbcSource_, page_.DataSources, s.ODBCDataSource);
  for (QComboBox* c : {odbcLanguage_, odbcTranslation_, odbcLocale_}) c->setEnabled(!s.ODBCDataSource.empty());
  SetCombo(odbcLanguage_, page_.DataSourceTables, s.ODBCLanguageTable);
  SetCombo(odbcTranslation_, page_.DataSourceTables, s.ODBCTranslationTable);
  SetCombo(odbcLocale_, page_.DataSourceTables, s.ODBCLocaleTable);
  odbcGrant_->setText(Q(s.ODBCGrantedUser));
  odbcFieldWidth_->setText(Q(s.ODBCFieldWidth));
  // Locale fields only where the kind keeps locales.
  const bool locales = page_.LocaleFields();
  // Labels and the browse button go along with their fields, so no empty row remains. The list
  // type is spelled out because the pointers have different classes and no common type would be
  // deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{textLocale_, textLocaleLabel_, textLocaleButton_, dbLocale_,
                                                    dbLocaleLabel_, bdeLocale_, bdeLocaleLabel_, odbcLocale_,
                                                    odbcLocaleLabel_})
    w->setVisible(locales);

  // The detailed settings of the chosen kind.
  const TStorageFormat& f = s.Format;
  const bool binary = s.Type == dtBinaryFile, server = s.Type == dtServer, text = s.Type == dtTextFiles;
  details_->setVisible(s.Type != dtBundleFiles);
  // For a kind without details the check box is hidden but keeps its state, so an opened block
  // reappears when the user returns to another kind.
  detailsBox_->setVisible(details_->isChecked() && s.Type != dtBundleFiles);
  // Table kinds match none of these conditions: for dtOdbcTables the block shrinks to the
  // translation table format and the Default button.
  byteOrderBox_->setVisible(binary || server);
  charsetBox_->setVisible(binary || server);
  fileTypeBox_->setVisible(binary || text);
  layoutBox_->setVisible(binary || text);
  version_->setVisible(binary);
  versionLabel_->setVisible(binary);
  Check(format_, f.Format);
  format_->button(1)->setEnabled(page_.ContextAvailable());
  Check(byteOrder_, f.ByteOrder);
  Check(charset_, f.AnsiStrings);
  charsetBox_->setEnabled(page_.CharsetChoice());
  Check(fileType_, f.FileType);
  fileTypeBox_->setEnabled(page_.FileTypeChoice());
  Check(layout_, f.FileLayout);
  layoutBox_->setEnabled(page_.FileLayoutChoice());
  version_->clear();
  for (int n : page_.Versions()) version_->addItem(QString::number(n));
  version_->setCurrentText(QString::number(f.Version));
  showing_ = false;
}

// Copies the controls into the settings, those of hidden sub-pages included, so entries survive a
// change of kind. The kind, the text character set and the version are not read here; their own
// handlers store them.
void TStorageFrame::Read() {
  TStorageSettings& s = page_.Settings;
  s.GfdFile = S(gfdFile_->text());
  s.TextLanguageFile = S(textLanguage_->text());
  s.TextTranslationFile = S(textTranslation_->text());
  // While the kind keeps no locales the field is hidden, and leftover text in it must not reach
  // the settings; the same holds for the other locale fields below.
  s.TextLocaleFile = page_.LocaleFields() ? S(textLocale_->text()) : std::string();
  // The comparison needs the old address, so it comes before the assignment. Even one typed
  // character makes it a different server and drops the connection.
  const std::string address = S(gdsAddress_->currentText());
  // Another server: its list is not known until it is connected.
  if (address != s.ServerAddress) {
    page_.ServerConnected = false;
    page_.ServerNames.clear();
  }
  s.ServerAddress = address;
  s.ServerName = S(gdsName_->currentText());
  s.DBDirectory = S(dbDirectory_->text());
  s.DBLanguageTable = S(dbLanguage_->text());
  s.DBTranslationTable = S(dbTranslation_->text());
  s.DBLocaleTable = page_.LocaleFields() ? S(dbLocale_->text()) : std::string();
  s.DBTableType = dbase_->isChecked() ? 2 : 1;
  s.DBFieldWidth = S(dbFieldWidth_->text());
  // Not trimmed, unlike the other fields: blanks can be part of a password.
  s.DBPassword = dbPassword_->text().toStdString();
  s.BDEAlias = S(bdeAlias_->currentText());
  s.BDELanguageTable = S(bdeLanguage_->currentText());
  s.BDETranslationTable = S(bdeTranslation_->currentText());
  s.BDELocaleTable = page_.LocaleFields() ? S(bdeLocale_->currentText()) : std::string();
  s.BDEGrantedUser = S(bdeGrant_->text());
  s.BDEFieldWidth = S(bdeFieldWidth_->text());
  s.ODBCDataSource = S(odbcSource_->currentText());
  s.ODBCLanguageTable = S(odbcLanguage_->currentText());
  s.ODBCTranslationTable = S(odbcTranslation_->currentText());
  s.ODBCLocaleTable = page_.LocaleFields() ? S(odbcLocale_->currentText()) : std::string();
  s.ODBCGrantedUser = S(odbcGrant_->text());
  s.ODBCFieldWidth = S(odbcFieldWidth_->text());
  // checkedId() is -1 when nothing is checked; that counts as 0, flat strings.
  page_.SetFormat(format_->checkedId() < 0 ? 0 : format_->checkedId());
  if (byteOrder_->checkedId() >= 0) s.Format.ByteOrder = byteOrder_->checkedId();
  // When the page allows no choice, the disabled group is ignored and the stored value stays as
  // the page set it.
  if (page_.CharsetChoice() && charset_->checkedId() >= 0) s.Format.AnsiStrings = charset_->checkedId();
  // SetFileType() may change the translation file name in the settings. The copy taken before the
  // call reveals that, and Show() then brings the field up to date; otherwise the next Read()
  // would restore the old name.
  const std::string translation = s.TextTranslationFile;
  if (fileType_->checkedId() >= 0) page_.SetFileType(fileType_->checkedId());
  if (page_.FileLayoutChoice() && layout_->checkedId() >= 0) s.Format.FileLayout = layout_->checkedId();
  if (s.TextTranslationFile != translation && !showing_) Show();
}

void TStorageFrame::KindChanged() {
  if (showing_) return;
  QListWidgetItem* item = kinds_->currentItem();
  if (!item) return;
  // The old kind's fields are saved before Choose() switches. The item was fetched earlier because
  // Read() may call Show(), which moves the current row back to the old kind.
  Read();
  page_.Choose(static_cast<TDictionaryType>(item->data(Qt::UserRole).toInt()));
  Show();
  if (OnChange) OnChange();
}

void TStorageFrame::Changed() {
  if (showing_) return;
  Read();
  if (OnChange) OnChange();
}

// Connected to textEdited, so it checks what the user types and not the values Show() puts in.
void TStorageFrame::FieldWidthEdited(const QString& text) { CheckFieldWidth(text.trimmed().toStdString()); }

void TStorageFrame::ConnectClick() {
  // Brings the typed address into the settings, from where it is passed on. Without a callback or
  // after a failed login nothing further happens, and the page keeps its present state.
  Read();
  std::vector<std::string> names;
  if (!ListServer || !ListServer(page_.Settings.ServerAddress, names)) return;
  page_.ServerNames = names;
  page_.ServerConnected = true;
  Show();
  // Has to follow Show(), which enables the box: a disabled control does not accept the focus. The
  // name typed before stays, since Read() stored it.
  gdsName_->setFocus();
  if (OnChange) OnChange();
}

void TStorageFrame::AliasChanged() {
  Read();
  std::vector<std::string> tables;
  // With no callback, an empty alias or a cancelled login the previous table list is kept. The
  // refresh and the report follow in either case, because the alias itself may have changed.
  if (ListAliasTables && !page_.Settings.BDEAlias.empty() && ListAliasTables(page_.Settings.BDEAlias, tables))
    page_.AliasTables = tables;
  Show();
  if (OnChange) OnChange();
}

void TStorageFrame::DataSourceChanged() {
  Read();
  std::vector<std::string> tables;
  // Same rule as for the alias: the table list is replaced only after a successful lookup.
  if (ListDataSourceTables && !page_.Settings.ODBCDataSource.empty() &&
      ListDataSourceTables(page_.Settings.ODBCDataSource, tables))
    page_.DataSourceTables = tables;
  Show();
  if (OnChange) OnChange();
}

void TStorageFrame::Browse(QLineEdit* edit, const char* title, const char* filter, const char* ext) {
  TFileDialogOptions o;
  o.Title = title;
  // Caption and pattern are separated by a bar, and only the caption is translated: "Text files
  // (*.txt)" with "txt" gives "Text files (*.txt)|*.txt" when untranslated.
  o.Filter = TranslateText(filter) + "|*." + ext;
  o.DefaultExt = ext;
  o.InitialName = edit->text().toStdString();
  const std::optional<std::string> chosen = SaveDialog ? SaveDialog(o) : SaveFileDialog(o, this);
  // No value means the dialog was cancelled and the field stays. Otherwise setText() emits
  // textChanged, so the new name reaches the settings through Changed() like typed text.
  if (chosen) edit->setText(Q(*chosen));
}

}  // namespace pd
