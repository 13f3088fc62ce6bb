#pragma once
// The compose-map editor: "Compose strings" lists the characters of a code page that have
// a sequence; "Compose String" edits one sequence.
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "glossary/ComposeMapEditor.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace pd {

class TComposeStringDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TComposeStringDialog(const std::vector<TComposeMapEntry>& entries, int index, int codePage, QWidget* parent = nullptr);
  WideString Keys() const;
  QLineEdit* KeysEdit() const { return keys_; }
  void accept() override;

 private:
  const std::vector<TComposeMapEntry>& entries_;
  int index_;
  int codePage_;
  QLineEdit* keys_;
};

class TComposeStringsDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TComposeStringsDialog(std::vector<TComposeMapEntry> entries, int codePage, const std::string& name,
                        QWidget* parent = nullptr);
  const std::vector<TComposeMapEntry>& Entries() const { return entries_; }
  QTreeWidget* List() const { return list_; }
  // Opens "Compose String" on the selected entry.
  void EditClick();

 private:
  void Fill();
  std::vector<TComposeMapEntry> entries_;
  int codePage_;
  QTreeWidget* list_;
  QPushButton* edit_;
};

}  // namespace pd
