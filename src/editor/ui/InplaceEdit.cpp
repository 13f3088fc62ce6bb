#include "editor/ui/InplaceEdit.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>

#include "editor/ui/BaseDialog.h"
#include "editor/ui/ComposeList.h"
#include "model/Charset.h"

namespace pd {
namespace {

// X11 keysym Control_R and its evdev scan code (keycode 97 + 8).
constexpr quint32 kRightControlKeysym = 0xffe4;
constexpr quint32 kRightControlScanCode = 105;

bool& DoubleByteInputFlag() {
  static bool on = false;
  return on;
}

// The document's own text: paragraph breaks as U+2029, no-break spaces kept (toPlainText
// would turn them into blanks).
QString RawText(const QPlainTextEdit& edit) { return edit.document()->toRawText(); }

WideString Wide(const QString& s) { return s.toStdU16String(); }

}  // namespace

TVxInplaceEdit::TVxInplaceEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("InplaceEdit");
  setTabChangesFocus(false);  // WantTabs
  setUndoRedoEnabled(false);  // the history below replaces the document's
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  document()->setDocumentMargin(1);
  startUpLayout_ = ActiveKeyboardLayout();
  connect(this, &QPlainTextEdit::textChanged, this, &TVxInplaceEdit::Observe);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TVxInplaceEdit::Observe);
  history_.Load({}, 0);
}

TVxInplaceEdit::~TVxInplaceEdit() {
  // A list parented to the grid would outlive us and call back.
  delete list_;
}

int TVxInplaceEdit::Caret() const { return textCursor().selectionStart(); }

void TVxInplaceEdit::Observe() { history_.Observe(Wide(RawText(*this)), Caret()); }

void TVxInplaceEdit::LoadText(const WideString& text) {
  EndComposing();
  history_.SetRecording(false);
  setPlainText(QString::fromStdU16String(text));  // CR LF and CR become paragraph breaks
  moveCursor(QTextCursor::End);
  history_.SetRecording(true);
  history_.Load(Wide(RawText(*this)), Caret());
}

WideString TVxInplaceEdit::Text() const {
  WideString out;
  const QString raw = RawText(*this);
  out.reserve(raw.size());
  for (QChar c : raw) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
      out += u"\r\n";
    } else {
      out += c.unicode();
    }
  }
  return out;
}

void TVxInplaceEdit::Restore(const TEditAction& action) {
  history_.SetRecording(false);
  setPlainText(QString::fromStdU16String(action.Text));
  QTextCursor c = textCursor();
  c.setPosition(std::clamp(action.Caret, 0, static_cast<int>(action.Text.size())));
  setTextCursor(c);
  history_.SetRecording(true);
  Observe();
}

void TVxInplaceEdit::Undo() {
  EndComposing();
  TEditAction restored;
  if (history_.Undo(Wide(RawText(*this)), Caret(), restored)) Restore(restored);
}

void TVxInplaceEdit::Redo() {
  EndComposing();
  TEditAction restored;
  if (history_.Redo(Wide(RawText(*this)), Caret(), restored)) Restore(restored);
}

// Composing

void TVxInplaceEdit::SetCodePage(int codePage) {
  if (codePage == map_.CodePage() && !map_.Empty()) return;
  map_.SetCodePage(codePage);
  if (map_.Empty()) EndComposing();
}

bool TVxInplaceEdit::IsRightControl(const QKeyEvent& event) {
  return event.key() == Qt::Key_Control &&
         (event.nativeVirtualKey() == kRightControlKeysym || event.nativeScanCode() == kRightControlScanCode);
}

bool TVxInplaceEdit::StartComposing() {
  if (map_.Empty()) return false;
  // The sequence is typed at the end of the text, where the start position points.
  moveCursor(QTextCursor::End);
  composeStart_ = static_cast<int>(RawText(*this).size()) + 1;
  if (!composing_) {
    composing_ = true;
    emit ComposingChanged(true);
  }
  return true;
}

void TVxInplaceEdit::EndComposing() {
  if (list_ && list_->isVisible()) {
    if (list_->hasFocus()) setFocus(Qt::OtherFocusReason);
    list_->hide();
  }
  if (!composing_) return;
  composing_ = false;
  composeStart_ = 0;
  emit ComposingChanged(false);
}

