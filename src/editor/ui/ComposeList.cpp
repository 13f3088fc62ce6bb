/*
 * Shows compose entries in a list beside an in-place editor and hands the chosen character back to
 * it. Open fills, places and focuses the list; a double-click or Enter then goes through Choose to
 * the editor, and Escape tells the editor that the list was closed. The delegate paints each row
 * in two columns, the keys from the item's text and the result from a separate data role. Losing
 * the focus hides the list.
 */
#include "editor/ui/ComposeList.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>

#include "editor/ui/InplaceEdit.h"

namespace pd {
namespace {

constexpr int kResultRole = Qt::UserRole;

class TComposeItemDelegate : public QStyledItemDelegate {
 public:
  explicit TComposeItemDelegate(TComposeList* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {list_->viewport()->width(), list_->ItemHeight()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    painter->setFont(option.font);
    QRect keys = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(keys, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    // The result column starts at a fixed offset that grows with the font: for an item height of
    // 21 it is 2 + 3 * 21 = 65 pixels from the row's left edge.
    QRect result = option.rect.adjusted(2 + 3 * list_->ItemHeight(), 0, 0, 0);
    const QChar c(static_cast<char16_t>(index.data(kResultRole).toUInt()));
    painter->drawText(result, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString(c));
    painter->restore();
  }

 private:
  TComposeList* list_;
};

}  // namespace

TComposeList::TComposeList(TVxInplaceEdit* editor, QWidget* parent) : QListWidget(parent), editor_(editor) {
  setObjectName("ComposeList");
  // Without a parent the list is a top-level window, and Open then places it in screen
  // coordinates.
  if (!parent) setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setItemDelegate(new TComposeItemDelegate(this));
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  hide();
  connect(this, &QListWidget::itemDoubleClicked, this, &TComposeList::Choose);
}

char16_t TComposeList::ResultOf(const QListWidgetItem* item) {
  return static_cast<char16_t>(item->data(kResultRole).toUInt());
}

void TComposeList::Open(const std::vector<TComposeEntry>& entries) {
  setFont(editor_->font());
  // Taken from the editor's font, so it must follow setFont and precede the showing of the rows,
  // whose size hint uses it. A font height of 16 gives 20.8, rounded to 21.
  itemHeight_ = static_cast<int>(std::lround(1.3 * QFontMetrics(font()).height()));
  clear();
  for (const auto& e : entries) {
    auto* item = new QListWidgetItem(QString(QChar(e.Key1)) + QChar(e.Key2), this);
    item->setData(kResultRole, static_cast<unsigned>(e.Result));
  }
  if (count() > 0) setCurrentRow(0);
  scrollToTop();

  const QSize size(editor_->width(), kHeight);
  if (QWidget* host = parentWidget()) {
    QPoint at = editor_->mapTo(host, QPoint(0, editor_->height()));
    const int top = at.y() - editor_->height();
    // The list moves above the editor only when it does not fit below and does fit above. With a
    // host 300 high, an editor from 260 to 280 and a list height of 100, 380 exceeds 300 and 260
    // is enough, so the list starts at 160.
    if (at.y() + size.height() > host->height() && top >= size.height()) at.setY(top - size.height());
    setGeometry(QRect(at, size));
  } else {
    setGeometry(QRect(editor_->mapToGlobal(QPoint(0, editor_->height())), size));
  }
  show();
  raise();
  // The focus is taken after show so that keys reach the list and a later loss of focus can hide
  // it.
  setFocus(Qt::PopupFocusReason);
}

void TComposeList::Choose(QListWidgetItem* item) {
  // Enter in an empty list arrives here with a null item.
  if (!item) return;
  editor_->ComposeChosen(ResultOf(item));
}

void TComposeList::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Choose(currentItem());
      return;
    case Qt::Key_Escape:
      // The list does not hide itself here; the editor is told and decides what follows.
      editor_->ComposeListClosed();
      return;
    default:
      QListWidget::keyPressEvent(event);
  }
}

void TComposeList::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  hide();
}

}  // namespace pd
