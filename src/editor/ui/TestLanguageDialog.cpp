/*
 * Lets the user choose and set up the test that stands in for a language's translations. Page
 * numbers tie the parts together: pageBox_ carries them as item data, pages_ uses them as its
 * index and shownPage_ holds the one in view. ShowTest fills the controls from a test, and Rebuild
 * goes the other way, making test_ from the controls of the shown page. SelectPage calls Rebuild
 * before it leaves a page and again on the new one, and accept calls it before closing. A language
 * given to the constructor fixes the code page and can narrow the list of script pages.
 */
#include "editor/ui/TestLanguageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "model/Language.h"
#include "model/Translate.h"

namespace pd {
namespace {

// One entry of a script list: the name to show and the Windows code page stored with it as item
// data.
struct TScript {
  const char* Name;
  int CodePage;
};
constexpr TScript kSinglebyteScripts[] = {{"Baltic", 1257}, {"Cyrillic", 1251}, {"East Europe", 1250},
                                          {"Greek", 1253},  {"Turkish", 1254},  {"Western", 1252}};
constexpr TScript kMultibyteScripts[] = {
    {"Simplified Chinese", 936}, {"Traditional Chinese", 950}, {"Japanese", 932}, {"Korean", 949}};
constexpr TScript kBidirectionalScripts[] = {{"Arabic", 1256}, {"Hebrew", 1255}};

// Takes the table by reference so that its length is deduced. The default is chosen by code page,
// not by position, so the tables can be reordered freely.
template <std::size_t N>
QComboBox* ScriptBox(QWidget* parent, const char* name, const TScript (&scripts)[N], int defaultCodePage) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (const TScript& s : scripts) box->addItem(Tr(s.Name), s.CodePage);
  SelectScript(box, defaultCodePage);
  return box;
}

int CodePageOf(const QComboBox* box) { return box->currentData().toInt(); }

// Indexed by page number, so the order has to follow the TTestPage values from tpNone to
// tpBidirectional.
constexpr const char* kPageNames[] = {"None", "Cover", "Minimum", "Single byte", "Multi byte", "Bidirectional"};

}  // namespace

// Selects the entry with this code page and adds one if the list has none, so a selection is
// always made. For 874, which is in none of the tables, "Code page 874" is appended and selected;
// a second call finds that entry and adds nothing.
void SelectScript(QComboBox* box, int codePage) {
  int index = box->findData(codePage);
  if (index < 0) {
    box->addItem(QString::fromStdString(FormatText(UiText("Code page %d"), {codePage})), codePage);
    index = box->count() - 1;
  }
  box->setCurrentIndex(index);
}

