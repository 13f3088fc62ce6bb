#pragma once
// How the logic layer talks to the user: the Qt layer implements this with message boxes,
// batch mode prints and takes the default answer, tests script the answers.
#include <string>

namespace pd {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
};

enum TModalResult { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo, mrAll, mrNoToAll, mrYesToAll };

class TUserInterface {
 public:
  virtual ~TUserInterface() = default;
  // The texts arrive translated. Returns a TModalResult.
  virtual int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int helpContext) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
};

// Prints to standard error and answers with the first of OK, Yes, Ignore, No, Cancel that
// the buttons offer: what an unattended run should do.
class TConsoleUserInterface : public TUserInterface {
 public:
  int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int helpContext) override;
  void ShowMessage(const std::string& text) override;
};

TUserInterface& UserInterface();
// nullptr restores the console implementation.
void SetUserInterface(TUserInterface* ui);

}  // namespace pd
