#pragma once
// Progress of a long operation, shown as "%d %% done" in the status bar. A named step
// ("Reading the dictionary") shows its counts too: "Reading the dictionary: 120 of 450,
// 26 % done". The window makes one progress current for the operation it runs; the loops
// deep inside it (reading rows, writing them) start and step their steps on it.
#include <functional>
#include <string>

namespace pd {

class TProgress {
 public:
  // The sink gets each translated, formatted text (the window shows it with duration 0).
  explicit TProgress(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

  void Start(long long total);
  // A step of its own: caption (translated) and the count it will make.
  void Start(std::string caption, long long total);
  void Extend() { ++total_; }
  // The text changes only when the percentage does, so a step costs next to nothing.
  // With a cancel asked for, a cancellable progress raises EVxCancelled here.
  void Step();
  void End();
  int Percent() const;
  long long Steps() const { return steps_; }
  long long Total() const { return total_; }
  const std::string& Caption() const { return caption_; }

  // Cancelling: the user asks (RequestCancel), the next step ends the operation.
  bool Cancellable = false;
  void RequestCancel() { cancelRequested_ = true; }
  // Counts, caption and a cancel cleared for the next operation; the hooks stay.
  void Reset();
  bool CancelRequested() const { return cancelRequested_; }
  // Called from the steps whenever the percentage changes: the window repaints and sees
  // a cancel.
  std::function<void()> OnPoll;
  // The final text of each named step, once (a batch run prints one line per step).
  std::function<void(const std::string&)> OnStepDone;

 private:
  void Show(int percent);
  std::string Text(int percent) const;

  std::function<void(const std::string&)> sink_;
  std::string caption_;
  long long total_ = 0;
  long long steps_ = 0;
  int shown_ = -1;
  bool cancelRequested_ = false;
};

// The progress of the operation that runs now, for the loops inside it; none outside one.
class TProgressScope {
 public:
  explicit TProgressScope(TProgress* progress);
  ~TProgressScope();
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

 private:
  TProgress* previous_;
};
TProgress* CurrentProgress();

// On the current progress, when there is one.
void ProgressStart(const std::string& caption, long long total);
void ProgressStep();
void ProgressEnd();

}  // namespace pd
