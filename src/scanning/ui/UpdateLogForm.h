#pragma once
// The update log window: the log's lines in a memo, shown beside the main window while
// an update runs. Closing it (its Close button, the title bar or a double click on the
// log) gives the main window's commands back.
#include <QWidget>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace pd {

class TUpdateLogForm : public QWidget {
  Q_OBJECT
 public:
  explicit TUpdateLogForm(QWidget* parent = nullptr);

  // "Update Log - %s" with the log file's name.
  void Start(const std::string& logFileName);
  // A new line, or text appended to the last line; repainted at once.
  void AddText(const std::string& text, bool appendToLast);
  QPlainTextEdit* Memo() const { return memo_; }
  QPushButton* CloseButton() const { return closeButton_; }

  std::function<void()> OnClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* memo_;
  QPushButton* closeButton_;
  std::string logFileName_;  // the title is set again when the language changes
};

}  // namespace pd
