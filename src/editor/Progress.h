#pragma once
// Progress of a long operation, shown as "%d %% done" in the status bar.
#include <functional>
#include <string>

namespace pd {

class TProgress {
 public:
  // The sink gets each translated, formatted text (the window shows it with duration 0).
  explicit TProgress(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

  void Start(long long total);
  void Extend() { ++total_; }
  void Step();
  void End();
  int Percent() const;

 private:
  void Show(int percent);

  std::function<void(const std::string&)> sink_;
  long long total_ = 0;
  long long steps_ = 0;
};

}  // namespace pd
