#include "editor/Progress.h"

#include "model/Translate.h"

namespace pd {

void TProgress::Start(long long total) {
  steps_ = 0;
  total_ = total;
  Show(0);
}

int TProgress::Percent() const {
  if (total_ <= 0) return 100;
  return static_cast<int>(steps_ * 100 / total_);
}

void TProgress::Step() {
  ++steps_;
  Show(Percent());
}

void TProgress::End() { Show(100); }

void TProgress::Show(int percent) {
  if (sink_) sink_(FormatText("%d %% done", {percent}));
}

}  // namespace pd
