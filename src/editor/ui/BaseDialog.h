#pragma once
// The base of the program's modal dialogs: a content area above OK, Cancel and Help, a
// help context, and the centring every dialog gets before it shows.
#include <QDialog>
#include <string>

class QDialogButtonBox;
class QVBoxLayout;

namespace pd {

class TBaseDialog : public QDialog {
  Q_OBJECT
 public:
  // The caption is translated here.
  TBaseDialog(const std::string& caption, int helpContext, QWidget* parent = nullptr);

  int HelpContext() const { return helpContext_; }
  QVBoxLayout* Content() const { return content_; }
  QDialogButtonBox* Buttons() const { return buttons_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int helpContext_;
  QVBoxLayout* content_;
  QDialogButtonBox* buttons_;
};

// A caption of the program's texts: translated, as a QString.
QString Tr(const char* text);

}  // namespace pd