TTestLanguageDialog::TTestLanguageDialog(const TVxTest& test, const TVxLanguage* language, QWidget* parent)
    : TBaseDialog("Test language", 30, parent), language_(language) {
  setObjectName("TestLanguageDialog");
  expand_.Percents = kDefaultExpandPercents;
  pageBox_ = new QComboBox(this);
  pageBox_->setObjectName("PageBox");
  // Without a language the kind is -1, and the loop below leaves no page out.
  const int kind = language ? language->ScriptKind() : -1;
  for (int page = tpNone; page <= tpBidirectional; ++page) {
    const bool script = page >= tpSinglebyte;
    // The script pages follow each other from tpSinglebyte, so their distance from it is compared
    // with the language's kind. Kind 1 leaves out single byte (0) and bidirectional (2) and keeps
    // multi byte.
    if (script && kind >= 0 && page - tpSinglebyte != kind) continue;
    // The page number is stored as data because the position in the box can differ from it: when
    // single byte is left out, multi byte moves up by one. Look pages up with findData, not by
    // index.
    pageBox_->addItem(Tr(kPageNames[page]), page);
  }
  Content()->addWidget(pageBox_);
  pages_ = new QStackedWidget(this);
  pages_->setObjectName("Pages");
  Content()->addWidget(pages_);

  // The six pages are made in page number order, whatever pageBox_ offers, because pages_ is
  // switched by page number. Leaving one out or moving it would show the wrong controls for those
  // after it.
  MakePage("No test is attached.");

  QWidget* cover = MakePage(
      "This tests for missed or hard wired strings. If you see anything but the replace characters, then there is a "
      "problem.");
  auto* coverForm = new QFormLayout;
  coverEdit_ = new QLineEdit(QStringLiteral("."), cover);
  coverEdit_->setObjectName("CoverEdit");
  coverEdit_->setMaxLength(1);
  coverEdit_->setMaximumWidth(40);
  coverForm->addRow(Tr("&Replace every character with:"), coverEdit_);
  static_cast<QVBoxLayout*>(cover->layout())->addLayout(coverForm);

  QWidget* minimum = MakePage("This tests that the user interface works for minimum length strings.");
  auto* reduction = new QGroupBox(Tr("Reduction character"), minimum);
  auto* reductionLayout = new QVBoxLayout(reduction);
  firstReduction_ = new QRadioButton(Tr("Reduce all strings to the first character in the string"), reduction);
  firstReduction_->setObjectName("FirstReduction");
  customReduction_ = new QRadioButton(Tr("Reduce all strings to the custom character"), reduction);
  customReduction_->setObjectName("CustomReduction");
  firstReduction_->setChecked(true);
  reductionLayout->addWidget(firstReduction_);
  reductionLayout->addWidget(customReduction_);
  auto* customForm = new QFormLayout;
  reductionEdit_ = new QLineEdit(QStringLiteral("x"), reduction);
  reductionEdit_->setObjectName("ReductionEdit");
  reductionEdit_->setMaxLength(1);
  reductionEdit_->setMaximumWidth(40);
  customForm->addRow(Tr("Custom reduction character:"), reductionEdit_);
  reductionLayout->addLayout(customForm);
  static_cast<QVBoxLayout*>(minimum->layout())->addWidget(reduction);
  connect(customReduction_, &QRadioButton::toggled, this, &TTestLanguageDialog::UpdateControls);

  QWidget* single = MakePage("This tests the ability of the user interface to handle European languages.");
  auto* singleForm = new QFormLayout;
  singleScript_ = ScriptBox(single, "SinglebyteScript", kSinglebyteScripts, 1252);
  singleForm->addRow(Tr("&Script:"), singleScript_);
  static_cast<QVBoxLayout*>(single->layout())->addLayout(singleForm);
  auto* grid = new QGridLayout;
  const std::pair<std::uint8_t, const char*> options[] = {{vxsoAlternateCase, "&Alternate case"},
                                                          {vxsoBraces, "E&nclose in braces"},
                                                          {vxsoUpperCase, "&Upper case"},
                                                          {vxsoExpand, "&Expand"},
                                                          {vxsoDiacritics, "&Diacritics"}};
  // Two cells to a row: the five options take cells 0 to 4, and the button below takes cell 5,
  // which is row 2, column 1.
  int cell = 0;
  for (const auto& [option, caption] : options) {
    auto* box = new QCheckBox(Tr(caption), single);
    box->setObjectName(QStringLiteral("Option%1").arg(option));
    grid->addWidget(box, cell / 2, cell % 2);
    options_.emplace_back(option, box);
    connect(box, &QCheckBox::toggled, this, &TTestLanguageDialog::UpdateControls);
    ++cell;
  }
  optionsButton_ = new QPushButton(Tr("&Options..."), single);
  optionsButton_->setObjectName("OptionsButton");
  grid->addWidget(optionsButton_, cell / 2, cell % 2);
  static_cast<QVBoxLayout*>(single->layout())->addLayout(grid);
  connect(optionsButton_, &QPushButton::clicked, this, &TTestLanguageDialog::EditOptions);
  connect(singleScript_, &QComboBox::currentIndexChanged, this, &TTestLanguageDialog::UpdateControls);

  QWidget* multi = MakePage("This tests the ability of the user interface to handle Far East languages.");
  auto* multiForm = new QFormLayout;
  multiScript_ = ScriptBox(multi, "MultibyteScript", kMultibyteScripts, 932);
  multiForm->addRow(Tr("&Script:"), multiScript_);
  doubleByte_ = new QCheckBox(Tr("&Use double byte characters"), multi);
  doubleByte_->setObjectName("DoubleByte");
  // Checked before the signal is connected, because UpdateControls also uses bidiScript_, which is
  // created further down. A signal that reaches UpdateControls must not fire before the last
  // control exists.
  doubleByte_->setChecked(true);
  multiForm->addRow(doubleByte_);
  static_cast<QVBoxLayout*>(multi->layout())->addLayout(multiForm);
  connect(doubleByte_, &QCheckBox::toggled, this, &TTestLanguageDialog::UpdateControls);

  QWidget* bidi = MakePage("This tests the ability of the user interface to handle Middle East languages.");
  auto* bidiForm = new QFormLayout;
  bidiScript_ = ScriptBox(bidi, "BidirectionalScript", kBidirectionalScripts, 1256);
  bidiForm->addRow(Tr("&Script:"), bidiScript_);
  static_cast<QVBoxLayout*>(bidi->layout())->addLayout(bidiForm);

  // A language's code page goes into the three boxes alike. A box that does not list it gets an
  // entry of its own, and UpdateControls keeps the boxes disabled so that it cannot be changed.
  if (language_)
    for (QComboBox* box : {singleScript_, multiScript_, bidiScript_}) SelectScript(box, language_->CodePage);
  // The stretch comes after the controls of a page and pushes them to the top.
  for (QWidget* page : {cover, minimum, single, multi, bidi}) static_cast<QVBoxLayout*>(page->layout())->addStretch();
  setMinimumWidth(440);
  CheckOnLeave(coverEdit_, CheckTestChar);
  CheckOnLeave(reductionEdit_, CheckTestChar);
  ShowTest(test);
  // Connected last, so that filling the box and showing the first test do not count as the user
  // changing the page.
  connect(pageBox_, &QComboBox::currentIndexChanged, this, &TTestLanguageDialog::PageBoxChanged);
}

