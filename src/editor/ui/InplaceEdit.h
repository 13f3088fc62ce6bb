#pragma once
// The dictionary grid's in-place editor: a multi-line plain text edit over one cell, with
// Tab and Enter as ordinary keys, its own undo history of text snapshots and composing of
// accented letters from two keys after the right Ctrl key is released.
//
// How the grid hosts it:
// - The grid makes it a hidden child, places it over the cell, calls SetLanguage,
//   SetCodePage and SetMultiLine for the cell, LoadText with the cell's text (or an empty
//   text), shows it and gives it the focus. A key that opened the editor is passed on with
//   QCoreApplication::sendEvent.
// - Keys that leave the cell are not handled here: LeaveRequested(key, modifiers) is
//   emitted and the key is consumed. The grid runs ValidateEdit and, when it allows,
//   EndEdit (LoadText({}) and hide) and then its own keyboard with the key (except F2).
//   Shift+Tab arrives as Qt::Key_Tab with Shift. A press outside the editor reaches the
//   grid itself, which validates and ends editing the same way.
// - ComposingChanged(true/false) tells the main window to show or clear ComposingText()
//   in status panel 2.
// - While the editor is open, the grid's Undo and Redo call Undo and Redo here.
#include <QPlainTextEdit>

#include "editor/ComposeMap.h"
#include "editor/EditHistory.h"
#include "model/Translate.h"
#include "platform/Locale.h"

class QKeyEvent;

namespace pd {

class TComposeList;

class TVxInplaceEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TVxInplaceEdit(QWidget* parent = nullptr);
  ~TVxInplaceEdit() override;

  // Cell texts keep line breaks as CR LF. Loading ends composing, puts the caret at the
  // end and empties the history, so the history covers one opening of the editor.
  void LoadText(const WideString& text);
  WideString Text() const;

  // The current row's native text holds a line break: Tab, Enter, Page Up, Page Down, Up
  // and Down then stay in the editor unless Ctrl is held.
  void SetMultiLine(bool multiLine) { multiLine_ = multiLine; }
  bool MultiLine() const { return multiLine_; }

  // The editor's history (Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z here, the Edit menu through the
  // grid).
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  void Undo();
  void Redo();
  const TEditHistory& History() const { return history_; }

  // The compose map of the cell's code page; an unchanged code page does nothing. A map
  // file missing for 1250, 1252, 1254 or 1257 raises EInOutError naming the file; other
  // code pages have no map and never compose.
  void SetCodePage(int codePage);
  const TComposeMap& ComposeMap() const { return map_; }

  // Begins a compose sequence at the end of the text (what releasing the right Ctrl key
  // does); false without a map. The grid calls it after opening the editor when the right
  // Ctrl key is released over the grid.
  bool StartComposing();
  void EndComposing();
  bool IsComposing() const { return composing_; }
  // The character position (from 1) where the composed character goes.
  int ComposeStart() const { return composeStart_; }
  // The list of sequences under the editor (Down while composing).
  void ShowComposeList();
  TComposeList* ComposeList() const { return list_; }
  // Key-up of the right Ctrl key, by X11 keysym or evdev scan code.
  static bool IsRightControl(const QKeyEvent& event);
  static constexpr const char* ComposingText() { return UiText("Composing"); }

  // The column's language: its locale picks the keyboard layout and its input method
  // mode (0 disabled, 3 don't care, 4 half-width alphanumeric, 6 Hiragana, 9 Chinese,
  // 11 Hangul, ...) applies while the editor has the focus, when the layout follows the
  // language. An unsupported language gets mode 0.
  void SetLanguage(platform::LCID locale, int imeMode, bool supported);
  void SetChangeKeyboardLayout(bool on) { changeKeyboardLayout_ = on; }
  bool ChangeKeyboardLayout() const { return changeKeyboardLayout_; }
  int ImeMode() const { return imeMode_; }
  // The Qt input-method hints that stand for a mode.
  static Qt::InputMethodHints HintsOfImeMode(int mode);
  // Whether the desktop has double-byte input; only then Ctrl+I toggles the mode between
  // half-width alphanumeric and the mode before, and the layout is not switched.
  static void SetDoubleByteInput(bool on);
  static bool DoubleByteInput();

 signals:
  // A key that leaves the cell (see the header comment); the key was consumed.
  void LeaveRequested(int key, Qt::KeyboardModifiers modifiers);
  // Escape when not composing: the edit is to be dropped and the cell kept as it was.
  void CancelRequested();
  void ComposingChanged(bool composing);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class TComposeList;
  bool IsLeavingKey(const QKeyEvent& event) const;
  bool ComposeKey(QKeyEvent* event);  // true when the key was handled
  // The second key of a sequence typed: true when it composed.
  bool ComposeSecond(const QString& typed);
  void ComposeChosen(char16_t result);
  void ComposeListClosed();
  void ReplaceFromStart(const QString& tail);
  void Restore(const TEditAction& action);
  void Observe();
  void ApplyImeMode(int mode);
  int Caret() const;

  TEditHistory history_;
  TComposeMap map_;
  TComposeList* list_ = nullptr;
  bool multiLine_ = false;
  bool composing_ = false;
  int composeStart_ = 0;
  bool controlAlone_ = false;  // Ctrl went down and no other key since
  platform::LCID locale_ = 0;
  int languageImeMode_ = 0;
  bool supported_ = true;
  bool changeKeyboardLayout_ = true;
  int imeMode_ = 0;
  int imeModeBefore_ = 0;  // the mode Ctrl+I returns to
  platform::LCID startUpLayout_ = 0;
};

}  // namespace pd
