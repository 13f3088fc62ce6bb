#pragma once
// A dialog of one radio group: "Native Language" (the native character set) and the
// three input method mode dialogs.
#include <vector>

#include "editor/ui/BaseDialog.h"

class QButtonGroup;

namespace pd {

class TRadioChoiceDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TRadioChoiceDialog(const std::string& caption, int helpContext, const std::string& groupCaption,
                     const std::vector<const char*>& items, int selected, QWidget* parent = nullptr);

  int Selected() const;
  void Select(int item);

 private:
  QButtonGroup* group_;
};

}  // namespace pd
