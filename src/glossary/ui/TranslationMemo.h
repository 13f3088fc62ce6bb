#pragma once
// The memo of the Edit Translation dialog with its composer: the right Ctrl key starts a
// compose sequence at the caret, Escape ends it, Backspace keeps it going.
#include <QPlainTextEdit>

#include "glossary/Composer.h"

namespace pd {

class TTranslationMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  TTranslationMemo(const QString& text, TComposer& composer, QWidget* parent = nullptr);
  TComposer& Composer() const { return composer_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  // The typed character through the composer; true when it composed.
  bool Compose(const QString& typed);
  TComposer& composer_;
  bool editing_ = false;  // our own change, whose caret move ends nothing
};

}  // namespace pd
