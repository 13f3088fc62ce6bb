#pragma once
// "Select Language", "Select Sublanguage" and "Select Locale": a tree of entries, sorted
// by text; OK or a double click returns the chosen entry.
#include <QStringList>
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "locales/SelectItems.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace pd {

class TSelectLanguageDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // selected: the value of the entry to select (a top-level one), -1 for the first.
  TSelectLanguageDialog(const std::string& caption, const std::vector<TSelectItem>& items, int selected,
                        QWidget* parent = nullptr);

  QTreeWidget* Tree() const { return tree_; }
  // The chosen entry's value and, for a child, its parent's value; -1 for none.
  int Value() const;
  int ParentValue() const;

 private:
  QTreeWidget* tree_;
};

}  // namespace pd
