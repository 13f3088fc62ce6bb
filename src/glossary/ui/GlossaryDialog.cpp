/*
 * Edits one glossary of any kind: the type box turns to a page that holds the fields of that kind.
 * Show() spreads a glossary over the fields and Glossary() builds a new one from them, so the two
 * have to cover the same values. Arrays such as file_ and language_ are indexed by the page
 * number, which is also the index in pages_. A disabled page only displays a stored glossary, of
 * which Glossary() returns a clone with the name and description from the dialog. accept() checks
 * the page and then asks Exists about duplicates.
 */
#include "glossary/ui/GlossaryDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "glossary/CSVGlossary.h"
#include "glossary/DatabaseGlossary.h"
#include "glossary/GFDGlossary.h"
#include "glossary/GFMGlossary.h"
#include "glossary/TextGlossary.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/Locale.h"
#include "platform/Strings.h"
#include "platform/ui/FileDialogs.h"
#include "storage/CSVFile.h"

#include <filesystem>

namespace pd {
namespace {

// Indexed by page number, so the order has to follow the pg constants, with an entry for each page
// below pgCount.
const char* const kPageNames[] = {"Glottaform Dictionary File", "Glottaform Glossary File", "Microsoft Glossary File",
                                  "Text File", "Server Glossary", "BDE Database Tables", "ODBC Database Tables"};

struct TDelimiterItem {
  const char* name;
  char16_t character;
};
// Delimiter() finds the character by comparing the box's text with these names, translated again.
// A row in the box equals the index here, which Show() uses to select one.
const TDelimiterItem kDelimiters[] = {{"Tab", u'\t'},       {"Comma", u','},     {"Period", u'.'},
                                      {"Colon", u':'},      {"Semicolon", u';'}, {"Underline", u'_'},
                                      {"Space", u' '},      {"Vertical Bar", u'|'}};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Decides which types are offered and checked. The server and both database pages get false, so
// they appear only for a stored glossary.
bool PageEnabled(int page) {
  // The glossary file kind answers nothing until its reader is wired in.
  if (page == TGlossaryDialog::pgGFM) return TGFMGlossary().Available();
  return page == TGlossaryDialog::pgGFD || page == TGlossaryDialog::pgCSV || page == TGlossaryDialog::pgText;
}

// Goes by the object's class. A class that none of the casts match lands on the ODBC page, so a
// new kind needs its own test here.
int PageOf(const TGlossary& g) {
  if (dynamic_cast<const TGFDGlossary*>(&g)) return TGlossaryDialog::pgGFD;
  if (dynamic_cast<const TGFMGlossary*>(&g)) return TGlossaryDialog::pgGFM;
  if (dynamic_cast<const TCSVGlossary*>(&g)) return TGlossaryDialog::pgCSV;
  if (dynamic_cast<const TTextGlossary*>(&g)) return TGlossaryDialog::pgText;
  if (dynamic_cast<const TGDSGlossary*>(&g)) return TGlossaryDialog::pgServer;
  if (dynamic_cast<const TBDEGlossary*>(&g)) return TGlossaryDialog::pgBDE;
  return TGlossaryDialog::pgODBC;
}

}  // namespace

// Expects the locales grouped by primary language: a neutral item is added whenever the primary
// changes, so a language returning later would get a second one. Primary 9 with sublanguages 1 and
// 2 gives three items: 9, then 1 * 1024 + 9 = 1033 and 2 * 1024 + 9 = 2057.
std::vector<TGlossaryLanguageItem> GlossaryLanguageItems(const std::vector<TVxLocale>& locales) {
  std::vector<TGlossaryLanguageItem> items;
  int previous = -1;
  for (const TVxLocale& l : locales) {
    const std::string language = l.EnglishLanguageName.empty() ? l.LanguageCode : l.EnglishLanguageName;
    if (l.PrimaryLanguage != previous) {
      items.push_back({TranslateText(language), static_cast<int>(platform::MakeLangId(l.PrimaryLanguage, 0))});
      previous = l.PrimaryLanguage;
    }
    if (l.SubLanguage == 0) continue;
    std::string name = TranslateText(language);
    if (!l.EnglishCountryName.empty()) name += " (" + TranslateText(l.EnglishCountryName) + ")";
    items.push_back({name, static_cast<int>(platform::MakeLangId(l.PrimaryLanguage, l.SubLanguage))});
  }
  return items;
}

// languages_ is filled and sorted before the first FilePage() call, because the pages copy it into
// their boxes. Pages are added in the order of the pg constants to keep page number and index
// equal. Show(nullptr) comes last, when the widgets it resets exist.
TGlossaryDialog::TGlossaryDialog(const std::vector<TVxLocale>& locales, QWidget* parent)
    : TBaseDialog("Glossary", 221, parent), languages_(GlossaryLanguageItems(locales)) {
  setObjectName("GlossaryDialog");
  std::stable_sort(languages_.begin(), languages_.end(),
                   [](const auto& a, const auto& b) { return a.Name < b.Name; });
  auto* top = new QFormLayout;
  type_ = new QComboBox(this);
  type_->setObjectName("TypeBox");
  top->addRow(Tr("&Type:"), type_);
  Content()->addLayout(top);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName("Notebook");
  pages_->addWidget(FilePage(pgGFD, "Glottaform Dictionary File",
                             "All files (*.*)|*.*|Glottaform Dictionary (*.gfd)|*.gfd|", false));
  pages_->addWidget(FilePage(pgGFM, "Glottaform Glossary File",
                             "All files (*.*)|*.*|Glottaform Glossary (*.gfm)|*.gfm|", false));
  pages_->addWidget(FilePage(pgCSV, "Microsoft Glossary File",
                             "All files (*.*)|*.*|Microsoft Glossary (*.csv)|*.csv|", true));
  // The text page has two sheets: the file and its format.
  textSheets_ = new QTabWidget(this);
  textSheets_->setObjectName("TextSheets");
  // The whole tab widget takes the place of page pgText. CheckPage() turns to its sheets by
  // number, 0 for the file and 1 for the format.
  textSheets_->addTab(FilePage(pgText, "Text Glossary File", "All files (*.*)|*.*|Text files (*.txt)|*.txt|", true),
                      Tr("File"));
  auto* format = new QWidget(this);
  auto* formatForm = new QFormLayout(format);
  delimiter_ = new QComboBox(format);
  delimiter_->setObjectName("DelimiterBox");
  delimiter_->setEditable(true);
  for (const auto& d : kDelimiters) delimiter_->addItem(Tr(d.name));
  formatForm->addRow(Tr("&Delimeter:"), delimiter_);
  quotes_ = new QCheckBox(Tr("&Enclose in quotes"), format);
  quotes_->setObjectName("QuotesBox");
  formatForm->addRow(quotes_);
  sample_ = new QLabel(format);
  sample_->setObjectName("SampleLabel");
  // Plain text, so that a typed delimiter such as '<' is shown and not taken as markup.
  sample_->setTextFormat(Qt::PlainText);
  sample_->setFrameShape(QFrame::StyledPanel);
  formatForm->addRow(Tr("Sample line:"), sample_);
  textSheets_->addTab(format, Tr("Format"));
  pages_->addWidget(textSheets_);
  for (int p = pgServer; p < pgCount; ++p) pages_->addWidget(DatabasePage(p));
  Content()->addWidget(pages_);

  auto* bottom = new QFormLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName("NameEdit");
  bottom->addRow(Tr("&Name:"), name_);
  description_ = new QPlainTextEdit(this);
  description_->setObjectName("DescriptionEdit");
  description_->setLineWrapMode(QPlainTextEdit::NoWrap);
  description_->setFixedHeight(60);
  bottom->addRow(Tr("&Description:"), description_);
  Content()->addLayout(bottom);

  // A disabled kind gets a page but no type item. The item data carries the page number, since
  // positions in the box shift once a kind is left out.
  for (int p = 0; p < pgCount; ++p) {
    pages_->widget(p)->setEnabled(PageEnabled(p));
    if (PageEnabled(p)) type_->addItem(Tr(kPageNames[p]), p);
  }
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { pages_->setCurrentIndex(type_->currentData().toInt()); });
  connect(delimiter_, &QComboBox::editTextChanged, this, [this] { UpdateSample(); });
  connect(quotes_, &QCheckBox::toggled, this, [this] { UpdateSample(); });
  // Runs for a typed, browsed or stored name alike. A name that yields no listed language clears
  // the box.
  connect(file_[pgCSV], &QLineEdit::textChanged, this, [this](const QString& name) {
    SelectLanguage(language_[pgCSV], TVxCSVFile::LanguageOfPrefix(name.toStdString()));
  });
  setMinimumWidth(520);
  Show(nullptr);
}

