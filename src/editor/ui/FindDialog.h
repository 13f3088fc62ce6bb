#pragma once
// "Find": the text with its history, the match options and the range; "Find next" runs
// the search on the grid through the editing commands.
#include "editor/ui/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace pd {

class TEditCommands;

class TFindDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // Opens with the commands' history and last options.
  explicit TFindDialog(TEditCommands& commands, const QFont& font, QWidget* parent = nullptr);

  QComboBox* TextCombo() const { return text_; }
  QPushButton* FindNextButton() const { return findNext_; }
  void SetRange(int range);
  bool FindNextClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void RestartSearch() { first_ = true; }
  int Range() const;

  TEditCommands& commands_;
  QComboBox* text_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
  QCheckBox* fromTop_;
  QCheckBox* ignoreAccelerators_;
  QRadioButton* ranges_[3];
  QPushButton* findNext_;
  bool first_ = true;
};

}  // namespace pd
