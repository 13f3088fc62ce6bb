/*
 * Shows one group of radio buttons and reports the chosen one by its index in the items passed in.
 * The button group holds the state: the constructor gives each button its index as id, and
 * Select() and Selected() work through those ids.
 */
#include "locales/ui/RadioChoiceDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pd {

TRadioChoiceDialog::TRadioChoiceDialog(const std::string& caption, int helpContext, const std::string& groupCaption,
                                       const std::vector<const char*>& items, int selected, QWidget* parent)
    : TBaseDialog(caption, helpContext, parent) {
  setObjectName("RadioChoiceDialog");
  auto* box = new QGroupBox(Tr(groupCaption.c_str()), this);
  box->setObjectName("ChoiceGroup");
  auto* layout = new QVBoxLayout(box);
  group_ = new QButtonGroup(this);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(Tr(items[i]), box);
    radio->setObjectName(QStringLiteral("Choice%1").arg(i));
    // The explicit id matters: without it Qt assigns negative ids, and Selected() would not return
    // an index.
    group_->addButton(radio, static_cast<int>(i));
    layout->addWidget(radio);
  }
  Content()->addWidget(box);
  Select(selected);
}

int TRadioChoiceDialog::Selected() const { return group_->checkedId(); }

// An index with no button changes nothing, so a dialog opened with -1 starts unchecked and
// Selected() returns -1.
void TRadioChoiceDialog::Select(int item) {
  if (QAbstractButton* b = group_->button(item)) b->setChecked(true);
}

}  // namespace pd