// The click handler keeps title and filter as pointers, so they must outlive the page; the
// constructor passes literals. Pages without languages get no language boxes, which is why
// SelectLanguage() and CheckPage() test for null.
QWidget* TGlossaryDialog::FilePage(int page, const char* title, const char* filter, bool languages) {
  auto* w = new QWidget(this);
  auto* form = new QFormLayout(w);
  auto* row = new QHBoxLayout;
  file_[page] = new QLineEdit(w);
  file_[page]->setObjectName(QStringLiteral("FileEdit%1").arg(page));
  auto* browse = new QToolButton(w);
  browse->setText(Tr("&..."));
  browse->setObjectName(QStringLiteral("BrowseButton%1").arg(page));
  connect(browse, &QToolButton::clicked, this, [this, page, title, filter] { Browse(page, title, filter); });
  row->addWidget(file_[page]);
  row->addWidget(browse);
  auto* label = new QLabel(Tr("&File name:"), w);
  label->setBuddy(file_[page]);
  form->addRow(label, row);
  if (languages) {
    // Pointers to the array slots let one loop create both boxes. The language id is stored as
    // item data, where SelectLanguage() and Glossary() look for it.
    for (QComboBox** box : {&native_[page], &language_[page]}) {
      *box = new QComboBox(w);
      for (const auto& l : languages_) (*box)->addItem(Q(l.Name), l.Id);
    }
    native_[page]->setObjectName(QStringLiteral("NativeBox%1").arg(page));
    language_[page]->setObjectName(QStringLiteral("LanguageBox%1").arg(page));
    form->addRow(Tr("&Native language:"), native_[page]);
    form->addRow(Tr("&Language:"), language_[page]);
  }
  return w;
}

