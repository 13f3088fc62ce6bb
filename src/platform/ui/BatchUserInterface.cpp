/*
 * Message boxes for a run in which nobody can press a button. MessageDlg chooses a button from the
 * offered set, prints the text with that answer in brackets, and returns the modal result the
 * button would have given, so callers go on as if it had been pressed. The type and button names
 * are English and pass through TranslateText just before printing.
 */
#include "platform/ui/BatchUserInterface.h"

#include "model/Translate.h"

namespace pd {

TMsgDlgBtn DefaultButtonOf(unsigned buttons) {
  for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry})
    if (buttons & b) return b;
  // Goes from the lowest bit up, so the order of the bits decides among the remaining buttons.
  // Help is passed over because it gives mrNone, which answers nothing; a box offering Help alone
  // ends at mbOK.
  for (unsigned bit = 1; bit <= mbHelp; bit <<= 1)
    if ((buttons & bit) && bit != mbHelp) return static_cast<TMsgDlgBtn>(bit);
  return mbOK;  // a box without buttons still closes with OK
}

TModalResult ModalResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrNone;
  }
  return mrNone;
}

const char* MessageTypeName(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirmation";
    case mtCustom: return "";
  }
  return "";
}

const char* ButtonName(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return "&Yes";
    case mbNo: return "&No";
    case mbOK: return "OK";
    case mbCancel: return "Cancel";
    case mbAbort: return "&Abort";
    case mbRetry: return "&Retry";
    case mbIgnore: return "&Ignore";
    case mbAll: return "&All";
    case mbNoToAll: return "N&o to All";
    case mbYesToAll: return "Yes to &All";
    case mbHelp: return "&Help";
  }
  return "";
}

namespace {

std::string Plain(std::string caption) {
  // Removes the marks of the shortcut keys, so "N&o to All" prints as "No to All". It runs on the
  // translated caption, which can carry a mark of its own.
  std::erase(caption, '&');
  return caption;
}

}  // namespace

int TBatchUserInterface::MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int) {
  ++messages_;
  // Set by mtError alone and not cleared again in this class, so one error box marks the whole
  // run.
  if (type == mtError) errorShown_ = true;
  const TMsgDlgBtn answer = DefaultButtonOf(buttons);
  // A custom box has no kind, and the colon goes with it: an error prints as "Error: text [OK]", a
  // custom box as "text [OK]".
  const std::string kind = type == mtCustom ? std::string() : TranslateText(MessageTypeName(type));
  std::fprintf(out_, "%s%s%s [%s]\n", kind.c_str(), kind.empty() ? "" : ": ", text.c_str(),
               Plain(TranslateText(ButtonName(answer))).c_str());
  // Flushed after each message, so the text is out even if the process then ends abruptly.
  std::fflush(out_);
  return ModalResultOf(answer);
}

void TBatchUserInterface::ShowMessage(const std::string& text) {
  ++messages_;
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

}  // namespace pd
