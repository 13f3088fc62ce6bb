/*
 * Counts the steps of a long operation and sends a new status text only when the whole percentage
 * changes. A scope object makes one progress current and puts the previous one back when it is
 * destroyed, so scopes nest; the free functions pass their calls to the current progress and do
 * nothing without one.
 */
#include "editor/Progress.h"

#include "model/Exceptions.h"
#include "model/Translate.h"

namespace pd {

namespace {
TProgress*& Current() {
  static TProgress* current = nullptr;
  return current;
}
}  // namespace

void TProgress::Start(long long total) { Start(std::string(), total); }

void TProgress::Start(std::string caption, long long total) {
  caption_ = std::move(caption);
  steps_ = 0;
  total_ = total;
  shown_ = -1;
  Show(0);
}

void TProgress::Reset() {
  caption_.clear();
  steps_ = total_ = 0;
  shown_ = -1;
  cancelRequested_ = false;
}

int TProgress::Percent() const {
  // A total of zero or less counts as finished, which also avoids a division by zero.
  if (total_ <= 0) return 100;
  return static_cast<int>(steps_ * 100 / total_);
}

void TProgress::Step() {
  ++steps_;
  const int percent = Percent();
  if (percent != shown_) {
    Show(percent);
    // At most a hundred times a step: the window repaints and sees a cancel.
    if (OnPoll) OnPoll();
  }
  // Tested after OnPoll, so a cancel requested during that call takes effect in the same step.
  if (Cancellable && cancelRequested_) throw EVxCancelled();
}

void TProgress::End() {
  if (total_ > steps_) steps_ = total_;
  Show(100);
  if (!caption_.empty() && OnStepDone) OnStepDone(Text(100));
  // Cleared last because Text needs it; a second End then reports no step again.
  caption_.clear();
}

std::string TProgress::Text(int percent) const {
  const std::string done = FormatText("%d %% done", {percent});
  if (caption_.empty()) return done;
  return FormatText("%0:s: %1:d of %2:d", {caption_, steps_, total_}) + ", " + done;
}

void TProgress::Show(int percent) {
  shown_ = percent;
  if (sink_) sink_(Text(percent));
}

TProgressScope::TProgressScope(TProgress* progress) : previous_(Current()) { Current() = progress; }
TProgressScope::~TProgressScope() { Current() = previous_; }
TProgress* CurrentProgress() { return Current(); }

void ProgressStart(const std::string& caption, long long total) {
  if (TProgress* p = Current()) p->Start(caption, total);
}
void ProgressStep() {
  if (TProgress* p = Current()) p->Step();
}
void ProgressEnd() {
  if (TProgress* p = Current()) p->End();
}

}  // namespace pd
