#pragma once
// For the start-up benchmark: with PD_EXIT_AFTER_PAINT set, the first paint of the
// watched window prints "painted" on stdout and ends the process at once, so that the
// time to a shown window is all that is measured.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace pd {

class TExitAfterFirstPaint : public QObject {
 public:
  static void WatchIfAsked(QObject* window) {
    const char* v = std::getenv("PD_EXIT_AFTER_PAINT");
    if (v && *v) window->installEventFilter(new TExitAfterFirstPaint(window));
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // After this paint and its children's have reached the screen.
      QTimer::singleShot(0, [] {
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
        ::_exit(0);
      });
    }
    return false;
  }

 private:
  using QObject::QObject;
  bool seen_ = false;
};

}  // namespace pd
