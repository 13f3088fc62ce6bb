/*
 * Shows the log of a running update in a read-only memo. Start() sets the title and empties the
 * memo for a new run, then AddText() adds text as the update reports it. The close button, the
 * title bar and a double click all end in closeEvent(), which calls OnClosed.
 */
#include "scanning/ui/UpdateLogForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "editor/ui/BaseDialog.h"
#include "model/Translate.h"
#include "model/ui/QtTranslator.h"

namespace pd {

// An ordinary window with its title bar buttons, so that the desktop lets it be moved,
// resized and closed like any other.
TUpdateLogForm::TUpdateLogForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("UpdateLogForm");
  auto* layout = new QVBoxLayout(this);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("LogMemo");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Mouse events of a QPlainTextEdit arrive at its viewport, so a filter on the memo itself would
  // not see the double click.
  memo_->viewport()->installEventFilter(this);
  layout->addWidget(memo_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  closeButton_ = new QPushButton(QString::fromStdString(TranslateText("&Close")), this);
  closeButton_->setObjectName("CloseButton");
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
  resize(560, 360);
  // The open log follows a change of the program's language; its title is made here.
  auto* translator = new TQtTranslator(this);
  // The title contains the file name and is built by formatting, so the translator must leave it
  // alone; other properties are translated as usual.
  translator->Translator().OnRestrictProperty = [this](TVxTranslator&, TVxComponent c, std::string_view property,
                                                       bool& translate) {
    if (c == TQtComponentTree::Of(this) && property == "windowTitle") translate = false;
  };
  translator->Translator().OnLanguageChange = [this](TVxCustomTranslator&) {
    // Before a Start() with a file name there is no title to build again.
    if (!logFileName_.empty()) setWindowTitle(QString::fromStdString(FormatText("Update Log - %s", {logFileName_})));
  };
}

void TUpdateLogForm::Start(const std::string& logFileName) {
  logFileName_ = logFileName;
  setWindowTitle(QString::fromStdString(FormatText("Update Log - %s", {logFileName})));
  closeButton_->setText(QString::fromStdString(TranslateText("&Close")));  // the language may have changed
  memo_->clear();
}

void TUpdateLogForm::AddText(const std::string& text, bool appendToLast) {
  const QString t = QString::fromStdString(text);
  // "Reading a" followed by " done" with appendToLast gives the single line "Reading a done". In
  // an empty memo the text starts the first line instead. The separate cursor leaves the user's
  // own cursor and selection where they are.
  if (appendToLast && !memo_->document()->isEmpty()) {
    QTextCursor cursor(memo_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(t);
  } else {
    memo_->appendPlainText(t);
  }
  // An ordinary update() would wait for the event loop, which may not run again until the scan is
  // over.
  memo_->repaint();
}

// The window is hidden, not deleted, so its owner can show it again.
void TUpdateLogForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (OnClosed) OnClosed();
}

bool TUpdateLogForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    close();
    // The event stops here; passed on, it would also select a word in the memo.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pd
