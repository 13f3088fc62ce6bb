/*
 * Shows the translation table and turns Qt events into calls on the grid object, which keeps the
 * current cell, selection, top row and editing state. The grid answers through callbacks for
 * repainting, scrolling and the auto-scroll timer, and through the text measure, metrics and
 * editor that this widget hands it. Rows differ in height, so placing, hit testing and painting
 * all walk down from TopRow and add up RowHeight, and they must agree on the steps. One in-place
 * editor, a child of the viewport, is reused: it is loaded, placed and shown for a cell, then
 * emptied and hidden. Input handlers reach the grid's actions through Guard, which turns its
 * errors into messages.
 */
#include "editor/ui/DictionaryGridWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/RowInfo.h"
#include "editor/ui/InplaceEdit.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/Error.h"

namespace pd {
namespace {

constexpr int kHeader = TVxDictionaryGrid::RowHeaderWidth;
constexpr int kMargin = TVxDictionaryGrid::RightMarginWidth;
constexpr int kWheelRows = 3;
// Kept only while an edge is dragged, see ResizeColumn; columns in a small window may become
// narrower.
constexpr int kMinColumnWidth = 30;
// Shared by the measuring in RowHeight and the drawing in PaintCell. With different flags the text
// would wrap differently and no longer fit its row.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;

const QColor kSilver(192, 192, 192);
const QColor kGray(128, 128, 128);
const QColor kMaroon(128, 0, 0);
// Mixed into the cell's background: long translations blue, empty translations amber.
const QColor kLongShade(40, 40, 255);
const QColor kEmptyTint(255, 170, 0);

// A linear blend for each channel: amount 0 gives from, 1 gives to. White to black at 63/255 gives
// 255 - 63 = 192, the value of kSilver.
QColor Mixed(const QColor& from, const QColor& to, double amount) {
  auto mix = [amount](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * amount)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// Cells keep line breaks as CR LF; Qt breaks lines at LF alone.
QString DisplayText(const WideString& text) {
  QString s = QString::fromStdU16String(text);
  // The pairs go first; otherwise the next step would turn each CR LF into two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// A 4 x 4 marker: silver, the light tint at the top left, the strong colour at the bottom
// right, a 2 x 2 maroon centre.
void PaintDot(QPainter& p, int x, int y, const QColor& strong, const QColor& light) {
  // The silver square lies below everything else and stays visible only at the top right and
  // bottom left corners, which the later strips leave out.
  p.fillRect(x, y, 4, 4, kSilver);
  p.fillRect(x, y, 3, 1, light);
  p.fillRect(x, y + 1, 1, 2, light);
  p.fillRect(x + 1, y + 3, 3, 1, strong);
  p.fillRect(x + 3, y + 1, 1, 2, strong);
  p.fillRect(x + 1, y + 1, 2, 2, kMaroon);
}

void PaintRedDot(QPainter& p, int x, int y) { PaintDot(p, x, y, QColor(255, 0, 0), QColor(255, 0xD0, 0xD0)); }
void PaintGreenDot(QPainter& p, int x, int y) { PaintDot(p, x, y, QColor(0, 128, 0), QColor(0xD0, 0xFF, 0xD0)); }
void PaintBlueDot(QPainter& p, int x, int y) { PaintDot(p, x, y, QColor(0, 0, 255), QColor(0xD0, 0xD0, 0xFF)); }

// A raised inner edge: light at the top and left, dark at the bottom and right.
void PaintRaisedEdge(QPainter& p, const QRect& r) {
  // The light lines stop one pixel short, so the top right and bottom left corners belong to the
  // dark lines.
  p.setPen(Qt::white);
  p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  p.setPen(kGray);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

// Translates a Qt key to the virtual key codes the grid works with. Digits and letters pass
// unchanged because both sets use their ASCII codes; function keys keep their distance from F1, so
// F5 becomes vk::F1 + 4. Backtab becomes plain Tab, which loses the Shift it implies;
// keyPressEvent puts that back. A key without a counterpart gives vk::Other.
int VirtualKeyOf(int qtKey) {
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return vk::Menu;
    case Qt::Key_Kana_Lock:
    case Qt::Key_Kana_Shift: return vk::Kana;
    case Qt::Key_Kanji: return vk::Kanji;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return vk::LWin;
    case Qt::Key_Super_R: return vk::RWin;
    case Qt::Key_Menu: return vk::Apps;
    default: return vk::Other;
  }
}

// Only Shift, Ctrl and Alt are passed on; Meta and the keypad flag are dropped.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  return s;
}

// Runs an action of the grid from an event handler, where Qt does not support exceptions passing
// through. A cancelled action ends silently, an EVxError is shown to the user, and other
// exceptions go on. A variable the action was to set keeps its initial value when it throws, so
// callers start with a "nothing happened" value.
template <class F>
void TDictionaryGridWidget::Guard(F&& f) {
  try {
    f();
  } catch (const EVxCancelled&) {
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

TDictionaryGridWidget::TDictionaryGridWidget(QWidget* parent)
    : QAbstractScrollArea(parent), grid_(std::make_unique<TVxDictionaryGrid>()) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // A bar that is always there keeps the viewport's width, and with it the column widths and line
  // wrapping, independent of the number of rows.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAttribute(Qt::WA_InputMethodEnabled);
  // Every pixel is painted, so the viewport need not be erased first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a pressed button are needed to show the split cursor over a column edge.
  viewport()->setMouseTracking(true);
  measure_.SetFont(font());

  // As a child of the viewport the editor uses the same coordinates as RowTop and the column
  // positions, and Qt deletes it together with the viewport.
  editor_ = new TVxInplaceEdit(viewport());
  editor_->setObjectName("InplaceEdit");
  editor_->hide();
  connect(editor_, &TVxInplaceEdit::LeaveRequested, this, &TDictionaryGridWidget::EditorLeave);
  connect(editor_, &TVxInplaceEdit::CancelRequested, this, [this] { Guard([&] { grid_->CancelEdit(); }); });
  connect(editor_, &TVxInplaceEdit::ComposingChanged, this, &TDictionaryGridWidget::ComposingChanged);

  // Runs only between OnAutoScrollTimer(true) and OnAutoScrollTimer(false); each tick lets the
  // grid take one step.
  autoScroll_ = new QTimer(this);
  autoScroll_->setObjectName("AutoScrollTimer");
  autoScroll_->setInterval(TVxDictionaryGrid::AutoScrollInterval);
  connect(autoScroll_, &QTimer::timeout, this, [this] { Guard([&] { grid_->AutoScrollTick(); }); });

  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TDictionaryGridWidget::ScrollAction);

  TVxDictionaryGrid& g = *grid_;
  g.SetTextMeasure(&measure_);
  g.SetMetrics(this);
  g.SetEditor(this);
  g.OnRepaintAll = [this] { viewport()->update(); };
  g.OnRepaintRow = [this](int row) { RepaintRow(row); };
  g.OnRepaintCell = [this](int col, int row) { RepaintCell(col, row); };
  g.OnScrollBarChange = [this] { UpdateScrollBar(); };
  g.OnCurrentLanguage = [this](int col) {
    // The grid may name a column that is no language; the hints then stay as they are.
    if (col < 0 || col >= grid_->LanguageCount()) return;
    const TVxEditLanguage& language = grid_->Languages(col);
    if (grid_->ChangeKeyboardLayout)
      setInputMethodHints(TVxInplaceEdit::HintsOfImeMode(language.Supported ? language.ImeMode : imeDisable));
    // The compose map is loaded when the editor opens or composing starts, where it is used.
  };
  g.OnAutoScrollTimer = [this](bool running) {
    if (running) {
      // Starting a running timer would begin its interval again, so repeated requests could put
      // off the tick for as long as they keep coming.
      if (!autoScroll_->isActive()) autoScroll_->start();
    } else {
      autoScroll_->stop();
    }
  };
  g.OnBeep = [] { QApplication::beep(); };
  UpdateScrollBar();
}

// This body runs before grid_ is destroyed, and the editor goes later still with the child
// widgets. Both links are therefore cut here, while all the objects exist. OnBeep may stay, as it
// captures nothing.
TDictionaryGridWidget::~TDictionaryGridWidget() {
  // The grid may call back into the window while it goes.
  grid_->SetEditor(nullptr);
  grid_->SetMetrics(nullptr);
  grid_->SetTextMeasure(nullptr);
  grid_->OnRepaintAll = nullptr;
  grid_->OnRepaintRow = nullptr;
  grid_->OnRepaintCell = nullptr;
  grid_->OnScrollBarChange = nullptr;
  grid_->OnCurrentLanguage = nullptr;
  grid_->OnAutoScrollTimer = nullptr;
  // The editor ends composing as it goes, and this window must not hear of it any more.
  editor_->disconnect(this);
}

// For changes made to the table or its display from outside: the scroll range is computed anew and
// everything is repainted. It does not move an open editor.
void TDictionaryGridWidget::Refresh() {
  UpdateScrollBar();
  viewport()->update();
}

// Geometry

int TDictionaryGridWidget::ClientWidth() const { return viewport()->width(); }

// Twice the largest point size in use, in pixels: a 9 point window font and a 12 point language
// give 24. Hidden languages count too. A font set in pixels reports no point size, so it is
// converted at 0.75 points per pixel, 16 pixels giving 12 points. This is also the least height of
// a row and the height of the blank rows below the table.
int TDictionaryGridWidget::HeaderHeight() const {
  double points = font().pointSizeF();
  if (points <= 0) points = font().pixelSize() * 0.75;
  for (int i = 0; i < grid_->LanguageCount(); ++i) points = std::max(points, double(grid_->Languages(i).EditFontSize));
  return static_cast<int>(std::lround(2 * points));
}

// A language without a font name, or with a size of zero or less, takes that part from the
// widget's own font.
QFont TDictionaryGridWidget::LanguageFont(int col) const {
  QFont f = font();
  const TVxEditLanguage& language = grid_->Languages(col);
  if (!language.EditFontName.empty()) f.setFamily(QString::fromStdString(language.EditFontName));
  if (language.EditFontSize > 0) f.setPointSize(language.EditFontSize);
  return f;
}

// Used for both measuring and painting, so a cell shown as raw bytes also gets the height of those
// bytes. Painting does not run under Guard, which is why a failed conversion is caught here.
// Unicode tables need no conversion and have no fallback.
QString TDictionaryGridWidget::CellText(int col, int row) const {
  if (grid_->IsUnicode()) return DisplayText(grid_->GetCellWide(col, row));
  try {
    return DisplayText(grid_->GetCellWide(col, row));
  } catch (const EVxError&) {
    // A code page this system cannot convert: the bytes as they are.
    return QString::fromLatin1(grid_->GetCell(col, row));
  }
}

// Looks at the raw bytes of a table that is not Unicode, so the answer does not depend on whether
// its code page can be converted.
bool TDictionaryGridWidget::CellEmpty(int col, int row) const {
  return grid_->IsUnicode() ? grid_->GetCellWide(col, row).empty() : grid_->GetCell(col, row).empty();
}

// The height of the tallest cell, at least the header's. The 6 pixels taken from the width and the
// 3 added to the height are the margins PaintCell leaves around the text: 3 left and right, 2
// above, 1 below. Text 40 pixels high gives 43; text 10 pixels high under a 24 pixel header gives
// 24. A row outside the table has the header's height. Nothing is cached, so each call measures
// the texts again.
int TDictionaryGridWidget::RowHeight(int row) {
  const int header = HeaderHeight();
  if (row < 0 || row >= grid_->RowCount()) return header;
  const int w = ClientWidth();
  // A hidden column has no edges of its own, so its text is measured at the general column width.
  // The minimum of 1 keeps the width valid in a very small window.
  const int average = std::max(1, grid_->ColumnWidth(w) - 6);
  int height = 0;
  // Over all languages, shown or not, so that showing a column does not move the rows.
  for (int col = 0; col < grid_->LanguageCount(); ++col) {
    if (CellEmpty(col, row)) continue;
    const int width =
        grid_->IsColumnShown(col) ? std::max(1, grid_->ColumnRight(col, w) - grid_->ColumnLeft(col, w) - 6) : average;
    // The rectangle is about a million pixels high, so only its width shapes the text.
    const QRect r = QFontMetrics(LanguageFont(col)).boundingRect(QRect(0, 0, width, 1 << 20), kTextFlags, CellText(col, row));
    height = std::max(height, r.height());
  }
  return std::max(header, height + 3);
}

// Zero rather than negative when the window is lower than the header.
int TDictionaryGridWidget::DataHeight() { return std::max(0, viewport()->height() - HeaderHeight()); }

// Finds a row's top by adding up the heights of the shown rows from TopRow. The result is -1 for a
// row above TopRow, a hidden row, or one that would start at or below the bottom edge; a row only
// partly in sight still has a top.
int TDictionaryGridWidget::RowTop(int row) {
  const int bottom = viewport()->height();
  const int count = grid_->RowCount();
  int y = HeaderHeight();
  for (int r = grid_->TopRow(); y < bottom;) {
    if (r == row) return y;
    if (r > row) return -1;
    y += RowHeight(r);
    // Past the last shown row the walk goes on with blank rows, numbered from the row count
    // upwards. With 10 rows of which 8 and 9 are hidden, the step after row 7 finds no shown row
    // and goes to 10. PaintGrid steps in the same way, so both place blank rows alike.
    int next = r + 1 < count ? grid_->NextShownRow(r) : r + 1;
    if (next < 0) next = std::max(r + 1, count);
    r = next;
  }
  return -1;
}

// Empty when the row is out of sight or the column is hidden.
QRect TDictionaryGridWidget::CellRect(int col, int row) {
  const int top = RowTop(row);
  if (top < 0 || !grid_->IsColumnShown(col)) return {};
  const int w = ClientWidth();
  const int left = grid_->ColumnLeft(col, w);
  return QRect(left, top, grid_->ColumnRight(col, w) - left, RowHeight(row));
}

int TDictionaryGridWidget::ColumnAt(int x) const { return grid_->ColumnAtX(x, ClientWidth()); }

// Edges can be grasped in the header only, up to 3 pixels to either side: an edge at 200 answers
// from 197 to 203. The result is the column to the left of the edge, or -1.
int TDictionaryGridWidget::ColumnEdgeAt(const QPoint& point) const {
  if (point.y() > HeaderHeight()) return -1;
  const int w = ClientWidth();
  // The edge between a column and the next shown one; the last column has none.
  for (int c = 0; c < grid_->LanguageCount(); ++c) {
    if (!grid_->IsColumnShown(c) || grid_->NextShownColumn(c) < 0) continue;
    if (std::abs(point.x() - grid_->ColumnRight(c, w)) <= 3) return c;
  }
  return -1;
}

// Finds the row first and the kind of place afterwards, so Row is filled in for the row header,
// the right margin and points beside the window as well. A drag that leaves the columns sideways
// relies on this to keep its row.
TDictionaryGridWidget::THit TDictionaryGridWidget::HitTest(const QPoint& point) {
  THit hit;
  const int x = point.x();
  const int y = point.y();
  const int w = ClientWidth();
  const int header = HeaderHeight();
  const int width = grid_->ColumnWidth(w);
  // The header band is settled before any row is measured. Left of the columns it counts as no
  // hit.
  if (y <= header) {
    if (x >= kHeader && width > 0) {
      hit.Kind = THitKind::ColumnHeader;
      hit.Col = grid_->ColumnAtX(x, w);
    }
    return hit;
  }
  // The row under y, walking the shown rows from TopRow; none past the last row.
  const int count = grid_->RowCount();
  int top = header;
  for (int r = grid_->TopRow(); r >= 0 && r < count; r = grid_->NextShownRow(r)) {
    const int h = RowHeight(r);
    if (y < top + h) {
      hit.Row = r;
      break;
    }
    top += h;
    if (top > viewport()->height()) break;
  }
  // The side strips are tested before the cells, so a point exactly on a shared border belongs to
  // the strip. Here Row may be unset, below the last row.
  if (x >= 0 && x <= kHeader) {
    hit.Kind = THitKind::RowHeader;
  } else if (x >= w - kMargin && x <= w) {
    hit.Kind = THitKind::RightMargin;
  } else if (x >= kHeader && x <= w - kMargin && width > 0) {
    hit.Kind = THitKind::Cell;
    hit.Col = grid_->ColumnAtX(x, w);
    // A cell needs both a row and a column; the blank area below the table is no cell.
    if (hit.Row < 0 || hit.Col < 0) hit.Kind = THitKind::None;
  }
  return hit;
}

// Painting

void TDictionaryGridWidget::paintEvent(QPaintEvent* event) {
  // Rows added or removed without a move of TopRow change the scroll range too.
  if (grid_->RowCount() != scrollRows_) UpdateScrollBar();
  QPainter p(viewport());
  PaintGrid(p, event->rect());
}

// Paints the header as row -1, then the rows from TopRow, then blank rows down to the bottom. As
// the viewport is declared opaque, every pixel of the clip has to be covered, also when no
// language is shown.
void TDictionaryGridWidget::PaintGrid(QPainter& p, const QRect& clip) {
  const int w = ClientWidth();
  const int h = viewport()->height();
  if (grid_->ShownLanguageCount() == 0) {
    p.fillRect(clip, palette().window());
    return;
  }
  const int header = HeaderHeight();
  std::vector<int> columns;
  for (int i = 0; i < grid_->ShownLanguageCount(); ++i) columns.push_back(grid_->ColumnOfShownIndex(i));
  // Rows outside the clip are skipped here, but the loop below still measures them, because the
  // position of each row depends on the heights above it.
  auto paintRow = [&](int row, int top, int height) {
    const QRect line(0, top, w, height);
    if (!line.intersects(clip)) return;
    PaintRowHeader(p, row, QRect(0, top, kHeader, height));
    for (int col : columns) {
      const int left = grid_->ColumnLeft(col, w);
      const QRect r(left, top, grid_->ColumnRight(col, w) - left, height);
      if (r.intersects(clip)) {
        if (row < 0) PaintColumnHeader(p, col, r);
        else PaintCell(p, col, row, r);
      }
    }
    PaintRowMargin(p, row, QRect(w - kMargin, top, kMargin, height));
  };
  paintRow(-1, 0, header);
  const int count = grid_->RowCount();
  int y = header;
  for (int row = grid_->TopRow(); y < h;) {
    const int height = RowHeight(row);
    paintRow(row, y, height);
    y += height;
    // Goes on into blank rows past the last shown one, by the same rule as RowTop.
    int next = row + 1 < count ? grid_->NextShownRow(row) : row + 1;
    if (next < 0) next = std::max(row + 1, count);
    row = next;
  }
}

void TDictionaryGridWidget::PaintColumnHeader(QPainter& p, int col, const QRect& r) {
  p.fillRect(r, kSilver);
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(Qt::black);
  const TVxEditLanguage& language = grid_->Languages(col);
  const std::string& name = language.DisplayName.empty() ? language.Name : language.DisplayName;
  // The clip keeps a long name out of the next column; it is removed again before the edge is
  // drawn over the text.
  p.save();
  p.setClipRect(r);
  p.drawText(QRect(r.left() + 4, r.top() + 2, r.width() - 4, r.height() - 2), Qt::AlignLeft | Qt::AlignTop,
             QString::fromStdString(TranslateText(name)));
  p.restore();
  PaintRaisedEdge(p, r);
}

// The header corner and blank rows get only the background and the right edge. An unused row shows
// two blue dots and nothing about its translation; a row not to be translated shows no dots; other
// rows show red when a translation is missing and green when they are in the glossary.
void TDictionaryGridWidget::PaintRowHeader(QPainter& p, int row, const QRect& r) {
  p.fillRect(r, kSilver);
  p.setPen(Qt::white);
  p.drawLine(r.right() - 1, r.top(), r.right() - 1, r.bottom());
  p.setPen(kGray);
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  if (row < 0 || row >= grid_->RowCount()) return;
  const int x = r.left();
  const int y = r.top();
  const TRowInfo& info = grid_->Table().RowInfo(row);
  if (info.HasFlag(rfUnused)) {
    PaintBlueDot(p, x + 1, y + 8);
    PaintBlueDot(p, x + 9, y + 8);
  } else if (!info.HasFlag(rfDoNotTranslate)) {
    // Hidden languages count too, so the dot can stand for an empty cell that is not in sight.
    // Languages whose PrimaryLanguage is 9 are left out.
    bool untranslated = false;
    for (int col = 0; col < grid_->LanguageCount() && !untranslated; ++col)
      untranslated = grid_->Languages(col).PrimaryLanguage != 9 && CellEmpty(col, row);
    if (untranslated) PaintRedDot(p, x + 1, y + 8);
    if (info.HasFlag(rfInGlossary)) PaintGreenDot(p, x + 9, y + 8);
  }
  if (grid_->HasCurrentCell() && row == grid_->Row()) {
    p.setPen(Qt::black);
    // Six vertical lines make a triangle pointing right: the first runs from y + 4 to y + 15, the
    // last from y + 9 to y + 10.
    for (int i = 0; i <= 5; ++i) p.drawLine(x + 18 + i, y + 4 + i, x + 18 + i, y + 15 - i);
  }
}

void TDictionaryGridWidget::PaintRowMargin(QPainter& p, int row, const QRect& r) {
  p.fillRect(r, kSilver);
  p.setPen(kGray);
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(Qt::white);
  p.drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom());
  // A row with a comment is marked in the right margin.
  if (row >= 0 && row < grid_->RowCount() && !grid_->Table().RowInfo(row).Comment().empty())
    PaintRedDot(p, r.left() + 3, r.top() + 9);
}

// Also called for the blank rows below the table, where row is past the end. Anything that reads
// the row's data therefore depends on real.
void TDictionaryGridWidget::PaintCell(QPainter& p, int col, int row, const QRect& r) {
  const bool editing = grid_->IsEditing();
  const bool real = row < grid_->RowCount();
  const QColor base = palette().color(QPalette::Base);
  const QColor ink = palette().color(QPalette::Text);
  // Silver between white and black, as the grid lines have always been.
  const QColor lines = Mixed(base, ink, 63 / 255.0);
  if (editing && col == grid_->Col() && row == grid_->Row()) {
    // The editor sits inside a frame, so that the cell being edited stands out.
    p.fillRect(r, base);
    const int w = EditFrameWidth;
    const QColor frame = palette().color(QPalette::Highlight);
    p.fillRect(QRect(r.left(), r.top(), r.width(), w), frame);
    // QRect's bottom and right are the last pixels inside it, hence the + 1: a frame 2 wide on a
    // cell ending at 49 covers 48 and 49.
    p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), frame);
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), frame);
    p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), frame);
    return;
  }
  const TVxEditLanguage& language = grid_->Languages(col);
  const bool dark = base.lightness() < 128;
  const bool doNotTranslate = real && grid_->Table().RowInfo(row).HasFlag(rfDoNotTranslate);
  QColor background = base;
  QColor text = ink;
  // The first case that holds sets the background: selected, unsupported language, too long, not
  // to be translated, empty. The selection is not shown while a cell is being edited. The blue
  // tint grows with the code up to 256: on a light background a code of 128 gives 0.3 + 0.25 =
  // 0.55, and 256 or more gives 0.8. Column 0 never takes the long or the empty tint.
  if (real && !editing && grid_->IsSelected(col, row)) {
    // Inverse video: black on white becomes white on black, and the other way round.
    background = ink;
    text = base;
  } else if ((grid_->DisplayOptions & doGrayUnsupported) && !language.Supported && real) {
    background = kGray;
  } else if (int code = real && col > 0 && (grid_->DisplayOptions & doMarkLong) ? grid_->CellCode(col, row) : 0;
             code > 0) {
    // From a clear tint for a little too long to a strong blue for far too long; on a
    // dark background the colours need more strength to show.
    background = Mixed(base, kLongShade, (dark ? 0.45 : 0.3) + 0.5 * std::min(code, 256) / 256.0);
  } else if (doNotTranslate) {
    background = lines;
  } else if (real && col > 0 && CellEmpty(col, row) && !CellEmpty(0, row)) {
    // Only where column 0 has text; a row that is empty there as well stays plain.
    background = Mixed(base, kEmptyTint, dark ? 0.4 : 0.3);
  }
  p.fillRect(r, background);
  // Each cell draws just its bottom and right lines, its neighbours supplying the others. In blank
  // rows the lines take the background colour and so vanish.
  p.setPen(real ? lines : base);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  if (!real) return;
  if (CellEmpty(col, row)) return;
  p.setFont(LanguageFont(col));
  p.setPen(text);
  // These margins are the ones RowHeight allows for; change both together.
  p.drawText(r.adjusted(3, 2, -3, -1), kTextFlags, CellText(col, row));
}

