/*
 * Collects a search text and its options and passes them to the editing commands, which do the
 * searching and keep the history. The dialog's own state is first_, which tells the commands
 * whether a click starts a new search or carries on the last one. Changing the text, the range or
 * the accelerator option sets it, and a search clears it. The other check boxes only go along with
 * the next click.
 */
#include "editor/ui/FindDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/EditCommands.h"

namespace pd {

TFindDialog::TFindDialog(TEditCommands& commands, const QFont& font, QWidget* parent)
    : TBaseDialog("Find", 208, parent), commands_(commands) {
  setObjectName("FindDialog");
  const TEditCommandState& state = commands.State();
  auto* label = new QLabel(Tr("Find to &text"), this);
  text_ = new QComboBox(this);
  text_->setObjectName("FindText");
  text_->setEditable(true);
  text_->setInsertPolicy(QComboBox::NoInsert);
  text_->setFont(font);
  text_->setMinimumWidth(320);
  for (const std::string& s : state.FindHistory) text_->addItem(QString::fromStdString(s));
  // Adding the first item to an empty combo box also puts it into the edit field, so the last text
  // is set after the history.
  text_->setCurrentText(QString::fromStdString(state.LastFindText));
  label->setBuddy(text_);
  Content()->addWidget(label);
  Content()->addWidget(text_);

  auto* row = new QHBoxLayout;
  auto* options = new QGroupBox(Tr("Options"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  matchCase_ = new QCheckBox(Tr("&Match case"), options);
  matchCase_->setObjectName("MatchCase");
  wholeWord_ = new QCheckBox(Tr("&Whole word"), options);
  wholeWord_->setObjectName("WholeWord");
  fromTop_ = new QCheckBox(Tr("From t&op"), options);
  fromTop_->setObjectName("FromTop");
  ignoreAccelerators_ = new QCheckBox(Tr("Ignore accele&rator marks"), options);
  ignoreAccelerators_->setObjectName("IgnoreAccelerators");
  for (QCheckBox* c : {matchCase_, wholeWord_, fromTop_, ignoreAccelerators_}) optionsLayout->addWidget(c);
  ignoreAccelerators_->setChecked(state.FindOptions.IgnoreAccelerators);
  connect(ignoreAccelerators_, &QCheckBox::toggled, this, [this] { RestartSearch(); });
  matchCase_->setChecked(state.FindOptions.MatchCase);
  wholeWord_->setChecked(state.FindOptions.WholeWord);
  fromTop_->setChecked(state.FindOptions.FromTop);
  auto* range = new QGroupBox(Tr("Range"), this);
  auto* rangeLayout = new QVBoxLayout(range);
  const char* captions[] = {"&All languages", "&Native language", "C&urrent language"};
  for (int i = 0; i < 3; ++i) {
    ranges_[i] = new QRadioButton(Tr(captions[i]), range);
    ranges_[i]->setObjectName(QStringLiteral("Range%1").arg(i));
    rangeLayout->addWidget(ranges_[i]);
    // Choosing a range toggles two buttons, the old one off and the new one on; only the second
    // restarts the search.
    connect(ranges_[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on) RestartSearch();
    });
  }
  // A stored value out of range still selects a button: 7 becomes 2, the current language, and -1
  // becomes 0, all languages.
  ranges_[std::clamp(state.FindOptions.Range, 0, 2)]->setChecked(true);
  row->addWidget(options);
  row->addWidget(range);
  Content()->addLayout(row);
  connect(text_, &QComboBox::editTextChanged, this, [this] { RestartSearch(); });

  // The base dialog's buttons are replaced. "Find next" has the action role, so a click does not
  // close the dialog and the search can be repeated.
  Buttons()->clear();
  findNext_ = Buttons()->addButton(Tr("&Find next"), QDialogButtonBox::ActionRole);
  findNext_->setObjectName("FindNextButton");
  findNext_->setDefault(true);
  QPushButton* close = Buttons()->addButton(Tr("&Close"), QDialogButtonBox::RejectRole);
  close->setObjectName("CloseButton");
  QPushButton* help = Buttons()->addButton(Tr("&Help"), QDialogButtonBox::HelpRole);
  help->setObjectName("HelpButton");
  connect(findNext_, &QPushButton::clicked, this, [this] { FindNextClick(); });
  first_ = true;
}

void TFindDialog::showEvent(QShowEvent* event) {
  TBaseDialog::showEvent(event);
  // The last text is there to search again or to be typed over.
  text_->setFocus();
  text_->lineEdit()->selectAll();
}

int TFindDialog::Range() const {
  for (int i = 0; i < 3; ++i)
    if (ranges_[i]->isChecked()) return i;
  return 0;
}

// Moving to another range also restarts the search through the button's toggled signal; setting
// the range already chosen does not.
void TFindDialog::SetRange(int range) { ranges_[std::clamp(range, 0, 2)]->setChecked(true); }

bool TFindDialog::FindNextClick() {
  const QString text = text_->currentText();
  // An empty text never reaches the commands and leaves first_ as it is.
  if (text.isEmpty()) return false;
  TFindOptions options{matchCase_->isChecked(), wholeWord_->isChecked(), fromTop_->isChecked(), Range(),
                       ignoreAccelerators_->isChecked()};
  const bool found = commands_.FindNext(text.toStdString(), options, first_);
  // Cleared after a miss as well, so the next click continues unless something has restarted the
  // search.
  first_ = false;
  // The history as the commands keep it, without losing what is typed.
  const QString typed = text_->currentText();
  // Without the block, refilling the list would emit editTextChanged, which sets first_ again, and
  // each click would count as a new search.
  text_->blockSignals(true);
  text_->clear();
  for (const std::string& s : commands_.State().FindHistory) text_->addItem(QString::fromStdString(s));
  text_->setCurrentText(typed);
  text_->blockSignals(false);
  return found;
}

}  // namespace pd