// The server page has no table edits. These fields only display values: Glossary() does not read
// them back.
QWidget* TGlossaryDialog::DatabasePage(int page) {
  auto* w = new QWidget(this);
  auto* form = new QFormLayout(w);
  database_[page] = new QLineEdit(w);
  form->addRow(Tr(page == pgServer ? "&Server:" : "&Database:"), database_[page]);
  if (page != pgServer) {
    languageTable_[page] = new QLineEdit(w);
    translationTable_[page] = new QLineEdit(w);
    form->addRow(Tr("&Language table:"), languageTable_[page]);
    form->addRow(Tr("&Translation table:"), translationTable_[page]);
  }
  return w;
}

// OpenDialog, when set, replaces the file dialog. Without a choice the edit keeps its text.
void TGlossaryDialog::Browse(int page, const char* title, const char* filter) {
  TFileDialogOptions o;
  o.Title = TranslateText(title);
  o.Filter = filter;
  o.FilterIndex = 2;
  o.InitialName = file_[page]->text().toStdString();
  const auto chosen = OpenDialog ? OpenDialog(o) : OpenFileDialog(o, this);
  if (chosen) file_[page]->setText(Q(*chosen));
}

int TGlossaryDialog::Page() const { return pages_->currentIndex(); }

// pages_ is set directly as well, because type_ signals nothing when its index stays the same.
void TGlossaryDialog::SetPage(int page) {
  int item = type_->findData(page);
  if (item < 0) {
    // A kind whose page is disabled shows that page with its stored values.
    type_->addItem(Tr(kPageNames[page]), page);
    item = type_->count() - 1;
  }
  type_->setCurrentIndex(item);
  pages_->setCurrentIndex(page);
}

