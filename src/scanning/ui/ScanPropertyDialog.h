#pragma once
// "Scan Property": one target property of a form file entry.
#include "editor/ui/BaseDialog.h"
#include "model/TargetProperties.h"

class QLineEdit;
class QRadioButton;

namespace pd {

class TScanPropertyDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // adding: the dialog makes a new entry (an exclusive one then needs its class).
  TScanPropertyDialog(const TVxTargetProperty& entry, bool adding, QWidget* parent = nullptr);

  TVxTargetProperty Entry() const;
  QLineEdit* ClassEdit() const { return class_; }
  QLineEdit* PropertyEdit() const { return property_; }
  QRadioButton* ExcludeButton() const { return exclude_; }

  void accept() override;

 private:
  bool adding_;
  QLineEdit* class_;
  QLineEdit* property_;
  QRadioButton* include_;
  QRadioButton* exclude_;
};

}  // namespace pd