// Covers the row at its present height, from the row header to the right margin. When the height
// itself changes, the rows below move and need repainting too.
void TDictionaryGridWidget::RepaintRow(int row) {
  const int top = RowTop(row);
  if (top >= 0) viewport()->update(QRect(0, top, ClientWidth(), RowHeight(row)));
}

void TDictionaryGridWidget::RepaintCell(int col, int row) {
  const int top = RowTop(row);
  if (top < 0) return;
  // The row header too: the current row's triangle moves with the cell.
  const int height = RowHeight(row);
  viewport()->update(QRect(0, top, kHeader, height));
  const QRect cell = CellRect(col, row);
  if (!cell.isEmpty()) viewport()->update(cell);
}

// Scrolling

void TDictionaryGridWidget::UpdateScrollBar() {
  // With Min 0, Max 99 and Page 20 the range below ends at 99 - 20 + 2 = 81. Pos is part of the
  // maximum so that the bar never cuts off the grid's own position.
  const TGridScrollInfo info = grid_->ScrollInfo();
  // Remembered so that paintEvent notices when rows have been added or removed.
  scrollRows_ = grid_->RowCount();
  QScrollBar* bar = verticalScrollBar();
  // The bar only follows the grid here; its signals would report this as a scroll.
  const QSignalBlocker block(bar);
  // The thumb reaches the bottom where the last rows fill the window.
  bar->setRange(info.Min, std::max({info.Min, info.Max - info.Page + 2, info.Pos}));
  bar->setPageStep(std::max(1, info.Page - 1));
  bar->setSingleStep(1);
  bar->setValue(info.Pos);
}

