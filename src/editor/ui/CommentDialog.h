#pragma once
// "Translation Comment": the comment of a row on one line.
#include <string>

#include "editor/ui/BaseDialog.h"

class QLineEdit;

namespace pd {

class TCommentDialog : public TBaseDialog {
  Q_OBJECT
 public:
  explicit TCommentDialog(const std::string& comment, QWidget* parent = nullptr);
  std::string Comment() const;
  QLineEdit* CommentEdit() const { return edit_; }

 private:
  QLineEdit* edit_;
};

}  // namespace pd
