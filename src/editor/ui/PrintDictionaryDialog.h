#pragma once
// "Print": which rows, the orientation, the table's options and the printer, whose
// "&Setup..." is the system's print dialog.
#include <functional>

#include "editor/ui/BaseDialog.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;

namespace pd {

class TPrintDictionaryDialog : public TBaseDialog {
  Q_OBJECT
 public:
  explicit TPrintDictionaryDialog(QPrinter& printer, QWidget* parent = nullptr);

  int Page() const;
  void SetPage(int page);
  int Flags() const;
  void SetFlags(int flags);
  int Orientation() const;
  void SetOrientation(int orientation);

  // "&Setup...": the print dialog on the printer; its orientation comes back here.
  void SetupClick();
  // Runs instead of the system's print dialog (tests); answers whether it was accepted.
  std::function<bool(QPrinter&)> SetupDialog;

  QLabel* PrinterLabel() const { return printerLabel_; }
  QPushButton* SetupButton() const { return setup_; }
  QCheckBox* FlagBox(int bit) const { return flagBoxes_[bit]; }

 private:
  void ShowPrinter();

  QPrinter& printer_;
  QButtonGroup* page_;
  QButtonGroup* orientation_;
  QCheckBox* flagBoxes_[7] = {};
  QLabel* printerLabel_;
  QPushButton* setup_;
};

}  // namespace pd