// Qt calls this before the slider's value changes, with the wanted place already in
// sliderPosition. The grid decides where TopRow really goes, and the bar is then set to that, also
// when the grid refused or failed. Actions not listed leave the grid alone.
void TDictionaryGridWidget::ScrollAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  TScrollCode code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = TScrollCode::LineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = TScrollCode::LineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = TScrollCode::PageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = TScrollCode::PageUp; break;
    case QAbstractSlider::SliderToMinimum: code = TScrollCode::Top; break;
    case QAbstractSlider::SliderToMaximum: code = TScrollCode::Bottom; break;
    case QAbstractSlider::SliderMove: code = TScrollCode::ThumbTrack; break;
    default: return;
  }
  const int pos = bar->sliderPosition();
  Guard([&] { grid_->VScroll(code, pos); });
  // The slider takes this position when the action returns.
  UpdateScrollBar();
}

void TDictionaryGridWidget::scrollContentsBy(int, int) {
  // TopRow moves through the grid's rules, never by pixels.
}

void TDictionaryGridWidget::wheelEvent(QWheelEvent* event) {
  // One notch is 120 units, so a delta of 240 gives 2 notches and moves 6 lines.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0) return;
  // One Guard around the whole loop: an error ends the remaining steps and is reported once, not
  // once per line.
  Guard([&] {
    for (int i = 0; i < std::abs(notches) * kWheelRows; ++i)
      grid_->VScroll(notches > 0 ? TScrollCode::LineUp : TScrollCode::LineDown);
  });
  event->accept();
}

