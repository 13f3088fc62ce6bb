/*
 * Prints messages to standard error and picks an answer from the offered buttons, unless
 * SetUserInterface has installed another implementation.
 */
#include "model/UserInterface.h"

#include <cstdio>

namespace pd {
namespace {

TConsoleUserInterface& Console() {
  static TConsoleUserInterface console;
  return console;
}

TUserInterface* g_ui = nullptr;

}  // namespace

int TConsoleUserInterface::MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int) {
  static const char* const kKinds[] = {"Warning", "Error", "Information", "Confirmation", ""};
  // Indexed by TMsgDlgType, so both orders must agree; the empty kind of mtCustom drops the colon
  // too.
  const char* kind = kKinds[type];
  std::fprintf(stderr, "%s%s%s\n", kind, *kind ? ": " : "", text.c_str());
  if (buttons & mbOK) return mrOk;
  if (buttons & mbYes) return mrYes;
  if (buttons & mbIgnore) return mrIgnore;
  if (buttons & mbNo) return mrNo;
  if (buttons & mbCancel) return mrCancel;
  return mrOk;
}

void TConsoleUserInterface::ShowMessage(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

TUserInterface& UserInterface() { return g_ui ? *g_ui : Console(); }

// The pointer is not owned: the object must outlive its use here.
void SetUserInterface(TUserInterface* ui) { g_ui = ui; }

}  // namespace pd
