#pragma once
// Project > Dictionary Type...: the wizard's storage page over the open project's storage.
// OK runs the page's checks, so that a dictionary already stored there is not overwritten
// by the next save without a question.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "wizard/StoragePage.h"

namespace pd {

struct TFileDialogOptions;
class TStorageFrame;
class TUserInterface;

class TDictionaryTypeDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TDictionaryTypeDialog(const ProjectState& state, const std::vector<std::string>& serverAddresses,
                        TUserInterface* ui = nullptr, QWidget* parent = nullptr);

  TStoragePage& Page() { return page_; }
  TStorageFrame* Frame() const { return frame_; }
  void accept() override;

  // The chosen storage keeps the existing dictionary there (No to "replace it?").
 private:
  void Validate();

  ProjectState state_;
  TStoragePage page_;
  TUserInterface* ui_;
  TStorageFrame* frame_;
};

}  // namespace pd