// The height sets how many rows fit, and the width changes the wrapping and so the row heights.
// Scroll range, editor position and picture all have to follow.
void TDictionaryGridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
  PlaceEditor();
  viewport()->update();
}

void TDictionaryGridWidget::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // The measure gets the new font before Refresh asks the grid for its scroll range.
    measure_.SetFont(font());
    Refresh();
  }
}

// The editor

void TDictionaryGridWidget::PlaceEditor() {
  // Does nothing unless a cell is being edited. When its row is out of sight or its column hidden,
  // the editor stays where it was.
  if (!grid_->IsEditing() || !grid_->HasCurrentCell()) return;
  const int col = grid_->Col();
  const int row = grid_->Row();
  const int top = RowTop(row);
  const int index = grid_->ShownIndexOfColumn(col);
  if (top < 0 || index < 0) return;
  const int left = grid_->ColumnLeft(col, ClientWidth());
  const int right = grid_->ColumnRight(col, ClientWidth());
  // Inside the frame the cell paints around it.
  const int f = EditFrameWidth;
  editor_->setGeometry(left + f, top + f, std::max(1, right - left - 2 * f), std::max(1, RowHeight(row) - 2 * f));
}

// Gives the editor the compose map of the column's code page. On failure the editor is set to code
// page 0 and the message is remembered, so the same failure does not open a dialog at every cell.
void TDictionaryGridWidget::LoadComposeMap(int col) {
  try {
    editor_->SetCodePage(grid_->CodePageOf(col));
  } catch (const EVxError& e) {
    // A missing map file leaves the cell without composing; say so once per file.
    editor_->SetCodePage(0);
    if (composeError_ != e.what()) {
      composeError_ = e.what();
      UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
    }
  }
}

