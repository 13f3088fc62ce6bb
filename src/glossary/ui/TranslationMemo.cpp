/*
 * Feeds typed characters to a composer while a compose sequence is active and otherwise leaves the
 * editing to QPlainTextEdit. Key presses and input method commits both go through Compose, which
 * either rewrites one character or declines, and then the text goes in as typed. The shared flag
 * editing_ keeps caret moves caused by these edits from being reported as the user's.
 */
#include "glossary/ui/TranslationMemo.h"

#include <QKeyEvent>
#include <QTextBlock>

#include "editor/ui/InplaceEdit.h"

namespace pd {

namespace {
WideString Wide(const QString& s) {
  return WideString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}
}  // namespace

TTranslationMemo::TTranslationMemo(const QString& text, TComposer& composer, QWidget* parent)
    : QPlainTextEdit(text, parent), composer_(composer) {
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!editing_) composer_.CaretMoved(textCursor().position());
  });
}

// The typed text must not be empty, as its first UTF-16 unit is read unchecked. Without a result
// from the composer the memo stays untouched and the caller inserts the text.
bool TTranslationMemo::Compose(const QString& typed) {
  const int caret = textCursor().position();
  const auto edit = composer_.Type(Wide(toPlainText()), caret, typed.at(0).unicode());
  if (!edit) return false;
  // Only the first key's character changes, so the undo history keeps one step.
  editing_ = true;
  QTextCursor c = textCursor();
  // Selects the character before the new caret and overwrites it: with Caret 5, positions 4 to 5
  // are replaced by Text[4].
  c.setPosition(edit->Caret - 1);
  c.setPosition(edit->Caret, QTextCursor::KeepAnchor);
  c.insertText(QString(QChar(edit->Text[static_cast<std::size_t>(edit->Caret - 1)])));
  setTextCursor(c);
  editing_ = false;
  return true;
}

void TTranslationMemo::keyPressEvent(QKeyEvent* event) {
  if (composer_.Active()) {
    if (event->key() == Qt::Key_Escape) {
      composer_.SetActive(false);
      event->accept();
      return;
    }
    if (event->key() == Qt::Key_Backspace) {
      editing_ = true;
      QPlainTextEdit::keyPressEvent(event);
      editing_ = false;
      // The composer gets the caret as it stands after the deletion.
      composer_.Backspaced(textCursor().position());
      return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
      if (Compose(typed)) {
        event->accept();
        return;
      }
      // The first key, or one that composed nothing, goes in as typed.
      const bool wasActive = composer_.Active();
      editing_ = wasActive;
      QPlainTextEdit::keyPressEvent(event);
      editing_ = false;
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TTranslationMemo::keyReleaseEvent(QKeyEvent* event) {
  if (TVxInplaceEdit::IsRightControl(*event)) composer_.Start(textCursor().position());
  QPlainTextEdit::keyReleaseEvent(event);
}

void TTranslationMemo::inputMethodEvent(QInputMethodEvent* event) {
  const QString typed = event->commitString();
  if (composer_.Active() && !typed.isEmpty() && event->preeditString().isEmpty()) {
    if (Compose(typed)) {
      event->accept();
      return;
    }
    editing_ = composer_.Active();
    QPlainTextEdit::inputMethodEvent(event);
    editing_ = false;
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

}  // namespace pd