// Makes a page that starts with its explanation and appends it to pages_, so the order of the
// calls sets the index. The layout is a QVBoxLayout, which the casts in the constructor depend on.
QWidget* TTestLanguageDialog::MakePage(const char* text) {
  auto* page = new QWidget(pages_);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(Tr(text), page);
  label->setWordWrap(true);
  label->setObjectName("PageText");
  layout->addWidget(label);
  pages_->addWidget(page);
  // The first page gets no further controls, so its stretch is added here; the others get theirs
  // at the end of the constructor.
  if (pages_->count() == 1) layout->addStretch();
  return page;
}

// Gives null for an option without a check box. UpdateControls uses the result unchecked, so
// vxsoDiacritics has to stay in the constructor's table.
QCheckBox* TTestLanguageDialog::Option(std::uint8_t option) const {
  for (const auto& [o, box] : options_)
    if (o == option) return box;
  return nullptr;
}

TTestPage TTestLanguageDialog::Page() const { return static_cast<TTestPage>(shownPage_); }

// Copies the test and sets the controls of its page; the controls of the other pages keep what
// they hold. The test type serves directly as the page number, and the casts rely on it telling
// the class.
void TTestLanguageDialog::ShowTest(const TVxTest& test) {
  test_ = test;
  int page = test.TestType();
  switch (page) {
    case vxttCover: coverEdit_->setText(QString(QChar(static_cast<const TVxCoverTest&>(test).Cover))); break;
    case vxttMinimum: {
      const auto& m = static_cast<const TVxMinimumTest&>(test);
      // An empty fixed text means reduction to the first character. The field then shows "x" as a
      // starting value for the custom choice.
      customReduction_->setChecked(!m.FixedText.empty());
      firstReduction_->setChecked(m.FixedText.empty());
      reductionEdit_->setText(m.FixedText.empty() ? QStringLiteral("x") : QString::fromStdU16String(m.FixedText));
      break;
    }
    case vxttSinglebyte: {
      const auto& s = static_cast<const TVxSinglebyteTest&>(test);
      for (const auto& [option, box] : options_) box->setChecked(s.Has(option));
      // These three values have no control on the page. They wait in expand_ for the options
      // dialog and for Rebuild.
      expand_.Percents = s.ExpandPercents;
      expand_.ExpandChar = s.ExpandChar;
      expand_.LastChar = s.LastChar;
      // With a language the box keeps the language's code page, even if the test was made for
      // another one.
      if (!language_) SelectScript(singleScript_, s.CodePage());
      break;
    }
    case vxttMultibyte:
      doubleByte_->setChecked(static_cast<const TVxMultibyteTest&>(test).DoubleByte);
      if (!language_) SelectScript(multiScript_, test.CodePage());
      break;
    case vxttBidirectional:
      if (!language_) SelectScript(bidiScript_, test.CodePage());
      break;
    default: page = tpNone;
  }
  // A script page the column does not offer shows as none.
  int index = pageBox_->findData(page);
  // Happens for a script test whose kind differs from the language's. The copied test is dropped
  // too, so that test_ agrees with the page shown; index 0 is the "None" entry.
  if (index < 0) {
    page = tpNone;
    index = 0;
    test_.Reset();
  }
  shownPage_ = page;
  // Without the blocker the change would run PageBoxChanged and with it SelectPage, as if the user
  // had picked the page.
  const QSignalBlocker block(pageBox_);
  pageBox_->setCurrentIndex(index);
  pages_->setCurrentIndex(page);
  UpdateControls();
}