// The grid must already count as editing, with this cell current and in sight, or PlaceEditor
// leaves the editor where it last was. Font, language, map and line mode are set before the text
// is loaded, and the editor is placed before it is shown, so it does not flash up at its old
// position. The last step paints the frame around it.
void TDictionaryGridWidget::Open(int col, int row, const WideString& text) {
  const TVxEditLanguage& language = grid_->Languages(col);
  editor_->setFont(LanguageFont(col));
  editor_->SetChangeKeyboardLayout(grid_->ChangeKeyboardLayout);
  editor_->SetLanguage(language.CurrentLocale(), language.ImeMode, language.Supported);
  LoadComposeMap(col);
  editor_->SetMultiLine(grid_->IsMultiLineRow(row));
  editor_->LoadText(text);
  PlaceEditor();
  editor_->show();
  editor_->setFocus();
  RepaintCell(col, row);
}

void TDictionaryGridWidget::Close() {
  // Read before hide(), which takes the focus away from the editor.
  const bool hadFocus = editor_->hasFocus();
  editor_->LoadText({});
  editor_->hide();
  if (hadFocus || !hasFocus()) setFocus();
  // Everything is repainted: the new text may have changed the row's height, and a selection
  // hidden during editing shows again.
  viewport()->update();
}

WideString TDictionaryGridWidget::Text() const { return editor_->Text(); }
bool TDictionaryGridWidget::CanUndo() const { return editor_->CanUndo(); }
bool TDictionaryGridWidget::CanRedo() const { return editor_->CanRedo(); }
void TDictionaryGridWidget::Undo() { editor_->Undo(); }
void TDictionaryGridWidget::Redo() { editor_->Redo(); }

