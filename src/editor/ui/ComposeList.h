#pragma once
// The list of compose sequences that Down opens under the in-place editor while it is
// composing: one item per sequence, the two keys and, three item heights to the right, the
// character they give. Enter or a double click chooses; Escape ends composing; the list
// closes when it loses the focus.
#include <QListWidget>
#include <vector>

#include "editor/ComposeMap.h"

namespace pd {

class TVxInplaceEdit;

class TComposeList : public QListWidget {
  Q_OBJECT
 public:
  explicit TComposeList(TVxInplaceEdit* editor, QWidget* parent);

  // Fills the list and places it under the editor (above it when there is no room below)
  // in the editor's font, then shows and focuses it.
  void Open(const std::vector<TComposeEntry>& entries);
  int ItemHeight() const { return itemHeight_; }
  static constexpr int kHeight = 150;
  // The composed character of an item.
  static char16_t ResultOf(const QListWidgetItem* item);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Choose(QListWidgetItem* item);

  TVxInplaceEdit* editor_;
  int itemHeight_ = 0;
};

}  // namespace pd
