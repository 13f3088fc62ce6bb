#pragma once
// "Edit Translation": the native text above the cell's text in a memo, one line per
// carriage return. Composing characters in the memo comes with the code page composer.
#include <string>

#include "editor/ui/BaseDialog.h"
#include "platform/Strings.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace pd {

class TVxEditLanguage;

class TEditTranslationDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // language: the column's, when the dialog is bound to it (the memo group names it);
  // its edit font is used either way.
  TEditTranslationDialog(const WideString& native, const WideString& text, const TVxEditLanguage& language,
                         bool bound, QWidget* parent = nullptr);

  // The memo's lines joined by CR LF.
  WideString Text() const;
  QPlainTextEdit* Memo() const { return memo_; }
  QPushButton* RemoveCRsButton() const { return removeCRs_; }
  void RemoveCRsClick();

 private:
  void MemoChange();

  QPlainTextEdit* native_;
  QGroupBox* group_;
  QPlainTextEdit* memo_;
  QPushButton* removeCRs_;
};

}  // namespace pd
