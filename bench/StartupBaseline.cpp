// The start-up benchmark's baseline: a bare application with one empty main window,
// ending after its first paint like pdesk does under the benchmark.
#include <QApplication>
#include <QMainWindow>

#include "platform/ui/ExitAfterFirstPaint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(760, 520);
  pd::TExitAfterFirstPaint::WatchIfAsked(&window);
  window.show();
  return app.exec();
}
