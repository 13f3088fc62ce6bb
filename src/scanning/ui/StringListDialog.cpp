/*
 * Edits a list of strings as the lines of a memo: the constructor joins them with line feeds and
 * Strings() splits the text again.
 */
#include "scanning/ui/StringListDialog.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace pd {

TStringListDialog::TStringListDialog(const std::string& caption, int helpContext,
                                     const std::vector<std::string>& strings, QWidget* parent)
    : TBaseDialog(caption, helpContext, parent) {
  setObjectName("StringListDialog");
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("StringsMemo");
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setMinimumSize(420, 260);
  QStringList lines;
  for (const auto& s : strings) lines << QString::fromStdString(s);
  memo_->setPlainText(lines.join('\n'));
  Content()->addWidget(memo_);
}

std::vector<std::string> TStringListDialog::Strings() const {
  QStringList lines = memo_->toPlainText().split('\n');
  // The text "a\nb\n" splits into "a", "b" and "", and the last is dropped. Blank lines above it
  // stay as empty strings, and an empty memo gives an empty list.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  std::vector<std::string> strings;
  for (const auto& l : lines) strings.push_back(l.toStdString());
  return strings;
}

}  // namespace pd
