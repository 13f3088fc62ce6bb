/*
 * Edits the two lists of VCL class names as memo lines, one tab for each list. Show() fills the
 * memos and Apply() reads them back, while EditVclOptions() wraps both around a modal dialog so
 * that the caller's lists change only after OK.
 */
#include "scanning/ui/VclOptionsDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/Translate.h"

namespace pd {

namespace {

// The new page is owned by the tab widget; tabs appear in the order of the calls.
QPlainTextEdit* Memo(QTabWidget* pages, const char* objectName, const char* caption) {
  auto* memo = new QPlainTextEdit(pages);
  memo->setObjectName(objectName);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  pages->addTab(memo, Tr(caption));
  return memo;
}

QString Lines(const std::vector<AnsiString>& names) {
  QStringList lines;
  for (const auto& n : names) lines << QString::fromStdString(n);
  return lines.join('\n');
}

// The text " TFoo \n\nTBar" gives "TFoo" and "TBar". Duplicates are kept and the order is that of
// the lines.
std::vector<AnsiString> Names(const QPlainTextEdit* memo) {
  std::vector<AnsiString> names;
  for (const QString& line : memo->toPlainText().split('\n')) {
    const QString name = line.trimmed();
    if (!name.isEmpty()) names.push_back(name.toStdString());
  }
  return names;
}

}  // namespace

TVclOptionsDialog::TVclOptionsDialog(const TVclClassLists& lists, QWidget* parent)
    : TBaseDialog(UiText("VCL Options"), 0, parent) {
  setObjectName("VclOptionsDialog");
  pages_ = new QTabWidget(this);
  pages_->setObjectName("Pages");
  listViews_ = Memo(pages_, "ListViewsMemo", UiText("List Views"));
  treeViews_ = Memo(pages_, "TreeViewsMemo", UiText("Tree Views"));
  Content()->addWidget(pages_);
  default_ = Buttons()->addButton(Tr("&Default"), QDialogButtonBox::ResetRole);
  default_->setObjectName("DefaultButton");
  // Default puts a default-constructed TVclClassLists into the memos and leaves the dialog open,
  // so Cancel still discards it.
  connect(default_, &QPushButton::clicked, this, [this] { Show(TVclClassLists{}); });
  Show(lists);
  resize(360, 280);
}

void TVclOptionsDialog::Show(const TVclClassLists& lists) {
  listViews_->setPlainText(Lines(lists.ListViews));
  treeViews_->setPlainText(Lines(lists.TreeViews));
}

// Both lists are replaced, not added to; an emptied memo gives an empty list.
void TVclOptionsDialog::Apply(TVclClassLists& lists) const {
  lists.ListViews = Names(listViews_);
  lists.TreeViews = Names(treeViews_);
}

// On Cancel the lists are untouched and the result is false, so a caller can tell whether there is
// anything to store.
bool EditVclOptions(TVclClassLists& lists, QWidget* parent) {
  TVclOptionsDialog dialog(lists, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Apply(lists);
  return true;
}

}  // namespace pd
