#pragma once
// The frame every wizard of the program runs on: named routes over the pages of a stacked
// widget (each page's objectName is its name, its windowTitle its caption), Next and Back
// buttons, a history of the pages visited and the events a wizard hooks into. Next on a
// route's last page reads "&Finish" and finishes.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QStackedWidget;
class QWidget;

namespace pd {

struct TVxWizardRoute {
  std::string Name;
  std::vector<std::string> Pages;
};

class TVxWizard : public QObject {
  Q_OBJECT

 public:
  explicit TVxWizard(QWidget* form);

  std::vector<TVxWizardRoute> Routes;
  std::string DefaultRoute;
  // A format with one "%s" for the page's caption; empty: the form's caption + " - %s".
  std::string Caption;
  std::string TextFinish = "&Finish";
  std::string TextNext = "&Next";
  std::string TextBack = "&Back";
  bool AutoFocusControl = true;

  std::function<void(const std::string& page, bool& allow)> OnBeforeNext;
  std::function<void(const std::string& page)> OnAfterNext;
  std::function<void(const std::string& page, bool& valid)> OnValidatePage;
  std::function<void(const std::string& page)> OnPageChange;
  std::function<void()> OnFinish;

  void SetNotebook(QStackedWidget* notebook) { notebook_ = notebook; }
  QStackedWidget* Notebook() const { return notebook_; }
  // EVxError "Cannot set ButtonNext and ButtonBack to the same value." for one button.
  void SetButtonNext(QPushButton* button);
  void SetButtonBack(QPushButton* button);

  // Shows the first page of the route (the default one when empty).
  void Start(const std::string& route = {});
  void Next();
  void Back();
  // Asks OnValidatePage again (after a control of the page changed).
  void Validate();
  void ShowPage(int index);

  // Another route from the current page on (an answer changed the pages that follow);
  // the history stays.
  void SetRoute(const std::string& route);
  const std::string& RouteName() const { return route_; }

  std::string CurrentPage() const;
  bool OnLastPage() const;
  std::size_t HistorySize() const { return history_.size(); }

 private:
  const TVxWizardRoute& Route() const;
  void Changed();

  QWidget* form_;
  QStackedWidget* notebook_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* back_ = nullptr;
  std::string route_;
  std::string formCaption_;
  std::vector<int> history_;
};

}  // namespace pd
