#pragma once
// "Select Translation": one of several answers of the glossaries for a native text.
#include "editor/ui/BaseDialog.h"
#include "glossary/BaseGlossary.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace pd {

class TSelectDialog : public TBaseDialog {
  Q_OBJECT
 public:
  explicit TSelectDialog(const TGlossaryString& question, QWidget* parent = nullptr);

  // The chosen answer's index, -1 for Skip, -2 for Cancel.
  static int Choose(const TGlossaryString& question, QWidget* parent);
  int Selected() const;
  QListWidget* List() const { return list_; }
  QLabel* GlossaryLabel() const { return glossary_; }
  QPushButton* SkipButton() const { return skip_; }

 private:
  void ShowGlossary();
  const TGlossaryString& question_;
  QListWidget* list_;
  QLabel* glossary_;
  QPushButton* skip_;
};

}  // namespace pd
