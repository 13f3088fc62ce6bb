#pragma once
// "Project Strings" and "Exclude Strings": a list of strings, one a memo line.
#include <string>
#include <vector>

#include "editor/ui/BaseDialog.h"

class QPlainTextEdit;

namespace pd {

class TStringListDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TStringListDialog(const std::string& caption, int helpContext, const std::vector<std::string>& strings,
                    QWidget* parent = nullptr);

  QPlainTextEdit* Memo() const { return memo_; }
  // The memo's lines; a last empty line is not a string.
  std::vector<std::string> Strings() const;

 private:
  QPlainTextEdit* memo_;
};

}  // namespace pd
