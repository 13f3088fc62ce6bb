#pragma once
// "A Possible Ambiguous Translation": the check's question about a native text with a
// hotkey that was found in several places.
#include <string>

#include "editor/EditCommands.h"
#include "editor/ui/BaseDialog.h"

namespace pd {

class TAmbiguousDialog : public TBaseDialog {
  Q_OBJECT
 public:
  explicit TAmbiguousDialog(const std::string& native, QWidget* parent = nullptr);
  // The button pressed; Escape and closing the window cancel.
  TAmbiguousAnswer Answer() const { return answer_; }
  TAmbiguousAnswer Ask();

 private:
  TAmbiguousAnswer answer_ = TAmbiguousAnswer::Cancel;
};

}  // namespace pd
