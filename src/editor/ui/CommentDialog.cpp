/*
 * Edits a single comment in a line edit placed in the base dialog's content area.
 */
#include "editor/ui/CommentDialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pd {

TCommentDialog::TCommentDialog(const std::string& comment, QWidget* parent)
    : TBaseDialog("Translation Comment", 501, parent) {
  setObjectName("CommentDialog");
  auto* form = new QFormLayout;
  edit_ = new QLineEdit(QString::fromStdString(comment), this);
  edit_->setObjectName("CommentEdit");
  edit_->setMinimumWidth(360);
  form->addRow(Tr("&Comment:"), edit_);
  Content()->addLayout(form);
  // With everything selected, typing replaces the old comment at once.
  edit_->selectAll();
  edit_->setFocus();
}

// Returns the current text even after Cancel, so callers must check the dialog's result first.
std::string TCommentDialog::Comment() const { return edit_->text().toStdString(); }

}  // namespace pd
