#pragma once
// The user interface of a run without a display: every question gets its default answer,
// every text goes to standard error, and an error box is remembered so that the program
// can end with a failure status.
#include <cstdio>
#include <string>

#include "model/UserInterface.h"

namespace pd {

// The button a message box focuses: OK, else Yes, else Retry, else the first one offered.
TMsgDlgBtn DefaultButtonOf(unsigned buttons);
// The modal result that pressing a button gives.
TModalResult ModalResultOf(TMsgDlgBtn button);
// "Warning", "Error", ... (untranslated; mtCustom gives "").
const char* MessageTypeName(TMsgDlgType type);
const char* ButtonName(TMsgDlgBtn button);

class TBatchUserInterface : public TUserInterface {
 public:
  explicit TBatchUserInterface(std::FILE* out = stderr) : out_(out) {}

  int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int helpContext) override;
  void ShowMessage(const std::string& text) override;

  bool ErrorShown() const { return errorShown_; }
  int MessageCount() const { return messages_; }

 private:
  std::FILE* out_;
  bool errorShown_ = false;
  int messages_ = 0;
};

}  // namespace pd
