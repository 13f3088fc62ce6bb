#pragma once
// The dialog of one include string set: a check box per group that applies to the
// project's application type (16 at most), each with its strings as its hint.
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "scanning/IncludeStringFile.h"

class QCheckBox;

namespace pd {

class TIncludeSetDialog : public TBaseDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxGroups = 16;
  // EInOutError when the set's file cannot be read.
  TIncludeSetDialog(const TIncludeStringFile& set, int applicationType, QWidget* parent = nullptr);

  const std::vector<QCheckBox*>& GroupBoxes() const { return boxes_; }
  // The checked groups in box order.
  std::vector<std::string> Checked() const;

 private:
  std::vector<QCheckBox*> boxes_;
  std::vector<std::string> names_;
};

}  // namespace pd
