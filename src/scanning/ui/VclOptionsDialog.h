#pragma once
// "VCL Options": the class names of the components whose binary item data the form
// readers decode as list views and as tree views, one name a memo line.
#include "editor/ui/BaseDialog.h"
#include "scanning/DFMReader.h"

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace pd {

class TVclOptionsDialog : public TBaseDialog {
  Q_OBJECT
 public:
  explicit TVclOptionsDialog(const TVclClassLists& lists, QWidget* parent = nullptr);

  QTabWidget* Pages() const { return pages_; }
  QPlainTextEdit* ListViewsMemo() const { return listViews_; }
  QPlainTextEdit* TreeViewsMemo() const { return treeViews_; }
  QPushButton* DefaultButton() const { return default_; }

  // Both lists from the memos: names trimmed, empty lines dropped.
  void Apply(TVclClassLists& lists) const;

 private:
  void Show(const TVclClassLists& lists);

  QTabWidget* pages_;
  QPlainTextEdit* listViews_;
  QPlainTextEdit* treeViews_;
  QPushButton* default_;
};

// Opens the dialog; OK replaces both lists. Whether the user chose OK.
bool EditVclOptions(TVclClassLists& lists, QWidget* parent = nullptr);

}  // namespace pd