// An id that is not listed makes findData() give -1, which leaves nothing selected; CheckPage()
// then asks for a language.
void TGlossaryDialog::SelectLanguage(QComboBox* box, int id) {
  if (box) box->setCurrentIndex(box->findData(id));
}

// A listed name wins; otherwise the first character counts, so "#" and "#;" both give '#'. Empty
// text gives 0, which CheckPage() refuses on the text page.
char16_t TGlossaryDialog::Delimiter() const {
  const QString text = delimiter_->currentText();
  for (const auto& d : kDelimiters)
    if (text == Tr(d.name)) return d.character;
  return text.isEmpty() ? 0 : static_cast<char16_t>(text.at(0).unicode());
}

// Comma with quotes gives "native string","translated string". A tab is drawn as four spaces to
// make the gap visible.
void TGlossaryDialog::UpdateSample() {
  const bool q = quotes_->isChecked();
  const QString d = Delimiter() ? QString(QChar(Delimiter())) : QString();
  const auto field = [q](const char* text) { return q ? QStringLiteral("\"%1\"").arg(Tr(text)) : Tr(text); };
  QString sample = field("native string") + d + field("translated string");
  sample.replace('\t', QStringLiteral("    "));
  sample_->setText(sample);
}

// Resets the fields first, so nothing of an earlier glossary remains, then fills those that fit
// the glossary's class. Items of disabled pages are removed from the end, so the indices still to
// be visited do not shift.
void TGlossaryDialog::Show(const TGlossary* glossary) {
  shown_ = glossary ? glossary->Clone() : nullptr;
  // The item of a disabled page is there only while a glossary of its kind is shown.
  for (int i = type_->count() - 1; i >= 0; --i)
    if (!PageEnabled(type_->itemData(i).toInt())) type_->removeItem(i);
  // File pages have no database edit and database pages no file edit, hence the null tests.
  for (int p = 0; p < pgCount; ++p) {
    if (file_[p]) file_[p]->clear();
    if (database_[p]) database_[p]->clear();
  }
  // Only these two pages have language boxes. The native box starts at id 9, the other with
  // nothing selected, so a language has to be chosen.
  for (int p : {pgCSV, pgText}) {
    SelectLanguage(native_[p], 9);
    SelectLanguage(language_[p], -1);
  }
  delimiter_->setCurrentIndex(0);
  quotes_->setChecked(false);
  name_->setText(glossary ? Q(glossary->Name) : QString());
  description_->setPlainText(glossary ? Q(glossary->Description) : QString());
  if (!glossary) {
    SetPage(pgGFD);
    UpdateSample();
    return;
  }
  const int page = PageOf(*glossary);
  // The file name must come before the languages: on the CSV page setting it also changes the
  // language box, and the stored LangId has to win.
  if (const auto* f = dynamic_cast<const TFileGlossary*>(glossary)) file_[page]->setText(Q(f->FileName));
  if (const auto* t = dynamic_cast<const TCustomTextGlossary*>(glossary)) {
    SelectLanguage(native_[page], t->NativeLangId);
    SelectLanguage(language_[page], t->LangId);
  }
  if (const auto* t = dynamic_cast<const TTextGlossary*>(glossary)) {
    // A listed delimiter selects its row, ';' being row 4. Another one, such as '#', is put in as
    // text, from which Delimiter() reads the same character.
    int item = -1;
    for (int i = 0; i < static_cast<int>(std::size(kDelimiters)); ++i)
      if (kDelimiters[i].character == t->Delimiter) item = i;
    if (item >= 0) delimiter_->setCurrentIndex(item);
    else delimiter_->setEditText(t->Delimiter ? QString(QChar(t->Delimiter)) : QString());
    quotes_->setChecked(t->EncloseInQuotes);
  }
  // page has to be BDE or ODBC here, as only those two have table edits.
  if (const auto* d = dynamic_cast<const TDatabaseGlossary*>(glossary)) {
    database_[page]->setText(Q(d->DatabaseName));
    languageTable_[page]->setText(Q(d->LanguageTable));
    translationTable_[page]->setText(Q(d->TranslationTable));
  }
  if (page == pgServer) database_[page]->setText(Q(glossary->Name));
  SetPage(page);
  UpdateSample();
}

