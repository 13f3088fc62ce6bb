#pragma once
// The installer's window: Welcome, Phrasedesk and Dictionary, one at a time; Install on the
// last page runs the installation below the window and closes it.
#include <QDialog>
#include <string>

#include "setup/Installer.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace pd {

class TSetupWindow : public QDialog {
  Q_OBJECT

 public:
  // EVxError when the package's support record is missing or damaged.
  TSetupWindow(setup::TInstallOptions options, QWidget* parent = nullptr);

  QPushButton* NextButton() const { return next_; }
  QPushButton* BackButton() const { return back_; }
  QLineEdit* GFDirectory() const { return gfDirectory_; }
  QLineEdit* DictionaryDirectory() const { return dictionaryDirectory_; }
  QCheckBox* OpenDictionary() const { return openDictionary_; }
  int Page() const;
  const setup::TInstallResult& Result() const { return result_; }

 private:
  void ShowPage(int page);
  void Next();
  void Install();

  setup::TInstallOptions options_;
  setup::TSupportRecord record_;
  QStackedWidget* pages_;
  QLineEdit *gfDirectory_, *dictionaryDirectory_;
  QCheckBox* openDictionary_;
  QLabel* progressLabel_;
  QProgressBar* progress_;
  QPushButton *back_, *next_, *cancel_;
  setup::TInstallResult result_;
};

}  // namespace pd
