#pragma once
// The in-place editor's own undo history: snapshots of its text and caret, kept while one
// cell is open and emptied whenever a text is loaded. Independent of the grid's history.
#include <vector>

#include "platform/Strings.h"

namespace pd {

// The editor's text and caret (start of the selection) before a change.
struct TEditAction {
  WideString Text;
  int Caret = 0;
};

class TEditHistory {
 public:
  // A text loaded into the editor: both stacks emptied, the text and caret become the
  // last seen.
  void Load(const WideString& text, int caret);
  void Clear();

  // Called after every change of the editor's text or caret. A text that differs from the
  // last one seen pushes the last text and caret on the undo stack (the redo stack stays);
  // then the text and caret become the last seen. Either order of text and caret
  // notifications gives the same history.
  void Observe(const WideString& text, int caret);

  // Off while the editor sets its own text: changes are seen, not recorded.
  void SetRecording(bool on) { recording_ = on; }
  bool Recording() const { return recording_; }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // One step: the current text and caret go on the other stack and the popped snapshot is
  // returned for the editor to show (it becomes the last seen). Nothing when empty.
  bool Undo(const WideString& currentText, int currentCaret, TEditAction& restored);
  bool Redo(const WideString& currentText, int currentCaret, TEditAction& restored);

  const std::vector<TEditAction>& UndoStack() const { return undo_; }
  const std::vector<TEditAction>& RedoStack() const { return redo_; }

 private:
  bool Step(std::vector<TEditAction>& from, std::vector<TEditAction>& to, const WideString& currentText,
            int currentCaret, TEditAction& restored);

  std::vector<TEditAction> undo_;
  std::vector<TEditAction> redo_;
  WideString lastText_;
  int lastCaret_ = 0;
  bool recording_ = true;
};

}  // namespace pd
