#pragma once
// Message boxes on the desktop: the type gives the icon and title, the buttons map to the
// box's standard buttons, the pressed one comes back as a modal result.
#include <QMessageBox>
#include <string>

#include "model/UserInterface.h"

namespace pd {

// The title of a plain message (mtCustom): the program's title.
void SetMessageTitle(std::string title);
const std::string& MessageTitle();

QMessageBox::StandardButton StandardButtonOf(TMsgDlgBtn button);
QMessageBox::Icon IconOf(TMsgDlgType type);

// A message box centred like every dialog of the program.
class TMessageBox : public QMessageBox {
  Q_OBJECT
 public:
  // The text arrives translated; the title and button captions are translated here.
  TMessageBox(const std::string& text, TMsgDlgType type, unsigned buttons, int helpContext,
              QWidget* parent = nullptr);
  // The result of the pressed button as a TModalResult.
  int Run();
  QAbstractButton* ButtonFor(TMsgDlgBtn button) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  unsigned buttons_;
  int helpContext_;
};

class TQtUserInterface : public TUserInterface {
 public:
  int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int helpContext) override;
  void ShowMessage(const std::string& text) override;
};

}  // namespace pd
