#pragma once
// What the widget tests share: one application object on the offscreen platform and a
// user interface that answers from a script and remembers what it was asked.
#include <QApplication>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/Settings.h"
#include "editor/ui/MainForm.h"
#include "model/UserInterface.h"

namespace pd::test {

// The application object lives from the first test that needs it to the end of the run,
// and goes before the process's exit handlers take Qt's own globals away.
QApplication& App();

struct TAsked {
  std::string Text;
  TMsgDlgType Type;
  unsigned Buttons;
};

class TScriptedUserInterface : public TUserInterface {
 public:
  TScriptedUserInterface() { SetUserInterface(this); }
  ~TScriptedUserInterface() override { SetUserInterface(nullptr); }

  // Answers in order; when the script runs out, OK.
  std::deque<int> Answers;
  std::vector<TAsked> Asked;
  std::vector<std::string> Shown;

  int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int) override {
    Asked.push_back({text, type, buttons});
    if (Answers.empty()) return mrOk;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  void ShowMessage(const std::string& text) override { Shown.push_back(text); }
};

// A fresh folder of a window test holding a copy of a fixture tree (as DIR/as), with its
// settings and the window's options: no desktop file types, names and help resolved in it.
struct TWindowFolder {
  TWindowFolder(const std::string& name, const std::string& tree, const std::string& as);
  std::filesystem::path Dir;
  TSettings Settings;
  TMainFormOptions Options;
};

}  // namespace pd::test
