#pragma once
// A form translator on a Qt window: it attaches when the window is first shown (its
// widgets exist only once the constructor has run) and translates the window again on
// every language change of its dictionary.
#include <QObject>
#include <functional>
#include <memory>

#include "model/Translator.h"
#include "model/ui/QtComponentTree.h"

class QWidget;

namespace pd {

class TQtTranslator : public QObject {
  Q_OBJECT
 public:
  // The targets start as DefaultQtTargets().
  explicit TQtTranslator(QWidget* window);
  ~TQtTranslator() override;

  TVxTranslator& Translator() { return *translator_; }
  TQtComponentTree& Tree() { return tree_; }
  QWidget* Window() const { return window_; }
  // Attaches now, without waiting for the first show.
  void Attach();
  // After each translation, once the window has grown to fit its new texts.
  std::function<void()> OnAfterTranslate;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  TQtComponentTree tree_;
  std::unique_ptr<TVxTranslator> translator_;
  bool shown_ = false;
  // Longer texts need room: a window with a layout grows to its size hint, never shrinks.
  void FitWindow();
};

}  // namespace pd