// Sets which controls can be used, from the check boxes, the chosen script and the presence of a
// language. It changes no values, so it can be called after any change.
void TTestLanguageDialog::UpdateControls() {
  reductionEdit_->setEnabled(customReduction_->isChecked());
  const int single = CodePageOf(singleScript_);
  // For Cyrillic (1251) and Greek (1253) the script matters with or without diacritics, so that
  // option is disabled and the script box stays usable. With Western (1252) the box is usable only
  // while diacritics are checked. A language disables it in either case.
  const bool alwaysConverts = single == 1251 || single == 1253;
  Option(vxsoDiacritics)->setEnabled(!alwaysConverts);
  singleScript_->setEnabled(!language_ && (Option(vxsoDiacritics)->isChecked() || alwaysConverts));
  multiScript_->setEnabled(!language_ && doubleByte_->isChecked());
  bidiScript_->setEnabled(!language_);
}

// Makes test_ from the controls of the page in shownPage_. False means that a character field
// could not be read; test_ then still holds the previous test.
bool TTestLanguageDialog::Rebuild() {
  switch (shownPage_) {
    case tpCover: {
      char16_t c = u'.';
      if (!ReadTestChar(coverEdit_, c)) return false;
      test_ = TVxCoverTest(c);
      return true;
    }
    case tpMinimum: {
      WideString fixed;
      if (customReduction_->isChecked()) {
        char16_t c = u'x';
        if (!ReadTestChar(reductionEdit_, c)) return false;
        // The reduction text is one character long. Without the custom choice it stays empty,
        // which ShowTest reads back as reduction to the first character.
        fixed = WideString(1, c);
      }
      test_ = TVxMinimumTest(fixed);
      return true;
    }
    case tpSinglebyte: {
      std::uint8_t options = 0;
      // The options are single bits gathered into one byte, and s.Has takes them apart again in
      // ShowTest.
      for (const auto& [option, box] : options_)
        if (box->isChecked()) options |= option;
      TVxSinglebyteTest s(CodePageOf(singleScript_), options);
      s.ExpandPercents = expand_.Percents;
      s.ExpandChar = expand_.ExpandChar;
      s.LastChar = expand_.LastChar;
      test_ = s;
      return true;
    }
    case tpMultibyte: test_ = TVxMultibyteTest(CodePageOf(multiScript_), doubleByte_->isChecked()); return true;
    case tpBidirectional: test_ = TVxBidirectionalTest(CodePageOf(bidiScript_)); return true;
    default: test_.Reset(); return true;
  }
}

// Changes the page, or returns false and stays if the page is not offered or the current one holds
// an unreadable character.
bool TTestLanguageDialog::SelectPage(TTestPage page) {
  const int index = pageBox_->findData(static_cast<int>(page));
  if (index < 0) return false;
  if (!Rebuild()) {
    // The user has already moved the box when this runs, so it is set back to the page still
    // shown, without signalling another change.
    const QSignalBlocker block(pageBox_);
    pageBox_->setCurrentIndex(pageBox_->findData(shownPage_));
    return false;
  }
  shownPage_ = page;
  {
    const QSignalBlocker block(pageBox_);
    pageBox_->setCurrentIndex(index);
  }
  pages_->setCurrentIndex(page);
  // Rebuild goes by shownPage_, so this call comes after the switch; test_ now describes the new
  // page even if nothing on it is edited.
  Rebuild();
  UpdateControls();
  return true;
}

void TTestLanguageDialog::PageBoxChanged(int index) {
  SelectPage(static_cast<TTestPage>(pageBox_->itemData(index).toInt()));
}

void TTestLanguageDialog::EditOptions() {
  // The dialog gets the current values, and expand_ changes only when it is accepted. Being a
  // member, expand_ also keeps them while other pages are shown.
  TExpandOptionsDialog dialog(expand_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  expand_ = dialog.Options();
  if (shownPage_ == tpSinglebyte) Rebuild();
}

void TTestLanguageDialog::accept() {
  // An unreadable character keeps the dialog open; otherwise test_ is up to date with the last
  // edits before it closes.
  if (!Rebuild()) return;
  TBaseDialog::accept();
}

}  // namespace pd