// The editor reports the key that asks to leave it, and the grid decides what follows, in its own
// key codes.
void TDictionaryGridWidget::EditorLeave(int key, Qt::KeyboardModifiers modifiers) {
  Guard([&] { grid_->EditorLeave(VirtualKeyOf(key), ShiftStateOf(modifiers)); });
}

// Repeats in the editor the click that has just opened it, so that the caret lands under the
// mouse. The editor must already be in place, as the point is converted to its coordinates. The
// release follows at once because the real one goes to the grid, which received the press; without
// it the editor would believe the button is still down.
void TDictionaryGridWidget::PassMouseToEditor(QMouseEvent* event) {
  QWidget* target = editor_->viewport();
  const QPointF local = target->mapFrom(viewport(), event->position());
  const QPointF global = target->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, event->button(), event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, event->button(), Qt::NoButton, event->modifiers());
  QCoreApplication::sendEvent(target, &release);
}

// Keyboard

void TDictionaryGridWidget::ForwardKey(QKeyEvent* event) {
  // Sends a copy, so the editor's handling does not touch the event being processed. The original
  // is then accepted and goes no further up.
  QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
                 event->nativeModifiers(), event->text(), event->isAutoRepeat(), event->count());
  QCoreApplication::sendEvent(editor_, &copy);
  event->accept();
}

void TDictionaryGridWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The column is checked against the language count because the focus can arrive at any time,
  // also after the languages have changed.
  if (grid_->ChangeKeyboardLayout && grid_->HasCurrentCell() && grid_->Col() < grid_->LanguageCount())
    setInputMethodHints(TVxInplaceEdit::HintsOfImeMode(grid_->Languages(grid_->Col()).ImeMode));
}

void TDictionaryGridWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  setInputMethodHints(TVxInplaceEdit::HintsOfImeMode(imeDontCare));
}

bool TDictionaryGridWidget::focusNextPrevChild(bool) {
  // Tab moves between cells, never to another control.
  return false;
}

bool TDictionaryGridWidget::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && hasFocus()) {
    // The grid keyboard's keys win over the window's shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
    // running a shortcut. F1 and F3 are left to the window although they may be grid keys.
    const int vkey = VirtualKeyOf(key->key());
    if (vkey != vk::Other && TVxDictionaryGrid::IsGridKey(vkey) && vkey != vk::F1 && vkey != vk::F3) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TDictionaryGridWidget::keyPressEvent(QKeyEvent* event) {
  // True while Ctrl is the last key freshly pressed. Any other key clears it, so Ctrl+C does not
  // start composing when Ctrl is released; repeats of a held key do not count.
  if (!event->isAutoRepeat()) controlAlone_ = event->key() == Qt::Key_Control;
  if (grid_->IsEditing() && editor_->isVisible()) {
    // A key that reached the grid past the open editor belongs to the editor.
    ForwardKey(event);
    return;
  }
  // Only outside editing; while a cell is edited, the editor has its own undo history.
  if (!grid_->IsEditing()) {
    // The Edit menu's Undo and Redo, also when the menu is not there to catch them.
    if (event->matches(QKeySequence::Undo)) {
      Guard([&] { grid_->Undo(); });
      return;
    }
    if (event->matches(QKeySequence::Redo) ||
        (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
      Guard([&] { grid_->Redo(); });
      return;
    }
  }
  const int key = VirtualKeyOf(event->key());
  // A command key (Ctrl+C, Alt+X) that no menu took types nothing: opening the empty
  // editor on it would clear the cell when the editor is left. (AltGr is neither.)
  if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !TVxDictionaryGrid::IsGridKey(key) &&
      key != vk::F2) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // A key that types nothing (Escape, Pause, Caps Lock...) opens no empty editor: left
  // again, it would empty the cell.
  const bool deadKey = event->key() >= Qt::Key_Dead_Grave && event->key() <= Qt::Key_Dead_Longsolidusoverlay;
  // A letter passes because its text is printable. Escape carries a control character and Caps
  // Lock no text, so both stop here. Backspace and F2 are let through by name, and dead keys
  // because they have no text yet but begin a character.
  if (!TVxDictionaryGrid::IsGridKey(key) && key != vk::F2 && key != vk::Back && !deadKey &&
      (event->text().isEmpty() || !event->text().at(0).isPrint())) {
    event->accept();
    return;
  }
  TShiftState shift = ShiftStateOf(event->modifiers());
  // VirtualKeyOf made this a plain Tab, so Shift has to be added for the grid to tell the two
  // directions apart.
  if (event->key() == Qt::Key_Backtab) shift |= ssShift;
  TGridKeyResult result = TGridKeyResult::None;
  Guard([&] { result = grid_->KeyDown(key, shift); });
  // Typing "a" on a cell makes KeyDown open an empty editor; the same key is then sent there, or
  // the first letter would be lost.
  if (result == TGridKeyResult::EditEmpty && editor_->isVisible()) {
    // The key that opened the editor types into it.
    ForwardKey(event);
  }
  event->accept();
}

// Pressing and releasing the right Ctrl with no other key in between starts composing. The flag is
// read before it is cleared, so one press can start it only once.
void TDictionaryGridWidget::keyReleaseEvent(QKeyEvent* event) {
  const bool start = controlAlone_ && !event->isAutoRepeat() && TVxInplaceEdit::IsRightControl(*event);
  if (!event->isAutoRepeat()) controlAlone_ = false;
  if (!start || !grid_->HasCurrentCell() || grid_->IsEditing()) {
    QAbstractScrollArea::keyReleaseEvent(event);
    return;
  }
  // Composing from the grid opens the editor first, when the column has a map.
  LoadComposeMap(grid_->Col());
  // The map was just loaded for the current column, so this does not judge by the column edited
  // last. Without sequences the cell is not opened at all.
  if (editor_->ComposeMap().Empty()) return;
  // Stays false when the grid refuses to edit or fails, and composing then does not start.
  bool opened = false;
  Guard([&] { opened = grid_->BeginEdit(); });
  if (opened) editor_->StartComposing();
}

// Mouse

void TDictionaryGridWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  setFocus();
  // Edges come first, because the strip around them is also part of the column headers.
  if (const int edge = ColumnEdgeAt(event->position().toPoint()); edge >= 0) {
    Guard([&] { grid_->EndEdit(); });
    // Holds the column left of the edge until the button is released; a negative value means no
    // edge is being dragged.
    resizing_ = edge;
    return;
  }
  const THit hit = HitTest(event->position().toPoint());
  // A click on a header, a margin or the blank area still reaches the grid, as column and row -1.
  const bool cell = hit.Kind == THitKind::Cell;
  TGridMouseResult result = TGridMouseResult::None;
  Guard([&] {
    result = grid_->MouseDown(cell ? hit.Col : -1, cell ? hit.Row : -1, ShiftStateOf(event->modifiers()));
  });
  if (result == TGridMouseResult::EditAtPoint) PassMouseToEditor(event);
}

void TDictionaryGridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  const THit hit = HitTest(event->position().toPoint());
  // Only cells react to a double click. The focus is not set here, as the first press of the pair
  // has already done so.
  if (hit.Kind != THitKind::Cell) return;
  TGridMouseResult result = TGridMouseResult::None;
  Guard([&] { result = grid_->MouseDown(hit.Col, hit.Row, ShiftStateOf(event->modifiers()), true); });
  if (result == TGridMouseResult::EditAtPoint) PassMouseToEditor(event);
}

void TDictionaryGridWidget::mouseMoveEvent(QMouseEvent* event) {
  // A move has one of three meanings: dragging a column edge, extending a selection, or merely
  // hovering, which only sets the cursor.
  if (resizing_ >= 0) {
    ResizeColumn(resizing_, event->position().toPoint().x());
    return;
  }
  if (!grid_->Dragging()) {
    viewport()->setCursor(ColumnEdgeAt(event->position().toPoint()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  // Taken from x alone, so the column is known even where HitTest finds no cell, such as above or
  // below the rows.
  const int col = ColumnAt(point.x());
  Guard([&] {
    // Qt keeps sending moves to the widget where the button went down, also from outside it. The
    // flag tells the grid whether the mouse is below the rows or above them.
    if (point.y() < HeaderHeight()) {
      grid_->MouseMoveOutside(col, false);
    } else if (point.y() >= viewport()->height()) {
      grid_->MouseMoveOutside(col, true);
    } else {
      const THit hit = HitTest(point);
      grid_->MouseMoveTo(col, hit.Row);
    }
  });
}

// Moves the edge between a column and the next shown one by giving both new weights; their sum,
// and so the other columns, stay the same. If the pair spans 100 to 300, x = 150 gives 50 and 150,
// while x = 110 is held at 130 and gives 30 and 170.
void TDictionaryGridWidget::ResizeColumn(int col, int x) {
  const int next = grid_->NextShownColumn(col);
  if (next < 0) return;
  const int w = ClientWidth();
  // The weights become the widths shown now, so that only the two columns beside the
  // edge change; each keeps a little.
  std::vector<std::pair<int, int>> widths;
  for (int c = 0; c < grid_->LanguageCount(); ++c)
    if (grid_->IsColumnShown(c)) widths.emplace_back(c, grid_->ColumnRight(c, w) - grid_->ColumnLeft(c, w));
  // All widths are read before any weight is set, since a new weight would shift the edges still
  // to be read.
  for (const auto& [c, width] : widths) grid_->SetColumnWeight(c, std::max(1, width));
  const int left = grid_->ColumnLeft(col, w), right = grid_->ColumnRight(next, w);
  // For a pair narrower than two minimum widths the upper limit is raised to the lower one,
  // because std::clamp needs them in order.
  const int edge = std::clamp(x, left + kMinColumnWidth, std::max(left + kMinColumnWidth, right - kMinColumnWidth));
  grid_->SetColumnWeight(col, std::max(1, edge - left));
  grid_->SetColumnWeight(next, std::max(1, right - edge));
  PlaceEditor();
  viewport()->update();
}

// ColumnsResized is sent once, at the end of the drag, not for each move. The scroll range is
// updated first, because new column widths wrap the text differently and change the row heights.
void TDictionaryGridWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (resizing_ >= 0 && event->button() == Qt::LeftButton) {
    resizing_ = -1;
    UpdateScrollBar();
    emit ColumnsResized();
    return;
  }
  if (event->button() == Qt::LeftButton && grid_->Dragging()) Guard([&] { grid_->MouseUp(); });
  QAbstractScrollArea::mouseReleaseEvent(event);
}

}  // namespace pd