void TVxInplaceEdit::ShowComposeList() {
  if (!composing_) return;
  if (!list_) list_ = new TComposeList(this, parentWidget());
  const QString raw = RawText(*this);
  std::optional<char16_t> first;
  if (raw.size() >= composeStart_) first = raw.at(composeStart_ - 1).unicode();
  list_->Open(map_.Entries(first));
}

void TVxInplaceEdit::ReplaceFromStart(const QString& tail) {
  QTextCursor c(document());
  c.setPosition(std::min(composeStart_ - 1, static_cast<int>(RawText(*this).size())));
  c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  c.insertText(tail);
  setTextCursor(c);
}

void TVxInplaceEdit::ComposeChosen(char16_t result) {
  setFocus(Qt::OtherFocusReason);
  ReplaceFromStart(QString(QChar(result)));
  EndComposing();
}

void TVxInplaceEdit::ComposeListClosed() {
  setFocus(Qt::OtherFocusReason);
  EndComposing();
  moveCursor(QTextCursor::End);
}

bool TVxInplaceEdit::ComposeKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      EndComposing();
      return true;
    case Qt::Key_Down:
      ShowComposeList();
      return true;
    case Qt::Key_Backspace:
      return false;  // deletes as usual, composing goes on
    default:
      break;
  }
  const QString typed = event->text();
  const bool character = !typed.isEmpty() && (typed.at(0).isPrint() || typed == "\t" || typed == "\r");
  if (!character || (event->modifiers() & Qt::ControlModifier)) return false;
  if (static_cast<int>(RawText(*this).size()) < composeStart_) return false;  // the first key goes in as typed
  if (!ComposeSecond(typed)) QPlainTextEdit::keyPressEvent(event);
  EndComposing();
  return true;
}

bool TVxInplaceEdit::ComposeSecond(const QString& typed) {
  const QString raw = RawText(*this);
  const auto result = map_.Compose(raw.at(composeStart_ - 1).unicode(), typed.at(0).unicode());
  if (result) ReplaceFromStart(QString(QChar(*result)));
  return result.has_value();
}

void TVxInplaceEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Characters an input method commits (dead keys, its own compose key) count as typed.
  const QString typed = event->commitString();
  if (composing_ && !typed.isEmpty() && event->preeditString().isEmpty() &&
      static_cast<int>(RawText(*this).size()) >= composeStart_) {
    if (!ComposeSecond(typed)) QPlainTextEdit::inputMethodEvent(event);
    EndComposing();
    event->accept();
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void TVxInplaceEdit::hideEvent(QHideEvent* event) {
  EndComposing();
  QPlainTextEdit::hideEvent(event);
}

// Keys

bool TVxInplaceEdit::IsLeavingKey(const QKeyEvent& event) const {
  const bool ctrl = event.modifiers() & Qt::ControlModifier;
  switch (event.key()) {
    case Qt::Key_F2:
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      return ctrl;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return ctrl || !multiLine_;
    default:
      return false;
  }
}

namespace {

bool IsUndoKey(const QKeyEvent& e) { return e.matches(QKeySequence::Undo); }

bool IsRedoKey(const QKeyEvent& e) {
  return e.matches(QKeySequence::Redo) ||
         (e.key() == Qt::Key_Y && (e.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

bool IsCtrlI(const QKeyEvent& e) {
  return e.key() == Qt::Key_I && (e.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

bool TVxInplaceEdit::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // Keys handled here win over the window's shortcuts (the Edit menu's Undo, Ctrl+End
    // and the like).
    auto* key = static_cast<QKeyEvent*>(e);
    if (composing_ || IsUndoKey(*key) || IsRedoKey(*key) || IsCtrlI(*key) || IsLeavingKey(*key) ||
        key->key() == Qt::Key_Escape) {
      e->accept();
      return true;
    }
  }
  return QPlainTextEdit::event(e);
}

void TVxInplaceEdit::keyPressEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat()) controlAlone_ = event->key() == Qt::Key_Control;
  if (composing_ && !IsUndoKey(*event) && !IsRedoKey(*event) && !IsCtrlI(*event)) {
    // No key leaves the cell while composing.
    if (ComposeKey(event)) {
      event->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
    event->accept();
    return;
  }
  if (IsUndoKey(*event)) {
    Undo();
  } else if (IsRedoKey(*event)) {
    Redo();
  } else if (IsCtrlI(*event)) {
    // Ctrl+I would otherwise type a tab.
    if (DoubleByteInput()) {
      if (imeMode_ == 4) {
        ApplyImeMode(imeModeBefore_);
      } else {
        imeModeBefore_ = imeMode_;
        ApplyImeMode(4);
      }
    }
  } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    emit CancelRequested();
  } else if (IsLeavingKey(*event)) {
    const int key = event->key() == Qt::Key_Backtab ? Qt::Key_Tab : event->key();
    emit LeaveRequested(key, event->modifiers());
  } else {
    QPlainTextEdit::keyPressEvent(event);
  }
  // Keys the text edit ignores (Escape, Insert, F3...) stay here: passed on, they would
  // work the grid's keyboard under the open editor.
  event->accept();
}

void TVxInplaceEdit::keyReleaseEvent(QKeyEvent* event) {
  // Only a right Ctrl pressed and released on its own starts composing, so that Ctrl+Z
  // or Ctrl+Enter typed with it do not.
  const bool start = controlAlone_ && !event->isAutoRepeat() && IsRightControl(*event);
  if (!event->isAutoRepeat()) controlAlone_ = false;
  if (start) {
    StartComposing();
    event->accept();
    return;
  }
  QPlainTextEdit::keyReleaseEvent(event);
}

// Language, keyboard layout and input method

Qt::InputMethodHints TVxInplaceEdit::HintsOfImeMode(int mode) {
  switch (mode) {
    case 0:  // disabled
    case 1:  // closed
      // Direct Latin input. The desktop's input method itself stays on: switching it off
      // would also take dead keys and its own compose key away.
      return Qt::ImhPreferLatin;
    case 4:  // half-width alphanumeric
    case 5:  // alphanumeric
      return Qt::ImhPreferLatin | Qt::ImhLatinOnly;
    default:  // open, don't care and the native modes
      return Qt::ImhNone;
  }
}

void TVxInplaceEdit::SetDoubleByteInput(bool on) { DoubleByteInputFlag() = on; }

bool TVxInplaceEdit::DoubleByteInput() { return DoubleByteInputFlag(); }

void TVxInplaceEdit::ApplyImeMode(int mode) {
  imeMode_ = mode;
  setInputMethodHints(HintsOfImeMode(mode));
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
}

void TVxInplaceEdit::SetLanguage(platform::LCID locale, int imeMode, bool supported) {
  locale_ = locale;
  languageImeMode_ = imeMode;
  supported_ = supported;
  if (hasFocus() && changeKeyboardLayout_) ApplyImeMode(supported_ ? languageImeMode_ : 0);
}

void TVxInplaceEdit::focusInEvent(QFocusEvent* event) {
  if (changeKeyboardLayout_) {
    ApplyImeMode(supported_ ? languageImeMode_ : 0);
    if (!DoubleByteInput()) ActivateKeyboard(locale_);
  }
  QPlainTextEdit::focusInEvent(event);
}

void TVxInplaceEdit::focusOutEvent(QFocusEvent* event) {
  ApplyImeMode(0);
  if (changeKeyboardLayout_ && !DoubleByteInput()) ActivateKeyboard(startUpLayout_);
  QPlainTextEdit::focusOutEvent(event);
}

void TVxInplaceEdit::contextMenuEvent(QContextMenuEvent* event) {
  // Our own menu: the document's undo is off, and the texts are the program's.
  QMenu menu(this);
  const bool editable = !isReadOnly();
  const bool selection = textCursor().hasSelection();
  menu.addAction(Tr("&Undo"), this, &TVxInplaceEdit::Undo)->setEnabled(editable && CanUndo());
  menu.addAction(Tr("&Redo"), this, &TVxInplaceEdit::Redo)->setEnabled(editable && CanRedo());
  menu.addSeparator();
  menu.addAction(Tr("Cu&t"), this, &QPlainTextEdit::cut)->setEnabled(editable && selection);
  menu.addAction(Tr("&Copy"), this, &QPlainTextEdit::copy)->setEnabled(selection);
  menu.addAction(Tr("&Paste"), this, &QPlainTextEdit::paste)->setEnabled(editable && canPaste());
  menu.addAction(Tr("&Delete"), this, [this] { textCursor().removeSelectedText(); })
      ->setEnabled(editable && selection);
  menu.addSeparator();
  menu.addAction(Tr("Select &All"), this, &QPlainTextEdit::selectAll)->setEnabled(!document()->isEmpty());
  menu.exec(event->globalPos());
}

}  // namespace pd
