#pragma once
// The dialog of one scan file entry: the mask with its directory and file choosers, sub
// directories, exclude characters and files, and the options of the entry's kind
// ("Source File", "Form File", "EXE File", "Resource File", "Text File").
#include <memory>

#include "editor/ui/BaseDialog.h"
#include "scanning/ScanFile.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace pd {

class TVxDetectProperties;

class TScanFileDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TScanFileDialog(const TScanFile& entry, const TVxDetectProperties* noDetect, QWidget* parent = nullptr);
  ~TScanFileDialog() override;

  // The entry with the dialog's values.
  std::unique_ptr<TScanFile> Entry() const;

  QComboBox* MaskCombo() const { return mask_; }
  QComboBox* TypeCombo() const { return type_; }
  QLineEdit* FunctionsEdit() const { return functions_; }
  QLineEdit* TagsEdit() const { return tags_; }
  QTreeWidget* TargetList() const { return targets_; }
  QPushButton* DefaultButton() const { return default_; }
  QLabel* SampleLabel() const { return sample_; }
  // Sets the mask as "&Directory..." does after its chooser, then detects targets.
  void ChooseDirectory(const std::string& directory);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load(const TScanFile& entry);
  void Store(TScanFile& entry) const;
  void FillMaskList();
  void TypeChanged();
  void UpdateSample();
  void ShowTargets();
  void DetectTargets();
  void AddTarget();
  void EditTarget();
  void RemoveTarget();
  void DefaultClick();

  std::unique_ptr<TScanFile> entry_;
  const TVxDetectProperties* noDetect_;
  QComboBox* mask_ = nullptr;
  QCheckBox* subDirs_ = nullptr;
  QLineEdit* excludeChars_ = nullptr;
  QLineEdit* excludeFiles_ = nullptr;
  QPushButton* default_ = nullptr;
  // Source files.
  QComboBox* type_ = nullptr;
  QLineEdit* functions_ = nullptr;
  QLineEdit* tags_ = nullptr;
  QRadioButton* tagged_ = nullptr;
  QRadioButton* allButTagged_ = nullptr;
  QGroupBox* custom_ = nullptr;
  QLineEdit* lineComment_ = nullptr;
  QLineEdit* startComment_ = nullptr;
  QLineEdit* endComment_ = nullptr;
  QLineEdit* stringChar_ = nullptr;
  QWidget* languageOptions_ = nullptr;
  QLabel* sample_ = nullptr;
  // Form files.
  QTreeWidget* targets_ = nullptr;
  QPushButton* editTarget_ = nullptr;
  QPushButton* removeTarget_ = nullptr;
  QLineEdit* initFunction_ = nullptr;
  // Resource files.
  QCheckBox* resourceFlags_[5] = {};
  // Text files.
  QLineEdit* indexes_ = nullptr;
  QLineEdit* separator_ = nullptr;
};

}  // namespace pd
