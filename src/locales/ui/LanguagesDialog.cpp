/*
 * Lets the user pick and order a dictionary's languages in three lists, with lists_ as the data
 * and the widgets as its picture. An edit changes lists_ through AddSelected, RemoveSelected or
 * MoveSelected and then calls Refill, which redraws the lists and updates the buttons. Row n of a
 * widget must be entry n of its list, so a widget's rows are not to be changed alone. Buttons,
 * double clicks and drops between lists share the click handlers, which read the current row. OK
 * closes the dialog only after the checks in accept.
 */
#include "locales/ui/LanguagesDialog.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {
namespace {

constexpr int kSubLanguageHelp = 10006;

// Clearing a list loses its current row, so the row is noted first and put back, limited to the
// new length. With row 4 current and only 4 entries left, row 3 becomes current. A list without a
// current row stays so.
void Fill(QListWidget* list, const TLanguageEntries& entries) {
  const int row = list->currentRow();
  list->clear();
  for (const TLanguageEntry& e : entries) list->addItem(QString::fromStdString(e.Text));
  if (list->count() > 0 && row >= 0) list->setCurrentRow(std::min(row, list->count() - 1));
}

QLabel* Label(const char* caption, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(Tr(caption), parent);
  // The buddy makes the caption's & shortcut move the focus to the list.
  label->setBuddy(buddy);
  return label;
}

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(Tr(caption), parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

TLanguagesDialog::TLanguagesDialog(TLanguageLists lists, int dictionaryType, QWidget* parent)
    : TBaseDialog(UiText("Languages"), 310, parent), lists_(std::move(lists)), dictionaryType_(dictionaryType) {
  setObjectName("LanguagesDialog");
  auto* grid = new QGridLayout;
  languageList_ = new QListWidget(this);
  languageList_->setObjectName("LanguageList");
  subLanguageList_ = new QListWidget(this);
  subLanguageList_->setObjectName("SubLanguageList");
  selectedList_ = new QListWidget(this);
  selectedList_->setObjectName("SelectedList");
  for (QListWidget* l : {languageList_, subLanguageList_, selectedList_}) l->setMinimumSize(200, 150);
  addLanguageButton_ = Button("AddLanguageButton", "&>>", this);
  addSublanguageButton_ = Button("AddSublanguageButton", ">>", this);
  removeButton_ = Button("RemoveButton", "&<<", this);
  upButton_ = Button("UpButton", "&Up", this);
  downButton_ = Button("DownButton", "&Down", this);

  grid->addWidget(Label("&Available languages:", languageList_, this), 0, 0);
  grid->addWidget(languageList_, 1, 0);
  grid->addWidget(Label("Available s&ub languages:", subLanguageList_, this), 2, 0);
  grid->addWidget(subLanguageList_, 3, 0);
  auto* upper = new QVBoxLayout;
  upper->addStretch();
  upper->addWidget(addLanguageButton_);
  upper->addWidget(removeButton_);
  upper->addStretch();
  grid->addLayout(upper, 1, 1);
  auto* lower = new QVBoxLayout;
  lower->addStretch();
  lower->addWidget(addSublanguageButton_);
  lower->addStretch();
  grid->addLayout(lower, 3, 1);
  grid->addWidget(Label("&Selected languages:", selectedList_, this), 0, 2);
  // Spans three grid rows, so it runs beside both available lists and the caption between them.
  grid->addWidget(selectedList_, 1, 2, 3, 1);
  auto* order = new QVBoxLayout;
  order->addStretch();
  order->addWidget(upButton_);
  order->addWidget(downButton_);
  order->addStretch();
  grid->addLayout(order, 1, 3, 3, 1);
  Content()->addLayout(grid);

  connect(addLanguageButton_, &QPushButton::clicked, this, &TLanguagesDialog::AddLanguageClick);
  connect(addSublanguageButton_, &QPushButton::clicked, this, &TLanguagesDialog::AddSublanguageClick);
  // A lambda is needed because clicked carries a bool: connected directly, its false would arrive
  // as `ask` and the language would go without a question.
  connect(removeButton_, &QPushButton::clicked, this, [this] { RemoveClick(); });
  connect(upButton_, &QPushButton::clicked, this, &TLanguagesDialog::UpClick);
  connect(downButton_, &QPushButton::clicked, this, &TLanguagesDialog::DownClick);
  connect(languageList_, &QListWidget::itemDoubleClicked, this, &TLanguagesDialog::AddLanguageClick);
  connect(subLanguageList_, &QListWidget::itemDoubleClicked, this, &TLanguagesDialog::AddSublanguageClick);
  connect(selectedList_, &QListWidget::itemDoubleClicked, this, [this] { RemoveClick(); });
  for (QListWidget* l : {languageList_, subLanguageList_, selectedList_}) {
    connect(l, &QListWidget::currentRowChanged, this, &TLanguagesDialog::UpdateButtons);
    l->setDragEnabled(true);
    l->setAcceptDrops(true);
    l->setDragDropMode(QAbstractItemView::DragDrop);
    // Drop events of a scrolling view arrive at its viewport, so the filter has to sit there and
    // not on the list itself.
    l->viewport()->installEventFilter(this);
  }
  // Comes last, as it needs all lists and buttons. The first selected language becomes current if
  // there is one.
  Refill(lists_.Selected.empty() ? -1 : 0);
}

void TLanguagesDialog::Refill(int selected) {
  // Clearing and filling would emit currentRowChanged and run UpdateButtons while the widgets and
  // lists_ disagree. With the signals blocked it runs once, at the end.
  for (QListWidget* l : {languageList_, subLanguageList_, selectedList_}) l->blockSignals(true);
  Fill(languageList_, lists_.Languages);
  Fill(subLanguageList_, lists_.SubLanguages);
  Fill(selectedList_, lists_.Selected);
  // Overrides the row that Fill kept. A value out of range, such as -1, leaves that row alone.
  if (selected >= 0 && selected < selectedList_->count()) selectedList_->setCurrentRow(selected);
  for (QListWidget* l : {languageList_, subLanguageList_, selectedList_}) l->blockSignals(false);
  UpdateButtons();
}

void TLanguagesDialog::UpdateButtons() {
  // Without a current row this is -1, which goes to CanMoveUp and CanMoveDown as it is.
  const int current = selectedList_->currentRow();
  addLanguageButton_->setEnabled(languageList_->currentRow() >= 0);
  addSublanguageButton_->setEnabled(subLanguageList_->currentRow() >= 0);
  removeButton_->setEnabled(current >= 0);
  upButton_->setEnabled(CanMoveUp(lists_.Selected, current));
  downButton_->setEnabled(CanMoveDown(lists_.Selected, current));
}

// The index counts in SubLanguages or in Languages, depending on the flag. A button adds relative
// to the current selected row, a drop at the place Drop has stored. AddSelected returns the row of
// the new entry, which becomes current.
void TLanguagesDialog::Add(bool subLanguage, int index) {
  const int at = AddSelected(lists_, subLanguage, index, dropping_ ? dropAfter_ : selectedList_->currentRow());
  Refill(at);
}

void TLanguagesDialog::AddLanguageClick() {
  const int index = languageList_->currentRow();
  if (index >= 0) Add(false, index);
}

void TLanguagesDialog::AddSublanguageClick() {
  const int index = subLanguageList_->currentRow();
  if (index < 0) return;
  // Refers into lists_, which Add changes, so it must not be used after Add.
  const TLanguageEntry& entry = lists_.SubLanguages[static_cast<std::size_t>(index)];
  bool asked = false;
  for (const TLanguageEntry& column : lists_.Selected) {
    // Only a column for the main language counts here. With a French column present, adding a
    // French sub-language asks the first question; without one, the second question offers the
    // main language instead.
    if (column.IsSubLanguage() || !column.Language->SameLanguage(*entry.Language)) continue;
    asked = true;
    const int answer = MessageFormat(
        "You have already added a column for %s through the %s column. \r\nIn the most cases you need only one column "
        "per language (e.g. one English, one French, and one German)\r\nHowever, if the spelling differs on some "
        "country (e.g. English and US English),\r\nyou might want add a separate column for this country.\r\nDo you "
        "still want to add a separate column for this sub language?",
        {entry.Text, column.Text}, mtInformation, mbYes | mbNo | mbHelp, kSubLanguageHelp);
    // Each matching column asks its own question, and any answer but Yes adds nothing.
    if (answer != mrYes) return;
  }
  if (!asked) {
    const int answer = MessageFormat(
        "You are going to add a column for %s sub language.\r\nThis translation column can serve only this sub "
        "language.\r\nYou should add a the sub language only if the spelling\r\nof the sub language differs from the "
        "main language.\r\nNormally you should add the support for this sub language by selecting\r\nthe main "
        "language from the Available languages list.\r\nDo you want to add the main language instead?",
        {entry.Text}, mtWarning, mbYes | mbNo | mbHelp, kSubLanguageHelp);
    if (answer == mrYes) {
      const int main = MainLanguageEntry(lists_, *entry.Language);
      if (main >= 0) {
        // The row is shown as current, but Add gets the index directly.
        languageList_->setCurrentRow(main);
        Add(false, main);
      }
      return;
    }
  }
  Add(true, index);
}

void TLanguagesDialog::RemoveClick(bool ask) {
  const int index = selectedList_->currentRow();
  if (index < 0) return;
  // Primary language 0 marks the native column, which dictionary types 3 and 4 cannot do without.
  // This is tested before the question, so the user is not asked about a removal that is refused.
  if (lists_.Selected[static_cast<std::size_t>(index)].Language->PrimaryLanguage == 0 &&
      (dictionaryType_ == 3 || dictionaryType_ == 4)) {
    MessageText("The dictionary type you have selected requires to have a native language.", mtError, mbOK);
    return;
  }
  if (ask && MessageText("Are you sure that you want to remove the language?", mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  RemoveSelected(lists_, index);
  // The entry that moved up into the gap becomes current. After removing row 2 of three, min(2, 1)
  // gives row 1; after removing the only entry it is -1.
  Refill(std::min(index, static_cast<int>(lists_.Selected.size()) - 1));
}

void TLanguagesDialog::UpClick() {
  const int index = selectedList_->currentRow();
  // Tested again although the button follows the same rule, because the method is public. It also
  // covers the case without a current row.
  if (!CanMoveUp(lists_.Selected, index)) return;
  MoveSelected(lists_.Selected, index, index - 1);
  // The selection goes along with the language, so repeated clicks keep moving the same one.
  Refill(index - 1);
}

void TLanguagesDialog::DownClick() {
  const int index = selectedList_->currentRow();
  if (!CanMoveDown(lists_.Selected, index)) return;
  MoveSelected(lists_.Selected, index, index + 1);
  // Row 1 moves to row 2 and stays current there.
  Refill(index + 1);
}

bool TLanguagesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Drop) return TBaseDialog::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  QListWidget* target = nullptr;
  for (QListWidget* l : {languageList_, subLanguageList_, selectedList_})
    if (l->viewport() == watched) target = l;
  auto* source = qobject_cast<QListWidget*>(drop->source());
  // The lists' own moves would leave the entries behind them: the dialog does the move.
  drop->setDropAction(Qt::IgnoreAction);
  // Returning true from here on keeps the event from the list, whose own handling would insert
  // items that lists_ does not know.
  drop->accept();
  // The source is null when the drag did not start in a list widget of this application.
  if (!target || !source || source->currentRow() < 0) return true;
  // The event comes from the viewport, so its position is already in the coordinates indexAt
  // expects. Below the last row the index is invalid and -1 is passed.
  const QModelIndex at = target->indexAt(drop->position().toPoint());
  Drop(source, source->currentRow(), target, at.isValid() ? at.row() : -1);
  return true;
}

void TLanguagesDialog::Drop(QListWidget* source, int row, QListWidget* target, int at) {
  if (source == selectedList_ && target == selectedList_) {
    // Within the list: a move under the Up and Down rule.
    const int last = static_cast<int>(lists_.Selected.size()) - 1;
    // Past the end means the last row: with four entries, -1 becomes 3.
    int to = at < 0 ? last : std::min(at, last);
    if (row < 0 || row > last || to == row) return;
    if (lists_.Selected[static_cast<std::size_t>(row)].Language->PrimaryLanguage == 0) return;
    // The native column itself is not moved, and while it is first, nothing goes above it: a drop
    // on row 0 ends at row 1.
    if (lists_.Selected.front().Language->PrimaryLanguage == 0) to = std::max(to, 1);
    MoveSelected(lists_.Selected, row, to);
    Refill(to);
    return;
  }
  if (source == selectedList_) {
    // RemoveClick works on the current row, so the dragged row is made current first.
    selectedList_->setCurrentRow(row);
    RemoveClick(BundleProject);
    return;
  }
  // A drag between the two available lists changes nothing.
  if (target != selectedList_) return;
  source->setCurrentRow(row);
  // Stays set while the click handler runs, with any question it asks, so that Add uses the drop's
  // place and not the current row.
  dropping_ = true;
  // The place is given as the row to add after: before row 3 means after row 2. Row 0 needs its
  // own constant, since 0 - 1 would give the -1 that stands for a drop past the rows.
  dropAfter_ = at < 0 ? -1 : at == 0 ? kAddAtTop : at - 1;
  if (source == languageList_) AddLanguageClick();
  else AddSublanguageClick();
  // Later adds by button go by the current row again.
  dropping_ = false;
}

void TLanguagesDialog::accept() {
  // Both checks return without calling the base class, which keeps the dialog open with the
  // selection unchanged.
  if (lists_.Selected.size() < 2) {
    MessageText("A dictionary must contain at least two languages.", mtError, mbOK);
    return;
  }
  // The check is optional. An EVxError from it becomes a message, while other exceptions leave
  // this method.
  if (Validate) {
    try {
      Validate(lists_.Selected);
    } catch (const EVxError& e) {
      UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
      return;
    }
  }
  TBaseDialog::accept();
}

}  // namespace pd
