#pragma once
// "Edit Translation": the native text above the cell's text in a memo, one line per
// carriage return. The right Ctrl key composes a character in the memo ("Composing" shows).
#include <memory>
#include <string>

#include "editor/ui/BaseDialog.h"
#include "platform/Strings.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace pd {

class TVxEditLanguage;
class TComposer;

class TEditTranslationDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // language: the column's, when the dialog is bound to it (the memo group names it);
  // its edit font is used either way.
  TEditTranslationDialog(const WideString& native, const WideString& text, const TVxEditLanguage& language,
                         bool bound, QWidget* parent = nullptr);
  ~TEditTranslationDialog() override;
  TComposer& Composer() const { return *composer_; }
  QLabel* ComposingLabel() const { return composing_; }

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
  std::unique_ptr<TComposer> composer_;
  QLabel* composing_;
};

}  // namespace pd
