/*
 * Edits a class name and property name pair together with its include or exclude kind. The
 * constructor fills the widgets from the given entry, Entry() builds a new value from what they
 * hold now, and accept() checks that value before it lets the dialog close. A caller therefore
 * reads Entry() after exec() has returned Accepted.
 */
#include "scanning/ui/ScanPropertyDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Translate.h"

namespace pd {

TScanPropertyDialog::TScanPropertyDialog(const TVxTargetProperty& entry, bool adding, QWidget* parent)
    : TBaseDialog("Scan Property", 0, parent), adding_(adding) {
  setObjectName("ScanPropertyDialog");
  auto* form = new QFormLayout;
  class_ = new QLineEdit(QString::fromStdString(entry.ClassName), this);
  class_->setObjectName("ClassEdit");
  property_ = new QLineEdit(QString::fromStdString(entry.PropertyName), this);
  property_->setObjectName("PropertyEdit");
  form->addRow(Tr("&Component Type:"), class_);
  form->addRow(Tr("&Property Name:"), property_);
  Content()->addLayout(form);
  auto* type = new QGroupBox(Tr("Type"), this);
  type->setObjectName("TypeGroup");
  auto* typeLayout = new QVBoxLayout(type);
  // Both radio buttons have the group box as parent, so Qt unchecks one when the other is checked
  // and Entry() needs to look at one of them only.
  include_ = new QRadioButton(Tr("&Include"), type);
  include_->setObjectName("IncludeButton");
  exclude_ = new QRadioButton(Tr("&Exclude"), type);
  exclude_->setObjectName("ExcludeButton");
  typeLayout->addWidget(include_);
  typeLayout->addWidget(exclude_);
  (entry.Kind == vxtkExclude ? exclude_ : include_)->setChecked(true);
  Content()->addWidget(type);
}

// Trimming makes a field of blanks count as empty in the checks of accept().
TVxTargetProperty TScanPropertyDialog::Entry() const {
  return {class_->text().trimmed().toStdString(), property_->text().trimmed().toStdString(),
          exclude_->isChecked() ? vxtkExclude : vxtkInclude};
}

void TScanPropertyDialog::accept() {
  const TVxTargetProperty e = Entry();
  if (e.ClassName.empty() && e.PropertyName.empty()) {
    MessageText("Can not add an empty target", mtError, mbOK);
    return;
  }
  // An existing entry may be changed to an exclusive one without a class; a new one may not.
  // Returning without the base call keeps the dialog open with the typed text.
  if (e.Kind == vxtkExclude && e.ClassName.empty() && adding_) {
    MessageText("You must give the class/component name for an exclusive target", mtError, mbOK);
    return;
  }
  TBaseDialog::accept();
}

}  // namespace pd
