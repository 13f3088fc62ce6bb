#include "scanning/ui/UpdateLogForm.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "editor/ui/BaseDialog.h"
#include "model/Translate.h"

namespace pd {

TUpdateLogForm::TUpdateLogForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("UpdateLogForm");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("LogMemo");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->viewport()->installEventFilter(this);
  layout->addWidget(memo_);
  resize(560, 320);
}

void TUpdateLogForm::Start(const std::string& logFileName) {
  setWindowTitle(QString::fromStdString(FormatText("Update Log - %s", {logFileName})));
  memo_->clear();
}

void TUpdateLogForm::AddText(const std::string& text, bool appendToLast) {
  const QString t = QString::fromStdString(text);
  if (appendToLast && !memo_->document()->isEmpty()) {
    QTextCursor cursor(memo_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(t);
  } else {
    memo_->appendPlainText(t);
  }
  memo_->repaint();
}

void TUpdateLogForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (OnClosed) OnClosed();
}

bool TUpdateLogForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pd
