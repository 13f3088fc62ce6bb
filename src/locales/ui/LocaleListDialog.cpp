/*
 * Edits a private copy of a locale list, kept sorted by display name. Row i of the list widget
 * shows element i of locales_, and Copy, Edit, Remove and To System rely on that to turn the
 * current row into an index. A handler that changes the list updates locales_ first and then calls
 * Refill(), which rebuilds the rows, sets the selection and updates the buttons. With a system
 * table the dialog can also take locales from it and store locales into it.
 */
#include "locales/ui/LocaleListDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "locales/SystemLocaleTable.h"
#include "locales/SelectItems.h"
#include "locales/ui/LocaleDialog.h"
#include "locales/ui/SelectLanguageDialog.h"
#include "model/Translate.h"
#include "platform/Collator.h"

namespace pd {
namespace {

QPushButton* Button(QWidget* parent, QVBoxLayout* layout, const char* name, const char* caption) {
  auto* b = new QPushButton(Tr(caption), parent);
  b->setObjectName(name);
  layout->addWidget(b);
  return b;
}

// Sorts on GetDisplayName(2), the same text Refill() shows, so the rows read in order. The sort is
// stable: locales with equal names keep their relative order.
void SortLocales(std::vector<TVxLocale>& locales) {
  const platform::Collator collator(platform::LOCALE_USER_DEFAULT, false);
  std::stable_sort(locales.begin(), locales.end(), [&](const TVxLocale& a, const TVxLocale& b) {
    return collator.Compare(a.GetDisplayName(2), b.GetDisplayName(2), 65001) < 0;
  });
}

}  // namespace

TLocaleListDialog::TLocaleListDialog(const std::string& caption, std::vector<TVxLocale> locales,
                                     const TSystemLocaleTable* table, QWidget* parent)
    : TBaseDialog(caption, table ? 311 : 703, parent), locales_(std::move(locales)), table_(table) {
  setObjectName(table ? "DictionaryLocalesDialog" : "SystemLocalesDialog");
  SortLocales(locales_);
  auto* row = new QHBoxLayout;
  list_ = new QListWidget(this);
  list_->setObjectName("LocaleList");
  list_->setMinimumSize(300, 280);
  row->addWidget(list_);
  auto* buttons = new QVBoxLayout;
  connect(Button(this, buttons, "NewButton", "&New"), &QPushButton::clicked, this, &TLocaleListDialog::NewClick);
  copyButton_ = Button(this, buttons, "CopyButton", "&Copy");
  editButton_ = Button(this, buttons, "EditButton", "&Edit");
  removeButton_ = Button(this, buttons, "RemoveButton", "&Remove");
  connect(copyButton_, &QPushButton::clicked, this, &TLocaleListDialog::CopyClick);
  connect(editButton_, &QPushButton::clicked, this, &TLocaleListDialog::EditClick);
  connect(removeButton_, &QPushButton::clicked, this, &TLocaleListDialog::RemoveClick);
  // Without a table toSystemButton_ keeps its null default, which UpdateButtons() has to skip.
  if (table_) {
    connect(Button(this, buttons, "FromSystemButton", "&From System..."), &QPushButton::clicked, this,
            &TLocaleListDialog::FromSystemClick);
    toSystemButton_ = Button(this, buttons, "ToSystemButton", "&To System");
    connect(toSystemButton_, &QPushButton::clicked, this, &TLocaleListDialog::ToSystemClick);
  }
  buttons->addStretch();
  row->addLayout(buttons);
  Content()->addLayout(row);
  connect(list_, &QListWidget::itemDoubleClicked, this, &TLocaleListDialog::EditClick);
  connect(list_, &QListWidget::currentRowChanged, this, &TLocaleListDialog::UpdateButtons);
  // A shortcut covers the whole window by default, so Delete does not need the focus to be on the
  // list.
  auto* del = new QShortcut(QKeySequence::Delete, list_);
  connect(del, &QShortcut::activated, this, &TLocaleListDialog::RemoveClick);
  // This comes last because Refill() ends in UpdateButtons(), which reads the button pointers set
  // above. An empty list passes -1 and starts with nothing selected.
  Refill(locales_.empty() ? -1 : 0);
}

int TLocaleListDialog::Current() const { return list_->currentRow(); }

// Must follow each change to locales_, or rows and indexes drift apart. A select outside the rows
// leaves no current row, which disables the buttons that need one.
void TLocaleListDialog::Refill(int select) {
  // Signals are off so that clear() and setCurrentRow() do not trigger UpdateButtons() on a
  // half-built list; the single call at the end takes their place.
  list_->blockSignals(true);
  list_->clear();
  for (const TVxLocale& l : locales_) list_->addItem(QString::fromStdString(l.GetDisplayName(2)));
  if (select >= 0 && select < list_->count()) list_->setCurrentRow(select);
  list_->blockSignals(false);
  UpdateButtons();
}

void TLocaleListDialog::UpdateButtons() {
  const bool selected = Current() >= 0;
  for (QPushButton* b : {copyButton_, editButton_, removeButton_, toSystemButton_})
    if (b) b->setEnabled(selected);
}

// The argument must not refer into locales_, because it is read again after push_back, which may
// move the elements. Sorting can put the new entry at any row, so it is found again by identifier
// and selected there.
void TLocaleListDialog::Add(const TVxLocale& locale) {
  locales_.push_back(locale);
  const LCID id = locale.Id();
  SortLocales(locales_);
  const auto it = std::find_if(locales_.begin(), locales_.end(), [&](const TVxLocale& l) { return l.Id() == id; });
  Refill(static_cast<int>(it - locales_.begin()));
}

void TLocaleListDialog::NewClick() {
  TVxLocale empty;
  empty.Flag = 1;
  // The dialog holds the address of locales_ while it runs; the list changes only after exec() has
  // returned.
  TLocaleDialog dialog(UiText("New Locale"), empty, &locales_, false, nullptr, this);
  if (dialog.exec() == QDialog::Accepted) Add(dialog.Locale());
}

void TLocaleListDialog::CopyClick() {
  const int i = Current();
  if (i < 0) return;
  // Works on a copy, so cancelling leaves the source entry as it was.
  TVxLocale copy = locales_[static_cast<std::size_t>(i)];
  copy.Flag = 1;
  TLocaleDialog dialog(UiText("New Locale"), copy, &locales_, false, nullptr, this);
  if (dialog.exec() == QDialog::Accepted) Add(dialog.Locale());
}

void TLocaleListDialog::EditClick() {
  const int i = Current();
  if (i < 0) return;
  TVxLocale locale = locales_[static_cast<std::size_t>(i)];
  locale.Flag = 1;
  TLocaleDialog dialog(locale.GetDisplayName(2), locale, nullptr, true, nullptr, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Written back before the sort, while i still points at the edited entry. The identifier for the
  // search comes from the accepted result, not from the old entry.
  locales_[static_cast<std::size_t>(i)] = dialog.Locale();
  const LCID id = dialog.Locale().Id();
  SortLocales(locales_);
  const auto it = std::find_if(locales_.begin(), locales_.end(), [&](const TVxLocale& l) { return l.Id() == id; });
  Refill(static_cast<int>(it - locales_.begin()));
}

void TLocaleListDialog::RemoveClick() {
  const int i = Current();
  if (i < 0) return;
  locales_.erase(locales_.begin() + i);
  // Selects the entry that moved up, or the new last one: removing row 2 of 3 gives min(2, 1) = 1.
  // Removing the only entry gives min(0, -1) = -1, no selection.
  Refill(std::min(i, static_cast<int>(locales_.size()) - 1));
}

void TLocaleListDialog::FromSystemClick() {
  if (!table_) return;
  const std::vector<TVxLocale> system = table_->Load();
  // The pointers refer to elements of system, which must stay unchanged while they are in use. The
  // chosen value is then used as an index into system.
  std::vector<const TVxLocale*> pointers;
  for (const TVxLocale& l : system) pointers.push_back(&l);
  TSelectLanguageDialog select(UiText("Select Locale"), LocaleItems(pointers, 0), -1, this);
  select.setObjectName("SelectLocaleDialog");
  if (select.exec() != QDialog::Accepted || select.Value() < 0) return;
  const int chosen = select.Value();
  const TVxLocale& locale = system[static_cast<std::size_t>(chosen)];
  const auto present =
      std::find_if(locales_.begin(), locales_.end(), [&](const TVxLocale& l) { return l.Id() == locale.Id(); });
  if (present != locales_.end()) {
    // The run time takes the first of two locales with one identifier: offer to replace.
    if (MessageFormat("The dictionary already contains the locale %s.\r\nDo you want to replace it?",
                      {present->GetDisplayName(0)}, mtConfirmation, mbYes | mbNo) != mrYes)
      return;
    // Erasing first keeps Add() from finding the old entry when it searches by identifier. The
    // reference locale stays valid because it points into system, not locales_.
    locales_.erase(present);
  }
  Add(locale);
}

// Calls the table at the click, without waiting for OK, so cancelling the dialog afterwards does
// not take the call back.
void TLocaleListDialog::ToSystemClick() {
  const int i = Current();
  if (i < 0 || !table_) return;
  table_->Store(locales_[static_cast<std::size_t>(i)]);
}

}  // namespace pd
