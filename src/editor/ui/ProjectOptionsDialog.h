#pragma once
// The options of the open project, on the sheets Dictionary, Grid, Translation,
// Application and Other.
#include "editor/ProjectOptions.h"
#include "editor/ui/BaseDialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace pd {

class TProjectOptionsDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TProjectOptionsDialog(const ProjectState& state, const TProjectOptions& options, QWidget* parent = nullptr);

  TProjectOptionsValues Values() const;
  QTabWidget* Sheets() const { return sheets_; }

 private:
  QTabWidget* sheets_;
  QRadioButton* flat_;
  QRadioButton* contextSensitive_;
  QCheckBox* deployed_;
  QCheckBox* grayUnsupported_;
  QCheckBox* highlight_;
  QSpinBox* threshold_;
  QRadioButton* translateModes_[3];
  QCheckBox* duplicates_;
  QLineEdit* exeFile_;
  QCheckBox* showMapInfo_;
  QCheckBox* keyboardLayout_;
};

}  // namespace pd
