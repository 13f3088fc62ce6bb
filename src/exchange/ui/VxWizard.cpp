/*
 * Steps a stacked widget through the pages of a named route and keeps the title, the buttons and
 * the history in line with the page shown. Start, Next and Back all go through ShowPage, which
 * checks the index and calls Changed to refresh the form and validate. Pages are matched by object
 * name, while history_ holds notebook indexes. The notebook, routes and handlers should be set
 * before Start, because it shows the first page at once.
 */
#include "exchange/ui/VxWizard.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

#include "model/Translate.h"
#include "platform/Error.h"

namespace pd {

TVxWizard::TVxWizard(QWidget* form) : QObject(form), form_(form) {}

void TVxWizard::SetButtonNext(QPushButton* button) {
  // Null is accepted, so a wizard can run without this button; the code below tests the pointers
  // before using them.
  if (button && button == back_) throw EVxError(TranslateText("Cannot set ButtonNext and ButtonBack to the same value."));
  next_ = button;
  if (next_) connect(next_, &QPushButton::clicked, this, [this] { Next(); });
}

void TVxWizard::SetButtonBack(QPushButton* button) {
  if (button && button == next_) throw EVxError(TranslateText("Cannot set ButtonNext and ButtonBack to the same value."));
  back_ = button;
  if (back_) connect(back_, &QPushButton::clicked, this, [this] { Back(); });
}

// Returns a reference into Routes, so Routes must not be changed while a caller still holds it.
const TVxWizardRoute& TVxWizard::Route() const {
  for (const TVxWizardRoute& r : Routes)
    if (r.Name == route_) return r;
  throw EVxError(TranslateText("Current route is not valid. Check in case there are no Routes defined."));
}

void TVxWizard::Start(const std::string& route) {
  // An empty argument falls back to DefaultRoute, and if that is empty too, to the first route
  // defined.
  route_ = route.empty() ? DefaultRoute : route;
  if (route_.empty() && !Routes.empty()) route_ = Routes.front().Name;
  // Saved before ShowPage, since Changed overwrites the window title and builds on this text when
  // Caption is empty.
  formCaption_ = form_ ? form_->windowTitle().toStdString() : std::string();
  history_.clear();
  const TVxWizardRoute& r = Route();
  if (r.Pages.empty()) throw EVxError(TranslateText("Current route is not valid. Check in case there are no Routes defined."));
  QWidget* first = notebook_ ? notebook_->findChild<QWidget*>(QString::fromStdString(r.Pages.front())) : nullptr;
  // A page name not found in the notebook becomes -1, which ShowPage turns into an exception.
  ShowPage(first ? notebook_->indexOf(first) : -1);
}

void TVxWizard::ShowPage(int index) {
  if (!notebook_ || index < 0 || index >= notebook_->count()) throw EVxError(TranslateText("Invalid Notebook Page"));
  notebook_->setCurrentIndex(index);
  Changed();
}

// Changes the route without moving to another page. The current page may become the last one or
// stop being it, so the caption of the Next button is worked out again.
void TVxWizard::SetRoute(const std::string& route) {
  route_ = route;
  Route();  // an unknown route fails here, as Start does
  if (next_ && notebook_ && notebook_->currentWidget())
    next_->setText(QString::fromStdString(TranslateText(OnLastPage() ? TextFinish : TextNext)));
}

std::string TVxWizard::CurrentPage() const {
  return notebook_ && notebook_->currentWidget() ? notebook_->currentWidget()->objectName().toStdString() : std::string();
}

bool TVxWizard::OnLastPage() const {
  const TVxWizardRoute& r = Route();
  return !r.Pages.empty() && r.Pages.back() == CurrentPage();
}

void TVxWizard::Next() {
  const std::string page = CurrentPage();
  bool allow = true;
  // The handler can veto the step, and on the last page it can veto finishing as well.
  if (OnBeforeNext) OnBeforeNext(page, allow);
  if (!allow) return;
  if (OnLastPage()) {
    if (OnFinish) OnFinish();
    return;
  }
  const TVxWizardRoute& r = Route();
  // Finds the page's first place in the route, so a route should not list a page twice.
  auto at = std::find(r.Pages.begin(), r.Pages.end(), page);
  if (at == r.Pages.end() || at + 1 == r.Pages.end()) throw EVxError(TranslateText("Invalid Notebook Page"));
  QWidget* next = notebook_->findChild<QWidget*>(QString::fromStdString(*(at + 1)));
  // Pushed before ShowPage, because Changed enables the Back button by whether history_ is empty.
  // Going from page 0 to page 1 leaves {0}, and Back then returns to index 0.
  history_.push_back(notebook_->currentIndex());
  ShowPage(next ? notebook_->indexOf(next) : -1);
  if (OnAfterNext) OnAfterNext(CurrentPage());
}

void TVxWizard::Back() {
  if (history_.empty()) throw EVxError(TranslateText("Cannot go back, history is empty"));
  int index = history_.back();
  history_.pop_back();
  // ShowPage adds nothing to the history, so repeated steps back shorten it until the button is
  // disabled.
  ShowPage(index);
}

void TVxWizard::Validate() {
  // Without a handler a page counts as valid. The default button is Next on a valid page,
  // otherwise Back if it is enabled; on an invalid first page it is neither.
  bool valid = true;
  if (OnValidatePage) OnValidatePage(CurrentPage(), valid);
  if (next_) {
    next_->setEnabled(valid);
    next_->setDefault(valid);
  }
  if (back_) back_->setDefault(!valid && back_->isEnabled());
}

void TVxWizard::Changed() {
  QWidget* page = notebook_->currentWidget();
  // The page's window title takes the place of %s: "Import Wizard - %s" with the page "Source"
  // gives "Import Wizard - Source".
  std::string format = Caption.empty() ? formCaption_ + " - %s" : Caption;
  if (form_) form_->setWindowTitle(QString::fromStdString(FormatText(format, {page->windowTitle().toStdString()})));
  if (next_) next_->setText(QString::fromStdString(TranslateText(OnLastPage() ? TextFinish : TextNext)));
  if (back_) {
    back_->setText(QString::fromStdString(TranslateText(TextBack)));
    back_->setEnabled(!history_.empty());
  }
  if (OnPageChange) OnPageChange(CurrentPage());
  if (AutoFocusControl) {
    // Focuses the first suitable child and stops. Push buttons, disabled widgets and those that
    // take no focus, such as plain labels, are passed over.
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (qobject_cast<QPushButton*>(w) || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
      w->setFocus();
      break;
    }
  }
  // Comes last, since Validate relies on the enabled state of the Back button set above.
  Validate();
}

}  // namespace pd