// Returns false in every case, so a check can end with it directly. The message must come
// untranslated.
bool TGlossaryDialog::Fail(const std::string& message, QWidget* focus) {
  UserInterface().MessageDlg(TranslateText(message), mtInformation, mbOK, 0);
  if (focus) focus->setFocus();
  return false;
}

// Stops at the first failure with the focus on the field concerned. The text page is turned to the
// right sheet beforehand, because a field on a hidden sheet would not be seen.
bool TGlossaryDialog::CheckPage() {
  const int page = Page();
  if (!PageEnabled(page)) return true;  // kept as stored
  if (page == pgText) textSheets_->setCurrentIndex(0);
  const std::string file = file_[page]->text().toStdString();
  if (file.empty()) return Fail("You must specify the file name!", file_[page]);
  // With an error code is_regular_file() answers false instead of throwing when the path cannot be
  // examined. A directory is refused too.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    // Fail() would send the finished text, file name included, through TranslateText().
    UserInterface().MessageDlg(FormatText("File %s does not exist!", {file}), mtInformation, mbOK, 0);
    file_[page]->setFocus();
    return false;
  }
  if (native_[page] && native_[page]->currentIndex() < 0) return Fail("You must select the language!", native_[page]);
  if (language_[page] && language_[page]->currentIndex() < 0)
    return Fail("You must select the language!", language_[page]);
  if (page == pgText && Delimiter() == 0) {
    textSheets_->setCurrentIndex(1);
    return Fail("No delimeter specified!", delimiter_);
  }
  return true;
}

// Each call makes a new object that the caller owns. CheckPage() should have passed first: a
// language box with nothing selected would give id 0 here.
std::unique_ptr<TGlossary> TGlossaryDialog::Glossary() const {
  const int page = Page();
  std::unique_ptr<TGlossary> g;
  // The fields of a disabled page are not read, so values that have no field here survive in the
  // clone.
  if (!PageEnabled(page) && shown_) {
    g = shown_->Clone();
  } else {
    switch (page) {
      case pgGFD: g = std::make_unique<TGFDGlossary>(); break;
      case pgGFM: g = std::make_unique<TGFMGlossary>(); break;
      case pgCSV: g = std::make_unique<TCSVGlossary>(); break;
      default: g = std::make_unique<TTextGlossary>(); break;
    }
    if (auto* f = dynamic_cast<TFileGlossary*>(g.get())) f->FileName = file_[page]->text().toStdString();
    if (auto* t = dynamic_cast<TCustomTextGlossary*>(g.get())) {
      t->NativeLangId = native_[page]->currentData().toInt();
      t->LangId = language_[page]->currentData().toInt();
    }
    if (auto* t = dynamic_cast<TTextGlossary*>(g.get())) {
      t->Delimiter = Delimiter();
      t->EncloseInQuotes = quotes_->isChecked();
    }
  }
  // Applies to both branches, so even a stored glossary of a disabled kind can be renamed.
  g->Name = name_->text().toStdString();
  // A description of one line: line breaks become spaces.
  g->Description = description_->toPlainText().replace('\n', ' ').toStdString();
  return g;
}

// CheckPage() comes first, so that Glossary() builds from complete fields. A disabled page passes
// it but still goes through the duplicate test. Without an Exists function that test is left out.
void TGlossaryDialog::accept() {
  if (!CheckPage()) return;
  if (Exists && Exists(*Glossary())) {
    Fail("This glossary already exists in the glossary list!", nullptr);
    return;
  }
  TBaseDialog::accept();
}

}  // namespace pd
