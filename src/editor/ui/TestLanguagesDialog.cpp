/*
 * Edits the caller's vector of test records in place and shows one list row per record. A record
 * holds only a type and parameters; a generator is rebuilt from it whenever its name, code page or
 * dialog is needed, and the dialog's result is turned back into a record. Each edit changes the
 * vector, sets the changed flag and then refills the list, so that row numbers and vector indexes
 * stay equal.
 */
#include "editor/ui/TestLanguagesDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/ui/BaseDialog.h"
#include "editor/ui/TestLanguageDialog.h"
#include "model/Test.h"
#include "model/Translate.h"
#include "platform/ui/DialogPlacement.h"
#include "platform/ui/Help.h"

namespace pd {
namespace {

TTestRecord RecordOf(const TVxTest& test) { return {test.TestType(), TestToParameters(test)}; }

std::string NameOf(const TTestRecord& record) {
  // The mask drops bit 7 of the type before the look-up, so 0x83 is looked up as 3.
  const std::string name = TestFromParameters(record.Type & 0x7F, record.Parameters)->GetName();
  return name.empty() ? std::string() : TranslateText(name);
}

}  // namespace

void AddDefaultTests(std::vector<TTestRecord>& tests, const std::vector<TVxLanguage>& columns) {
  tests.push_back(RecordOf(TVxCoverTest(u'.')));
  tests.push_back(RecordOf(TVxMinimumTest()));
  for (const TVxLanguage& language : columns) {
    const int codePage = language.CodePage;
    bool listed = false;
    // Tests appended for earlier columns are seen here too, so two columns sharing code page 1252
    // add one test at most. Only the code page is compared, not the kind of script.
    for (const TTestRecord& r : tests) {
      const int type = r.Type & 0x7F;
      if (type >= vxttSinglebyte && type <= vxttBidirectional &&
          TestFromParameters(type, r.Parameters)->CodePage() == codePage)
        listed = true;
    }
    if (listed) continue;
    switch (language.ScriptKind()) {
      case 1: tests.push_back(RecordOf(TVxMultibyteTest(codePage, true))); break;
      case 2: tests.push_back(RecordOf(TVxBidirectionalTest(codePage))); break;
      default:
        tests.push_back(RecordOf(TVxSinglebyteTest(codePage, vxsoExpand | vxsoAlternateCase | vxsoDiacritics)));
        break;
    }
  }
}

// The vector is held by reference and must outlive the dialog; the columns are the dialog's own.
TTestLanguagesDialog::TTestLanguagesDialog(std::vector<TTestRecord>& tests, std::vector<TVxLanguage> columns,
                                           QWidget* parent)
    : QDialog(parent ? parent : ApplicationMainWindow()), tests_(tests), columns_(std::move(columns)) {
  setObjectName("TestLanguagesDialog");
  setWindowTitle(Tr("Test languages"));
  auto* layout = new QHBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("TestList");
  list_->setMinimumSize(260, 200);
  layout->addWidget(list_, 1);
  auto* buttons = new QVBoxLayout;
  auto button = [&](const char* name, const char* caption, void (TTestLanguagesDialog::*handler)()) {
    auto* b = new QPushButton(Tr(caption), this);
    b->setObjectName(name);
    // Otherwise Enter pressed in the list could click one of these buttons, as Qt makes push
    // buttons in a dialog auto-default.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    if (handler) connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  button("AddButton", "&Add", &TTestLanguagesDialog::AddClick);
  button("EditButton", "&Edit", &TTestLanguagesDialog::EditClick);
  button("RemoveButton", "&Remove", &TTestLanguagesDialog::RemoveClick);
  button("AddDefaultButton", "&Add default", &TTestLanguagesDialog::AddDefaultClick);
  buttons->addStretch();
  // Leaving with Escape keeps the edits just as Close does, so Changed() tells whether there were
  // any, not the dialog's result.
  connect(button("CloseButton", "Close", nullptr), &QPushButton::clicked, this, &QDialog::accept);
  connect(button("HelpButton", "&Help", nullptr), &QPushButton::clicked, this, [] { ShowHelpContext(15); });
  layout->addLayout(buttons);
  connect(list_, &QListWidget::itemDoubleClicked, this, &TTestLanguagesDialog::EditClick);
  Refill(tests_.empty() ? -1 : 0);
}

void TTestLanguagesDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterDialog(this, parentWidget());
}

// Clearing the list loses the current row, so callers pass the one to select; -1, as for an empty
// list, selects none.
void TTestLanguagesDialog::Refill(int select) {
  list_->clear();
  for (const TTestRecord& r : tests_) list_->addItem(QString::fromStdString(NameOf(r)));
  if (select >= 0 && select < list_->count()) list_->setCurrentRow(select);
}

void TTestLanguagesDialog::AddClick() {
  TTestLanguageDialog dialog(TVxCoverTest(u'.'), nullptr, this);
  if (dialog.exec() != QDialog::Accepted) return;
  tests_.push_back(RecordOf(dialog.Test()));
  changed_ = true;
  Refill(static_cast<int>(tests_.size()) - 1);
}

void TTestLanguagesDialog::EditClick() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(tests_.size())) return;
  const TTestRecord& r = tests_[static_cast<std::size_t>(row)];
  TTestLanguageDialog dialog(*TestFromParameters(r.Type & 0x7F, r.Parameters), nullptr, this);
  // Cancelling leaves the record and the changed flag as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  tests_[static_cast<std::size_t>(row)] = RecordOf(dialog.Test());
  changed_ = true;
  Refill(row);
}

void TTestLanguagesDialog::RemoveClick() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(tests_.size())) return;
  tests_.erase(tests_.begin() + row);
  changed_ = true;
  // The test below moves up into the selection. Removing row 2 of three gives min(2, 1) = 1, the
  // new last row; removing the only test gives -1.
  Refill(std::min(row, static_cast<int>(tests_.size()) - 1));
}

void TTestLanguagesDialog::AddDefaultClick() {
  AddDefaultTests(tests_, columns_);
  changed_ = true;
  Refill(static_cast<int>(tests_.size()) - 1);
}

}  // namespace pd
