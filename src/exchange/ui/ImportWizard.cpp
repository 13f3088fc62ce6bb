/*
 * Builds the two-page import dialog and turns its fields into a TImportSource and TImportOptions.
 * The row chosen in select_ is at once the source kind and the index of the matching page in
 * types_, so both must be filled in the same order. Field edits call wizard_->Validate, which
 * comes back through OnValidatePage to SourceValid or to the language selection. Moving on to the
 * second page runs ReadSource, which fills content_, report_ and the language list; Options later
 * maps the selected languages back to positions in content_. Finishing the wizard accepts the
 * dialog.
 */
#include "exchange/ui/ImportWizard.h"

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
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "exchange/ExchangeFormats.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/Strings.h"
#include "platform/ui/FileDialogs.h"

namespace pd {
namespace {

QString Tr(const char* text) { return QString::fromStdString(TranslateText(text)); }
QString Q(const std::string& text) { return QString::fromStdString(text); }
// Trims, so a field holding nothing but blanks counts as empty in the checks below.
std::string S(const QString& text) { return text.trimmed().toStdString(); }

// The position of a caption is its kind: the constructor adds these as the first rows of select_,
// and Source compares the row number with the ik constants. The exchange formats follow after
// them.
const char* const kKinds[] = {UiText("Binary file"),          UiText("Text files"),
                              UiText("Server dictionary"),    UiText("Desktop database tables"),
                              UiText("BDE database tables"),  UiText("ODBC database tables")};

}  // namespace

// From here on the constructor must read setup_, since the parameter has been moved from. The
// controls connected below call wizard_ in their handlers, so no signal of theirs may fire until
// wizard_ is created near the end.
TImportWizard::TImportWizard(TImportWizardSetup setup, QWidget* parent) : QDialog(parent), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("ImportWizard"));
  setWindowTitle(Tr("Import Wizard"));
  setProperty("helpContext", 170);
  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName(QStringLiteral("Notebook"));

  // ---- Source
  QWidget* page = AddPage("Source", UiText("Source"));
  auto* v = new QVBoxLayout(page);
  auto* intro = new QLabel(Tr("Select the dictionary that you want to import"), page);
  intro->setWordWrap(true);
  select_ = new QComboBox(page);
  select_->setObjectName(QStringLiteral("SelectCombo"));
  for (const char* kind : kKinds) select_->addItem(Tr(kind));
  for (const exchange::TExchangeFormat& f : exchange::ExchangeFormats())
    select_->addItem(Q(TranslateText(f.Description) + " (*." + f.Extension + ")"));
  types_ = new QStackedWidget(page);
  types_->setObjectName(QStringLiteral("TypeNotebook"));
  v->addWidget(intro);
  v->addWidget(select_);
  v->addWidget(types_);
  v->addStretch();
  // Appends a page to types_ and hands back its form. The calls below have to keep the order of
  // the rows in select_, because the row index selects the page.
  auto typePage = [this] {
    auto* p = new QWidget(types_);
    types_->addWidget(p);
    auto* form = new QFormLayout(p);
    return std::make_pair(p, form);
  };
  const std::string gfdFilter = std::string(UiText("Dictionary files (*.gfd)")) + "|*.gfd|" + UiText("All files (*.*)") + "|*.*|";
  const std::string textFilter = std::string(UiText("Text (*.txt)")) + "|*.txt|" + UiText("All files (*.*)") + "|*.*|";
  // Browse recognises this filter by the text "*.db|" and then picks the extension from the chosen
  // name. Changing that pattern here would switch the choice off.
  const std::string dbFilter = std::string(UiText("Paradox (*.db)")) + "|*.db|" + UiText("dBASE (*.dbf)") + "|*.dbf|" +
                               UiText("All files (*.*)") + "|*.*|";
  {
    auto [p, form] = typePage();
    FileRow(p, form, "GFDFile", UiText("&Dictionary file name:"),
            [this, gfdFilter](QLineEdit* e) { Browse(e, UiText("Glottaform dictionary file"), gfdFilter, "gfd"); });
  }
  {
    auto [p, form] = typePage();
    // The handler takes textFilter by value because it runs on a click, long after the
    // constructor's locals are gone. The names given here are the keys that Source passes to
    // Field.
    for (const auto& [name, label] : {std::pair{"LanguageFile", UiText("&Language file name:")},
                                      std::pair{"TranslationFile", UiText("&Translation file name:")}})
      FileRow(p, form, name, label,
              [this, textFilter](QLineEdit* e) { Browse(e, UiText("Browse text dictionary file"), textFilter, "txt"); });
  }
  {
    auto [p, form] = typePage();
    gdsAddress_ = new QComboBox(p);
    gdsAddress_->setObjectName(QStringLiteral("GDSAddress"));
    gdsAddress_->setEditable(true);
    for (const std::string& a : setup_.ServerAddresses) gdsAddress_->addItem(Q(a));
    // Selected before the signals are connected, so filling the list neither contacts a server nor
    // reaches wizard_. That is also why the state of the Connect button is computed once more
    // below.
    if (!setup_.ServerAddresses.empty()) gdsAddress_->setCurrentIndex(0);
    gdsDictionary_ = new QComboBox(p);
    gdsDictionary_->setObjectName(QStringLiteral("GDSDictionary"));
    gdsDictionary_->setEnabled(false);
    gdsConnect_ = new QPushButton(Tr("&Connect..."), p);
    gdsConnect_->setObjectName(QStringLiteral("GDSConnectButton"));
    auto* addressLabel = new QLabel(Tr("&Choose or type the IP address of Dictionary Server:"), p);
    addressLabel->setBuddy(gdsAddress_);
    form->addRow(addressLabel);
    form->addRow(gdsAddress_);
    form->addRow(gdsConnect_);
    form->addRow(Tr("Dictionary:"), gdsDictionary_);
    auto addressChanged = [this] {
      // Without a ListServerDictionaries callback the button stays disabled whatever the address
      // is.
      gdsConnect_->setEnabled(!gdsAddress_->currentText().trimmed().isEmpty() && setup_.ListServerDictionaries);
      wizard_->Validate();
    };
    connect(gdsAddress_, &QComboBox::editTextChanged, this, addressChanged);
    // Picking an address from the list connects at once, without a press of the button.
    connect(gdsAddress_, qOverload<int>(&QComboBox::activated), this, [this] { ConnectServer(); });
    connect(gdsConnect_, &QPushButton::clicked, this, [this] { ConnectServer(); });
    connect(gdsDictionary_, &QComboBox::currentTextChanged, this, [this] { wizard_->Validate(); });
    gdsConnect_->setEnabled(!gdsAddress_->currentText().trimmed().isEmpty() && setup_.ListServerDictionaries);
  }
  {
    auto [p, form] = typePage();
    for (const auto& [name, label] : {std::pair{"DBLanguageTable", UiText("&Language table name:")},
                                      std::pair{"DBTranslationTable", UiText("&Translation table name:")}})
      FileRow(p, form, name, label, [this, dbFilter](QLineEdit* e) {
        Browse(e, UiText("Browse database dictionary file"), dbFilter, nullptr);
      });
  }
  // Builds the alias page and the data source page alike. The combo boxes are passed as references
  // to pointers, so the members themselves are set. kind is captured by value in the signal
  // handler, which outlives this call.
  auto tablePage = [&](const char* sourceName, const char* sourceLabel, const std::vector<std::string>& names,
                       const char* languageName, const char* translationName, QComboBox*& source,
                       QComboBox*& language, QComboBox*& translation, int kind) {
    auto [p, form] = typePage();
    source = new QComboBox(p);
    source->setObjectName(QString::fromLatin1(sourceName));
    // Sorts a copy and leaves setup_ as it is. The order is by character code, so "Zeta" comes
    // before "alpha".
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (const std::string& n : sorted) source->addItem(Q(n));
    // The first addItem has made row 0 current, and this takes the choice back. It comes before
    // the connect below, so ListTablesOf does not run, and no tables are asked for, until a source
    // is chosen.
    source->setCurrentIndex(-1);
    language = new QComboBox(p);
    language->setObjectName(QString::fromLatin1(languageName));
    translation = new QComboBox(p);
    translation->setObjectName(QString::fromLatin1(translationName));
    for (QComboBox* c : {language, translation}) {
      c->setEditable(true);
      c->setEnabled(false);
      connect(c, &QComboBox::editTextChanged, this, [this] { wizard_->Validate(); });
    }
    form->addRow(Tr(sourceLabel), source);
    form->addRow(Tr("&Language table:"), language);
    form->addRow(Tr("&Translation table:"), translation);
    connect(source, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, kind] { ListTablesOf(kind); });
  };
  tablePage("BDEAlias", UiText("Database &alias:"), setup_.Aliases, "BDELanguageTable", "BDETranslationTable",
            bdeAlias_, bdeLanguage_, bdeTranslation_, exchange::ikBdeTables);
  tablePage("ODBCDataSource", UiText("&Data source:"), setup_.DataSources, "ODBCLanguageTable",
            "ODBCTranslationTable", odbcSource_, odbcLanguage_, odbcTranslation_, exchange::ikOdbcTables);
  for (const exchange::TExchangeFormat& f : exchange::ExchangeFormats()) {
    auto [p, form] = typePage();
    // Source rebuilds this name from the format's extension to find the field, so both places must
    // form it the same way. For an extension "abc" it is "ExchangeFile.abc".
    const std::string name = std::string("ExchangeFile.") + f.Extension;
    const std::string filter = TranslateText(f.Description) + " (*." + f.Extension + ")|*." + f.Extension + "|" +
                               UiText("All files (*.*)") + "|*.*|";
    // Copied into a string that the handler owns, so the pointer given to Browse is still valid
    // when the button is clicked.
    const std::string ext = f.Extension;
    FileRow(p, form, name.c_str(), UiText("&File name:"),
            [this, filter, ext](QLineEdit* e) { Browse(e, UiText("Import"), filter, ext.c_str()); });
  }
  auto* model = qobject_cast<QStandardItemModel*>(select_->model());
  // Disables a row instead of removing it, since removal would shift the later rows away from
  // their kinds and pages. kind serves directly as the row number.
  auto disable = [&](int kind) {
    if (model && model->item(kind)) model->item(kind)->setEnabled(false);
  };
  if (!setup_.DatabaseEngine) {
    disable(exchange::ikDesktopTables);
    disable(exchange::ikBdeTables);
  }
  if (!setup_.Odbc) disable(exchange::ikOdbcTables);
  connect(select_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    types_->setCurrentIndex(index);
    wizard_->Validate();
  });

  // ---- Properties
  page = AddPage("Properties", UiText("Properties"));
  v = new QVBoxLayout(page);
  auto* hint = new QLabel(Tr("Select the language(s) that your want to import and the other import properties."), page);
  hint->setWordWrap(true);
  v->addWidget(hint);
  auto* row = new QHBoxLayout;
  auto* group = new QGroupBox(Tr("&Languages"), page);
  auto* gl = new QVBoxLayout(group);
  languages_ = new QListWidget(group);
  languages_->setObjectName(QStringLiteral("Languages"));
  languages_->setSelectionMode(QAbstractItemView::MultiSelection);
  gl->addWidget(languages_);
  row->addWidget(group, 1);
  auto* radios = new QGroupBox(Tr("Overwrite"), page);
  radios->setObjectName(QStringLiteral("OverwriteRadio"));
  auto* rl = new QVBoxLayout(radios);
  overwrite_ = new QButtonGroup(this);
  const char* const captions[] = {UiText("&Always"), UiText("&If source is not empty"), UiText("&Prompt if different"),
                                  UiText("If current is &empty"), UiText("&Never")};
  // Button ids run from 0 to 4 in the order of the captions. Options passes the checked id on as
  // Overwrite, so the captions have to stay in the order of the or constants. button() returns
  // null for an unknown id, so the default below must be one of these five.
  for (int i = 0; i < 5; ++i) {
    auto* b = new QRadioButton(Tr(captions[i]), radios);
    overwrite_->addButton(b, i);
    rl->addWidget(b);
  }
  overwrite_->button(exchange::orIfCurrentEmpty)->setChecked(true);
  row->addWidget(radios);
  v->addLayout(row);
  addRows_ = new QCheckBox(Tr("&Add new rows"), page);
  addRows_->setObjectName(QStringLiteral("AddTranslationsCheck"));
  addRows_->setChecked(true);
  v->addWidget(addRows_);
  connect(languages_, &QListWidget::itemSelectionChanged, this, [this] { wizard_->Validate(); });

  auto* buttons = new QHBoxLayout;
  auto* help = new QPushButton(Tr("&Help"), this);
  help->setEnabled(false);
  back_ = new QPushButton(this);
  back_->setObjectName(QStringLiteral("BackButton"));
  next_ = new QPushButton(this);
  next_->setObjectName(QStringLiteral("NextButton"));
  auto* cancel = new QPushButton(Tr("Cancel"), this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(back_);
  buttons->addWidget(next_);
  buttons->addWidget(cancel);
  auto* main = new QVBoxLayout(this);
  main->addWidget(notebook_);
  main->addLayout(buttons);
  resize(540, 400);

  // The wizard finds pages by object name, so the route must spell the names exactly as they were
  // given to AddPage.
  wizard_ = new TVxWizard(this);
  wizard_->Routes = {{"Route", {"Source", "Properties"}}};
  wizard_->DefaultRoute = "Route";
  wizard_->Caption = TranslateText(UiText("Import Wizard - %s"));
  wizard_->SetNotebook(notebook_);
  wizard_->SetButtonNext(next_);
  wizard_->SetButtonBack(back_);
  // valid comes in as true, and a page not named here would keep that. An empty language list
  // blocks the second page, which is also how a failed read stops the import.
  wizard_->OnValidatePage = [this](const std::string& p, bool& valid) {
    if (p == "Source") valid = SourceValid();
    if (p == "Properties") valid = !languages_->selectedItems().isEmpty();
  };
  wizard_->OnPageChange = [this](const std::string& p) { setProperty("helpContext", p == "Source" ? 171 : 172); };
  // Runs after the page is shown and after its first validation, so ReadSource has to validate
  // again. Going back does not trigger it, but each new step forward reads the source afresh and
  // selects all the languages again.
  wizard_->OnAfterNext = [this](const std::string& p) {
    if (p == "Properties") ReadSource();
  };
  wizard_->OnFinish = [this] { accept(); };
  types_->setCurrentIndex(0);
  // Comes last because showing the first page already calls the handlers set above and uses the
  // notebook and the buttons.
  wizard_->Start();
}

