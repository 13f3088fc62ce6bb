/*
 * Shows a tree of text entries and returns the integer stored with the current one. The
 * constructor turns the items into nodes, value in the user role, and picks a start entry; the
 * value getters read the current node on demand.
 */
#include "locales/ui/SelectLanguageDialog.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace pd {
namespace {

// Recurses through the children, so any depth works. Each node is owned by its parent, and a
// top-level node by the tree.
QTreeWidgetItem* Add(const TSelectItem& item) {
  auto* node = new QTreeWidgetItem(QStringList{QString::fromStdString(item.Text)});
  node->setData(0, Qt::UserRole, item.Value);
  for (const TSelectItem& child : item.Children) node->addChild(Add(child));
  return node;
}

}  // namespace

TSelectLanguageDialog::TSelectLanguageDialog(const std::string& caption, const std::vector<TSelectItem>& items,
                                             int selected, QWidget* parent)
    : TBaseDialog(caption, 711, parent) {
  setObjectName("SelectLanguageDialog");
  tree_ = new QTreeWidget(this);
  tree_->setObjectName("LanguageTree");
  tree_->setHeaderHidden(true);
  tree_->setMinimumSize(280, 300);
  for (const TSelectItem& item : items) tree_->addTopLevelItem(Add(item));
  // Looks at top-level entries only. With no match, as for a selected of -1 that no entry carries,
  // the next step falls back to the first entry.
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (tree_->topLevelItem(i)->data(0, Qt::UserRole).toInt() == selected) tree_->setCurrentItem(tree_->topLevelItem(i));
  if (!tree_->currentItem() && tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  Content()->addWidget(tree_);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // A double click on an entry with children does not accept, which leaves it free to expand or
    // collapse.
    if (item->childCount() == 0) accept();
  });
}

int TSelectLanguageDialog::Value() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

int TSelectLanguageDialog::ParentValue() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  return item && item->parent() ? item->parent()->data(0, Qt::UserRole).toInt() : -1;
}

}  // namespace pd
