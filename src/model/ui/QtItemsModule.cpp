// The texts of Qt's item widgets: combo, list, tree, table, tab and tool boxes. Each item
// keeps its place, so selections, current items and check marks stay as they were.
// Editable combo boxes hold what the user typed and are left alone.
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "model/Translator.h"
#include "model/TranslatorModules.h"
#include "model/ui/QtComponentTree.h"

namespace pd {
namespace {

// One item text through the translator; set only when it changes.
void Item(TVxTranslator& t, TVxComponent c, const std::string& key, const QString& text,
          const std::function<void(const QString&)>& set) {
  const std::string current = text.toStdString();
  if (auto result = t.TranslateValue(c, key, current); result && *result != current)
    set(QString::fromStdString(*result));
}

void TreeItem(TVxTranslator& t, TVxComponent c, QTreeWidgetItem* item, const std::string& key) {
  for (int col = 0; col < item->columnCount(); ++col)
    Item(t, c, key + ":" + std::to_string(col), item->text(col), [&](const QString& s) { item->setText(col, s); });
  for (int i = 0; i < item->childCount(); ++i) TreeItem(t, c, item->child(i), key + "." + std::to_string(i));
}

class TQtItemsModule : public TVxModule {
 public:
  bool TranslateComponent(TVxTranslator& t, TVxComponent c) override {
    QObject* o = TQtComponentTree::Object(c);
    if (!t.IsTarget(c, "Items")) return false;
    // Hidden ones too: a combo box on a tab page not shown yet must not stay native.
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
      if (combo->isEditable()) return false;
      for (int i = 0; i < combo->count(); ++i)
        Item(t, c, "Items." + std::to_string(i), combo->itemText(i), [&](const QString& s) { combo->setItemText(i, s); });
    } else if (auto* list = qobject_cast<QListWidget*>(o)) {
      for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        Item(t, c, "Items." + std::to_string(i), item->text(), [&](const QString& s) { item->setText(s); });
      }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
      if (QTreeWidgetItem* header = tree->headerItem()) TreeItem(t, c, header, "Header");
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        TreeItem(t, c, tree->topLevelItem(i), "Items." + std::to_string(i));
    } else if (auto* table = qobject_cast<QTableWidget*>(o)) {
      for (int col = 0; col < table->columnCount(); ++col)
        if (QTableWidgetItem* item = table->horizontalHeaderItem(col))
          Item(t, c, "Columns." + std::to_string(col), item->text(), [&](const QString& s) { item->setText(s); });
      for (int row = 0; row < table->rowCount(); ++row) {
        if (QTableWidgetItem* item = table->verticalHeaderItem(row))
          Item(t, c, "Rows." + std::to_string(row), item->text(), [&](const QString& s) { item->setText(s); });
        for (int col = 0; col < table->columnCount(); ++col)
          if (QTableWidgetItem* item = table->item(row, col))
            Item(t, c, "Items." + std::to_string(row) + "." + std::to_string(col), item->text(),
                 [&](const QString& s) { item->setText(s); });
      }
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
      for (int i = 0; i < tabs->count(); ++i) {
        Item(t, c, "Items." + std::to_string(i), tabs->tabText(i), [&](const QString& s) { tabs->setTabText(i, s); });
        Item(t, c, "Hints." + std::to_string(i), tabs->tabToolTip(i),
             [&](const QString& s) { tabs->setTabToolTip(i, s); });
      }
    } else if (auto* box = qobject_cast<QToolBox*>(o)) {
      for (int i = 0; i < box->count(); ++i)
        Item(t, c, "Items." + std::to_string(i), box->itemText(i), [&](const QString& s) { box->setItemText(i, s); });
    }
    return false;
  }
};

}  // namespace

void RegisterQtModules() { TVxModules::Instance().Register(std::make_unique<TQtItemsModule>()); }

}  // namespace pd
