/*
 * Ties one translator to one window: the constructor sets it up, the window's first Show event or
 * a direct call attaches it, and each finished translation resizes the window before the owner's
 * callback runs.
 */
#include "model/ui/QtTranslator.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

#include "model/Dictionaries.h"
#include "model/Translate.h"

namespace pd {

TQtTranslator::TQtTranslator(QWidget* window) : QObject(window), window_(window) {
  RegisterQtModules();
  translator_ = std::make_unique<TVxTranslator>(tree_, TQtComponentTree::Of(window));
  translator_->SetTargets(DefaultQtTargets());
  translator_->NativeOf = NativeOfShownText;
  translator_->OnAfterTranslate = [this](TVxCustomTranslator&) {
    FitWindow();
    if (OnAfterTranslate) OnAfterTranslate();
  };
  window->setProperty(kTranslatorProperty, true);
  window->installEventFilter(this);
}

TQtTranslator::~TQtTranslator() {
  // The window's children may already be gone: nothing of them is kept past here.
  translator_.reset();
}

void TQtTranslator::Attach() {
  // Set even when no dictionary is found below, so later Show events do not try again; a direct
  // call still does.
  shown_ = true;
  if (translator_->Dictionary() || TVxDictionaries::Instance().Count() > 0) translator_->Attach();
}

void TQtTranslator::FitWindow() {
  QLayout* layout = window_->layout();
  if (!layout) return;
  layout->activate();
  // Each dimension takes the larger value: a 300x200 window with a 360x180 hint becomes 360x200.
  const QSize fitted = window_->size().expandedTo(window_->sizeHint());
  if (fitted != window_->size()) window_->resize(fitted);
}

bool TQtTranslator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Show && !shown_ &&
      translator_->Has(vxtoAutoOpen))
    Attach();
  // False lets the window handle the event itself.
  return false;
}

}  // namespace pd
