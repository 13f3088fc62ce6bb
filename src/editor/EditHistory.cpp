/*
 * Keeps two stacks of text and caret snapshots. Observe stores the state before a change, and Undo
 * and Redo both run Step with the stacks swapped, so each step back can be taken forward again.
 */
#include "editor/EditHistory.h"

namespace pd {

void TEditHistory::Load(const WideString& text, int caret) {
  Clear();
  lastText_ = text;
  lastCaret_ = caret;
}

void TEditHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

void TEditHistory::Observe(const WideString& text, int caret) {
  if (recording_ && text != lastText_) undo_.push_back({lastText_, lastCaret_});
  lastText_ = text;
  lastCaret_ = caret;
}

bool TEditHistory::Step(std::vector<TEditAction>& from, std::vector<TEditAction>& to, const WideString& currentText,
                        int currentCaret, TEditAction& restored) {
  if (from.empty()) return false;
  restored = std::move(from.back());
  from.pop_back();
  to.push_back({currentText, currentCaret});
  // The restored state becomes the last seen; when the editor reports that text, Observe finds no
  // difference and pushes nothing.
  lastText_ = restored.Text;
  lastCaret_ = restored.Caret;
  return true;
}

bool TEditHistory::Undo(const WideString& currentText, int currentCaret, TEditAction& restored) {
  return Step(undo_, redo_, currentText, currentCaret, restored);
}

bool TEditHistory::Redo(const WideString& currentText, int currentCaret, TEditAction& restored) {
  return Step(redo_, undo_, currentText, currentCaret, restored);
}

}  // namespace pd
