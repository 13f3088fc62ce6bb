/*
 * Lists the dictionary's languages in a modal dialog and returns the row picked. Rows are added in
 * the dictionary's order, so a row number serves directly as the language index.
 */
#include "editor/ui/UiLanguageDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "editor/ui/BaseDialog.h"
#include "model/Dictionary.h"
#include "model/Translate.h"

namespace pd {

std::string UiLanguageName(const TVxLanguage& language) {
  // A missing native name, or one equal to the plain name, would only give empty or doubled text.
  if (language.NativeName.empty() || language.NativeName == language.Name) return language.Name;
  return language.NativeName + " (" + language.Name + ")";
}

int ChooseUiLanguage(TVxDictionary& dictionary, int current, QWidget* parent) {
  TBaseDialog dialog(UiText("Select Language"), 711, parent);
  dialog.setObjectName("UiLanguageDialog");
  auto* label = new QLabel(Tr("&Languages:"), &dialog);
  auto* list = new QListWidget(&dialog);
  list->setObjectName("LanguageList");
  label->setBuddy(list);
  for (const auto& l : dictionary.GetLanguages()) list->addItem(QString::fromStdString(UiLanguageName(*l)));
  list->setCurrentRow(current);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  dialog.Content()->addWidget(label);
  dialog.Content()->addWidget(list);
  if (dialog.exec() != QDialog::Accepted) return -1;
  // Accepting with no row selected also gives -1, the same as cancelling.
  return list->currentRow();
}

}  // namespace pd
