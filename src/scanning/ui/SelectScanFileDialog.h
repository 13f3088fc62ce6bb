#pragma once
// "Select Scan File": the kind of a new scan file entry, from the kinds the application
// type offers.
#include <memory>

#include "editor/ui/BaseDialog.h"
#include "scanning/ScanFile.h"

class QListWidget;

namespace pd {

class TSelectScanFileDialog : public TBaseDialog {
  Q_OBJECT
 public:
  explicit TSelectScanFileDialog(const TScanProject& project, QWidget* parent = nullptr);

  QListWidget* KindList() const { return list_; }
  // A new entry of the chosen kind with its defaults.
  std::unique_ptr<TScanFile> Chosen() const;

 private:
  TScanProject project_;
  QListWidget* list_;
};

}  // namespace pd
