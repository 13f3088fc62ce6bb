#pragma once
// The dictionary grid's window: paints the rows of its TVxDictionaryGrid, hit-tests,
// scrolls by rows and maps keys and mouse events to the grid's rules, and hosts the
// in-place editor over the current cell.
//
// The widget owns its grid (Grid()); the main window hooks the grid's OnChange,
// OnSelectCell, OnNativeNotUnique, OnTopRowChange and OnStatusMessage. The widget uses
// the other callbacks itself.
#include <QAbstractScrollArea>
#include <QFont>
#include <memory>
#include <string>
#include <vector>

#include "editor/DictionaryGrid.h"
#include "editor/ui/FontTextMeasure.h"

class QTimer;

namespace pd {

class TVxInplaceEdit;

class TDictionaryGridWidget : public QAbstractScrollArea, private IGridMetrics, private ICellEditor {
  Q_OBJECT
 public:
  explicit TDictionaryGridWidget(QWidget* parent = nullptr);
  // The frame drawn round the cell being edited, in pixels.
  static constexpr int EditFrameWidth = 2;
  ~TDictionaryGridWidget() override;

  TVxDictionaryGrid& Grid() { return *grid_; }
  const TVxDictionaryGrid& Grid() const { return *grid_; }
  TVxInplaceEdit* Editor() const { return editor_; }
  QTimer* AutoScrollTimer() const { return autoScroll_; }

  // Hit-testing in viewport coordinates.
  enum class THitKind { None, ColumnHeader, RowHeader, RightMargin, Cell };
  struct THit {
    THitKind Kind = THitKind::None;
    int Col = -1;  // a language index; -1 outside the columns
    int Row = -1;  // -1 on the header row or past the last row
  };
  THit HitTest(const QPoint& point);

  // Geometry in viewport coordinates.
  int HeaderHeight() const;
  int RowHeight(int row) override;
  // Top of a row shown from TopRow on, or -1 when it is not on screen.
  int RowTop(int row);
  QRect CellRect(int col, int row);

  // Paints the area of the viewport in `clip` (what paintEvent does; also for grabs).
  void PaintGrid(QPainter& painter, const QRect& clip);
  // The whole grid again, and the scroll bar after a change of rows or languages.
  void Refresh();

 signals:
  void ComposingChanged(bool composing);
  // A drag of a header's edge changed the columns' weights.
  void ColumnsResized();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // IGridMetrics
  int DataHeight() override;
  // ICellEditor
  void Open(int col, int row, const WideString& text) override;
  void Close() override;
  WideString Text() const override;
  bool CanUndo() const override;
  bool CanRedo() const override;
  void Undo() override;
  void Redo() override;

  void PaintColumnHeader(QPainter& p, int col, const QRect& r);
  void PaintRowHeader(QPainter& p, int row, const QRect& r);
  void PaintRowMargin(QPainter& p, int row, const QRect& r);
  void PaintCell(QPainter& p, int col, int row, const QRect& r);
  // The language's edit font (name and size when set, else the grid's).
  QFont LanguageFont(int col) const;
  int ClientWidth() const;
  // The cell as shown; an 8-bit cell of a code page without a converter shows its bytes.
  QString CellText(int col, int row) const;
  bool CellEmpty(int col, int row) const;
  int ColumnAt(int x) const;
  // The column whose right edge in the header row is under the point, or -1.
  int ColumnEdgeAt(const QPoint& point) const;
  void ResizeColumn(int col, int x);
  void UpdateScrollBar();
  void ScrollAction(int action);
  void RepaintRow(int row);
  void RepaintCell(int col, int row);
  void PlaceEditor();
  void LoadComposeMap(int col);
  void PassMouseToEditor(QMouseEvent* event);
  void ForwardKey(QKeyEvent* event);
  void EditorLeave(int key, Qt::KeyboardModifiers modifiers);
  // Runs a grid call; a failure shows its message instead of leaving the event handler.
  template <class F>
  void Guard(F&& f);

  std::unique_ptr<TVxDictionaryGrid> grid_;
  TFontTextMeasure measure_;
  TVxInplaceEdit* editor_ = nullptr;
  QTimer* autoScroll_ = nullptr;
  bool controlAlone_ = false;  // Ctrl went down and no other key since
  int resizing_ = -1;  // the column whose right edge is being dragged
  int scrollRows_ = -1;  // the row count the scroll bar was set for
  std::string composeError_;  // the last missing compose map, told once
};

// The window system's virtual key of a Qt key (vk::Other for keys without one of their
// own), and the modifiers as the grid's shift state.
int VirtualKeyOf(int qtKey);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);

}  // namespace pd