QWidget* TImportWizard::AddPage(const char* name, const char* caption) {
  auto* page = new QWidget(notebook_);
  // The object name is the page's key in the route and in OnValidatePage. The window title is
  // never a real window's caption here; the wizard inserts it into the dialog's title.
  page->setObjectName(QString::fromLatin1(name));
  page->setWindowTitle(Tr(caption));
  notebook_->addWidget(page);
  return page;
}

QLineEdit* TImportWizard::FileRow(QWidget* page, QFormLayout* form, const char* name, const char* label,
                                  std::function<void(QLineEdit*)> browse) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(QString::fromLatin1(name));
  auto* button = new QPushButton(QStringLiteral("..."), page);
  button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
  auto* row = new QHBoxLayout;
  row->addWidget(edit);
  row->addWidget(button);
  auto* caption = new QLabel(Tr(label), page);
  caption->setBuddy(edit);
  form->addRow(caption, row);
  // Text set by Browse passes through this signal too, so a picked file is validated just like a
  // typed one.
  connect(edit, &QLineEdit::textChanged, this, [this] { wizard_->Validate(); });
  connect(button, &QPushButton::clicked, this, [edit, browse] { browse(edit); });
  return edit;
}

// Searches the whole dialog by object name, so field names must be unique across all pages. The
// result is null when no line edit has that name, and Source then takes the text as empty.
QLineEdit* TImportWizard::Field(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

void TImportWizard::Browse(QLineEdit* edit, const char* title, const std::string& filter, const char* extension) {
  TFileDialogOptions o;
  o.Title = title;
  o.Filter = filter;
  o.InitialName = S(edit->text());
  const auto name = setup_.OpenDialog ? setup_.OpenDialog(o) : OpenFileDialog(o, this);
  if (!name) return;
  std::string chosen = *name;
  std::string ext = extension ? extension : "";
  // A null extension together with the table filter means that the name decides. "Cities.DBF" is
  // lowered first and gives "dbf"; "cities" gives "db".
  if (!extension && filter.find("*.db|") != std::string::npos) {
    const std::string lower = AsciiLowerCopy(chosen);
    ext = lower.size() > 4 && lower.substr(lower.size() - 4) == ".dbf" ? "dbf" : "db";
  }
  // Compares in lower case, so "Words.GFD" is left alone while "Words" becomes "Words.gfd". The
  // name itself keeps its case.
  if (!ext.empty() && AsciiLowerCopy(chosen).find("." + ext) == std::string::npos) chosen += "." + ext;
  edit->setText(Q(chosen));
}

void TImportWizard::ConnectServer() {
  std::vector<std::string> names;
  const std::string address = S(gdsAddress_->currentText());
  bool ok = false;
  if (!address.empty() && setup_.ListServerDictionaries) {
    try {
      ok = setup_.ListServerDictionaries(address, names);
    } catch (const EVxCancelled&) {
      ok = false;
    } catch (const EVxError& e) {
      if (setup_.Ui) setup_.Ui->MessageDlg(e.what(), mtError, mbOK, 0);
      ok = false;
    }
  }
  gdsDictionary_->clear();
  for (const std::string& n : names) gdsDictionary_->addItem(Q(n));
  gdsDictionary_->setEnabled(ok);
  // Needed even though the list has its own signal: if its text was empty and stays empty,
  // currentTextChanged is not emitted.
  wizard_->Validate();
}

void TImportWizard::ListTablesOf(int kind) {
  QComboBox* source = kind == exchange::ikBdeTables ? bdeAlias_ : odbcSource_;
  QComboBox* language = kind == exchange::ikBdeTables ? bdeLanguage_ : odbcLanguage_;
  QComboBox* translation = kind == exchange::ikBdeTables ? bdeTranslation_ : odbcTranslation_;
  std::vector<std::string> tables;
  bool ok = false;
  // Without a callback or a chosen source no tables are requested, and both table boxes end up
  // empty and disabled.
  if (setup_.ListTables && source->currentIndex() >= 0) {
    try {
      ok = setup_.ListTables(kind, S(source->currentText()), tables);
    } catch (const EVxError& e) {
      if (setup_.Ui) setup_.Ui->MessageDlg(e.what(), mtError, mbOK, 0);
    }
  }
  for (QComboBox* c : {language, translation}) {
    c->clear();
    for (const std::string& t : tables) c->addItem(Q(t));
    // Filling an empty combo box selects its first row, so the choice is cleared again. Otherwise
    // both boxes would name the same table and the page would count as complete without a
    // decision.
    c->setCurrentIndex(-1);
    c->setEnabled(ok);
  }
  wizard_->Validate();
}

exchange::TImportSource TImportWizard::Source() const {
  exchange::TImportSource s;
  s.Kind = select_->currentIndex();
  // A missing field yields an empty string, so Source can be called for any row without a null
  // check by the caller.
  auto text = [this](const char* name) { return Field(name) ? S(Field(name)->text()) : std::string(); };
  switch (s.Kind) {
    case exchange::ikBinaryFile: s.FileName = text("GFDFile"); break;
    case exchange::ikTextFiles:
      s.LanguageFile = text("LanguageFile");
      s.TranslationFile = text("TranslationFile");
      break;
    case exchange::ikServer:
      s.Address = S(gdsAddress_->currentText());
      s.Dictionary = S(gdsDictionary_->currentText());
      break;
    case exchange::ikDesktopTables:
      s.LanguageTable = text("DBLanguageTable");
      s.TranslationTable = text("DBTranslationTable");
      break;
    case exchange::ikBdeTables:
    case exchange::ikOdbcTables: {
      const bool bde = s.Kind == exchange::ikBdeTables;
      s.Address = S((bde ? bdeAlias_ : odbcSource_)->currentText());
      s.LanguageTable = S((bde ? bdeLanguage_ : odbcLanguage_)->currentText());
      s.TranslationTable = S((bde ? bdeTranslation_ : odbcTranslation_)->currentText());
      break;
    }
    default: {
      const auto& formats = exchange::ExchangeFormats();
      // For a row of -1, meaning no selection, the difference is negative and the cast makes it a
      // huge number. The bounds check then leaves FileName empty, which SourceValid rejects.
      const std::size_t index = static_cast<std::size_t>(s.Kind - exchange::ikFirstFormat);
      if (index < formats.size()) s.FileName = text((std::string("ExchangeFile.") + formats[index].Extension).c_str());
    }
  }
  return s;
}

bool TImportWizard::SourceValid() const {
  // Uses the same trimmed values that ReadSource will read. File kinds are checked for existence,
  // while server, alias and data source kinds need just their names filled in, so a wrong name
  // there shows up at reading.
  const exchange::TImportSource s = Source();
  switch (s.Kind) {
    case exchange::ikTextFiles: return platform::FileExists(s.LanguageFile) && platform::FileExists(s.TranslationFile);
    case exchange::ikServer: return !s.Address.empty() && !s.Dictionary.empty();
    case exchange::ikDesktopTables:
      return platform::FileExists(s.LanguageTable) && platform::FileExists(s.TranslationTable);
    case exchange::ikBdeTables:
    case exchange::ikOdbcTables: return !s.Address.empty() && !s.LanguageTable.empty() && !s.TranslationTable.empty();
    default: return !s.FileName.empty() && platform::FileExists(s.FileName);
  }
}

void TImportWizard::ReadSource() {
  // Cleared before reading, so a failed or cancelled attempt leaves nothing of an earlier source
  // behind. The handlers clear content_ again and the language list stays empty, which disables
  // the Next button.
  content_ = TDictionaryContent{};
  report_ = exchange::TExchangeReport{};
  languages_->clear();
  try {
    content_ = exchange::ReadImportSource(Source(), report_);
  } catch (const EVxCancelled&) {
    content_ = TDictionaryContent{};
  } catch (const EVxError& e) {
    content_ = TDictionaryContent{};
    if (setup_.Ui) setup_.Ui->MessageDlg(e.what(), mtError, mbOK, 0);
  }
  for (std::size_t i = 0; i < content_.Languages.size(); ++i) {
    const TVxLanguage& l = content_.Languages[i];
    // An exchange file's source language names its native texts, not a translation.
    if (l.PrimaryLanguage == 0 || (i == 0 && select_->currentIndex() >= exchange::ikFirstFormat)) continue;
    auto* item = new QListWidgetItem(Q(ShortLanguageName(l.PrimaryLanguage, l.CodePage, l.Name)), languages_);
    // Stores the position in content_.Languages, because skipped languages make the list rows
    // differ from it. For an exchange file with three languages, all having a primary language,
    // rows 0 and 1 hold 1 and 2.
    item->setData(Qt::UserRole, static_cast<int>(i));
  }
  // Validate is called explicitly because selectAll changes nothing in an empty list and so sends
  // no signal.
  languages_->selectAll();
  wizard_->Validate();
}

exchange::TImportOptions TImportWizard::Options() const {
  exchange::TImportOptions o;
  // One flag for each language read, including those left out of the list, which stay false. With
  // three languages and stored positions 1 and 2 selected, the result is {false, true, true}.
  o.Selected.assign(content_.Languages.size(), false);
  for (QListWidgetItem* item : languages_->selectedItems()) {
    const int column = item->data(Qt::UserRole).toInt();
    if (column >= 0 && column < static_cast<int>(o.Selected.size())) o.Selected[static_cast<std::size_t>(column)] = true;
  }
  o.Overwrite = overwrite_->checkedId();
  o.AddRows = addRows_->isChecked();
  // Exchange files name languages by tag, often without a country.
  o.MatchPrimary = select_->currentIndex() >= exchange::ikFirstFormat;
  return o;
}

}  // namespace pd
