// The main window's editing commands: the Edit and Translation menus, Check, the grid's
// popups and the hints over the grid.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>

#include "editor/DictionaryGrid.h"
#include "editor/LocationText.h"
#include "editor/ui/AmbiguousDialog.h"
#include "editor/ui/CommentDialog.h"
#include "editor/ui/DictionaryGridWidget.h"
#include "editor/ui/EditTranslationDialog.h"
#include "editor/ui/FindDialog.h"
#include "editor/ui/HintWindow.h"
#include "editor/ui/InplaceEdit.h"
#include "editor/ui/MainForm.h"
#include "locales/ui/LanguageCommands.h"
#include "scanning/ui/UpdateCommands.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/ui/Clipboard.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

constexpr int kHintDuration = 3000;
constexpr int kHintRight = 10;  // the comment hint's gap to the grid's right edge

// An action whose "pending" property is true stays disabled whatever the rule says.
// CreateEditCommands sets the property to false for the actions it connects. A null action is
// ignored.
void Enable(QAction* action, bool enabled) {
  if (action) action->setEnabled(enabled && !action->property("pending").toBool());
}

void Show(QAction* action, bool visible) {
  if (action) action->setVisible(visible);
}

// A command's failure is shown, not thrown out of the event loop.
template <class F>
void Run(F&& f) {
  // A cancel ends the command without a message, and exceptions of other types still pass through.
  // As these two are handled here, the code after a Run call is reached after a failure too;
  // callers count on that to restore the cursor and refresh the menus.
  try {
    f();
  } catch (const EVxCancelled&) {
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

// Mouse events of the grid's viewport, seen before the grid takes them.
class TGridMouseFilter : public QObject {
 public:
  // The form is also the QObject parent, so it deletes the filter and form_ stays valid for the
  // filter's life.
  explicit TGridMouseFilter(TMainForm* form) : QObject(form), form_(form) {}
  // The result tells Qt whether to stop the event: true keeps it from the grid, false lets it
  // through. Moves are only watched, while a press is taken when GridMousePress has handled it.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
        // Moves with a button held down belong to a drag, such as a selection, and leave the hints
        // and the status text alone.
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
          form_->GridMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
      case QEvent::MouseButtonPress: return form_->GridMousePress(static_cast<QMouseEvent*>(event));
      default: return false;
    }
  }

 private:
  TMainForm* form_;
};

}  // namespace

// Builds the editing commands over the grid and the shared edit state, connects their callbacks,
// the menu actions and the clipboard, and creates both popups. EditMenuClick and
// TranslationMenuClick do nothing until editCommands_ exists, so they may be called earlier.
void TMainForm::CreateEditCommands() {
  TVxDictionaryGrid& grid = grid_->Grid();
  editCommands_ = std::make_unique<TEditCommands>(grid, editState_);
  editCommands_->OnStatus = [this](const std::string& text, int duration) {
    ShowTranslated(QString::fromStdString(text), duration);
  };
  editCommands_->OnBeep = [] { QApplication::beep(); };
  editCommands_->OnModified = [this] { SetModified(); };
  // The command waits for the answer given here. The grid is repainted before the dialog opens, so
  // that the row in question is shown as it now stands.
  editCommands_->OnAmbiguous = [this](int row) {
    grid_->viewport()->update();
    TAmbiguousDialog dialog(cp::WideToUtf8(grid_->Grid().GetCellWide(0, row)), this);
    return dialog.Ask();
  };
  // The hint is placed by its row's position, so scrolling would leave it beside the wrong row.
  grid.OnTopRowChange = [this] { HideGridHint(); };

  using THandler = void (TMainForm::*)();
  // Pairs each action's object name with its handler. A new command of these menus needs its entry
  // here and its rule in EditMenuClick or TranslationMenuClick, which otherwise never disable it.
  const std::pair<const char*, THandler> commands[] = {
      {"UndoMenu", &TMainForm::UndoMenuClick},
      {"RedoMenu", &TMainForm::RedoMenuClick},
      {"EditCellMenu", &TMainForm::EditCellMenuClick},
      {"CutMenu", &TMainForm::CutMenuClick},
      {"CopyMenu", &TMainForm::CopyMenuClick},
      {"PasteMenu", &TMainForm::PasteMenuClick},
      {"PasteNativeMenu", &TMainForm::PasteNativeMenuClick},
      {"FindMenu", &TMainForm::FindMenuClick},
      {"FindAgainMenu", &TMainForm::FindAgainMenuClick},
      {"SortMenu", &TMainForm::SortMenuClick},
      {"NextUntranslatedItemMenu", &TMainForm::NextUntranslatedItemMenuClick},
      {"PreviousUntranslatedItemMenu", &TMainForm::PreviousUntranslatedItemMenuClick},
      {"NextIncompleteMenu", &TMainForm::NextIncompleteMenuClick},
      {"CommentMenu", &TMainForm::CommentMenuClick},
      {"DoNotTranslateMenu", &TMainForm::DoNotTranslateMenuClick},
      {"MessageStringMenu", &TMainForm::MessageStringMenuClick},
      {"AddRowMenu", &TMainForm::AddRowMenuClick},
      {"InsertRowMenu", &TMainForm::InsertRowMenuClick},
      {"DeleteRowMenu", &TMainForm::DeleteRowMenuClick},
      {"ExcludeRowMenu", &TMainForm::ExcludeRowMenuClick},
      {"CheckMenu", &TMainForm::CheckMenuClick},
  };
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(name);
    // With "pending" false, Enable can switch the action on; it also leaves the list of pending
    // actions. Without this it would stay disabled under every rule.
    a->setProperty("pending", false);
    std::erase(pending_, a);
    a->setEnabled(true);  // until the menus' rules say otherwise
    connect(a, &QAction::triggered, this, handler);
  }
  // The clipboard is asked when it changes and when the Edit menu opens, and the answer is kept in
  // clipboardHasText_. EditContext reads that flag, so building the rules doesn't query the
  // clipboard each time.
  auto clipboardChanged = [this] {
    clipboardHasText_ = TClipboard().HasText();
    EditMenuClick();
  };
  connect(Menu("EditMenu"), &QMenu::aboutToShow, this, clipboardChanged);
  connect(Menu("TranslationMenu"), &QMenu::aboutToShow, this, &TMainForm::TranslationMenuClick);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, clipboardChanged);
  clipboardHasText_ = TClipboard().HasText();

  // Adds one popup item. The object name is how PrepareRowPopup and PrepareCellPopup find it
  // again, and the untranslated caption is kept as a property next to the translated text that is
  // shown.
  auto item = [this](QMenu* menu, const char* name, const char* caption, THandler handler) {
    QAction* a = menu->addAction(Tr(caption));
    a->setObjectName(name);
    a->setProperty("caption", caption);
    if (handler) connect(a, &QAction::triggered, this, handler);
    return a;
  };
  rowPopup_ = new QMenu(this);
  rowPopup_->setObjectName("RowPopupMenu");
  item(rowPopup_, "RowCommentItem", "Comment...", &TMainForm::CommentMenuClick);
  item(rowPopup_, "RowDoNotTranslateItem", "Do Not Translate", &TMainForm::DoNotTranslateMenuClick)->setCheckable(true);
  item(rowPopup_, "RowMessageStringItem", "Message String", &TMainForm::MessageStringMenuClick)->setCheckable(true);
  // Separators get names as well, because the popup rules hide them together with the items around
  // them.
  rowPopup_->addSeparator()->setObjectName("RowSeparator1");
  item(rowPopup_, "RowAddItem", "Add Row", &TMainForm::AddRowMenuClick);
  item(rowPopup_, "RowInsertItem", "Insert Row", &TMainForm::InsertRowMenuClick);
  item(rowPopup_, "RowDeleteItem", "Delete Row", &TMainForm::DeleteRowMenuClick);
  item(rowPopup_, "RowExcludeItem", "Exclude Row", &TMainForm::ExcludeRowMenuClick);
  rowPopup_->addSeparator()->setObjectName("RowSeparator2");
  item(rowPopup_, "RowAddToGlossaryItem", "Add to Glossary", &TMainForm::AddToGlossaryMenuClick);

  cellPopup_ = new QMenu(this);
  cellPopup_->setObjectName("CellPopupMenu");
  item(cellPopup_, "CellCutItem", "Cut", &TMainForm::CutMenuClick);
  item(cellPopup_, "CellCopyItem", "Copy", &TMainForm::CopyMenuClick);
  item(cellPopup_, "CellPasteItem", "Paste", &TMainForm::PasteMenuClick);
  item(cellPopup_, "CellPasteNativeItem", "Paste Native", &TMainForm::PasteNativeMenuClick);
  cellPopup_->addSeparator()->setObjectName("CellSeparator");
  item(cellPopup_, "CellEditItem", "Edit Cell...", &TMainForm::EditCellMenuClick);

  // The progress follows the editor as the translator types.
  connect(grid_->Editor(), &QPlainTextEdit::textChanged, this, &TMainForm::ScheduleEditorProgress);

  gridHint_ = new TVxHintWindow(grid_);
  // Without tracking, Qt sends moves only while a button is down, and the filter ignores exactly
  // those, so no hint would ever show.
  grid_->viewport()->setMouseTracking(true);
  grid_->viewport()->installEventFilter(new TGridMouseFilter(this));
}

// Takes a snapshot of everything the menu and popup rules depend on, so the rules work on plain
// values and not on the window. It must be taken anew whenever the state may have changed.
TEditContext TMainForm::EditContext() const {
  const TVxDictionaryGrid& grid = grid_->Grid();
  TEditContext c;
  c.Mode = state_.Mode;
  // The grid may name a current row that the table doesn't have: in an empty table row 0 is not
  // below a count of 0, so there is no current cell.
  c.HasCurrentCell = grid.HasCurrentCell() && grid.Row() >= 0 && grid.Row() < grid.RowCount();
  c.Col = grid.Col();
  c.CanUndo = grid.CanUndo();
  c.CanRedo = grid.CanRedo();
  c.TableSorted = grid.Table().Sorted();
  c.ClipboardHasText = clipboardHasText_;
  c.FindAgainEnabled = editState_.FindAgainEnabled;
  // The row's flags are read only when the row exists; otherwise they keep the defaults of
  // TEditContext.
  if (c.HasCurrentCell) {
    const TRowInfo& info = grid.Table().RowInfo(grid.Row());
    c.RowDoNotTranslate = info.HasFlag(rfDoNotTranslate);
    c.RowMessageString = info.HasFlag(rfMessageString);
  }
  return c;
}

void TMainForm::EditMenuClick() {
  if (!editCommands_) return;
  // The grid has its own read-only switch; it is brought in line with the window's state each time
  // the Edit menu's rules are applied.
  grid_->Grid().ReadOnly = state_.ReadOnly();
  const TEditMenuRules r = EditMenuRules(EditContext());
  Enable(Action("UndoMenu"), r.Undo);
  Enable(Action("RedoMenu"), r.Redo);
  Enable(Action("EditCellMenu"), r.EditCell);
  Enable(Action("CutMenu"), r.Cut);
  Enable(Action("CopyMenu"), r.Copy);
  Enable(Action("PasteMenu"), r.Paste);
  Enable(Action("PasteNativeMenu"), r.PasteNative);
  Enable(Action("FindMenu"), r.Find);
  Enable(Action("FindAgainMenu"), r.FindAgain);
  Enable(Action("SortMenu"), r.Sort);
  Enable(Action("NextUntranslatedItemMenu"), r.NextUntranslated);
  // Both directions of the search share one rule, as they need the same conditions.
  Enable(Action("PreviousUntranslatedItemMenu"), r.NextUntranslated);
  Enable(Action("NextIncompleteMenu"), r.NextIncomplete);
}

void TMainForm::TranslationMenuClick() {
  if (!editCommands_) return;
  const TTranslationMenuRules r = TranslationMenuRules(EditContext());
  Enable(Action("CommentMenu"), r.Comment);
  Enable(Action("DoNotTranslateMenu"), r.DoNotTranslate);
  Enable(Action("MessageStringMenu"), r.MessageString);
  // The check marks show the flags of the current row, so this has to run again after a toggle;
  // the two toggle commands call it themselves.
  Action("DoNotTranslateMenu")->setChecked(r.DoNotTranslateChecked);
  Action("MessageStringMenu")->setChecked(r.MessageStringChecked);
  Enable(Action("AddRowMenu"), r.AddRow);
  Enable(Action("InsertRowMenu"), r.InsertRow);
  Enable(Action("DeleteRowMenu"), r.DeleteRow);
  Enable(Action("ExcludeRowMenu"), r.ExcludeRow);
  Enable(Action("AddToGlossaryMenu"), r.AddToGlossary);
}

// A popup hides what doesn't apply, where the main menus disable it. It reads the current row
// through EditContext, so the clicked row must be made current before this is called.
void TMainForm::PrepareRowPopup() {
  const TRowPopupRules r = RowPopupRules(EditContext());
  // The names must match those given in CreateEditCommands. Show skips an item that isn't found,
  // but the setChecked calls use the pointer directly.
  auto a = [this](const char* name) { return rowPopup_->findChild<QAction*>(name); };
  Show(a("RowCommentItem"), r.Comment);
  Show(a("RowDoNotTranslateItem"), r.DoNotTranslate);
  a("RowDoNotTranslateItem")->setChecked(r.DoNotTranslateChecked);
  Show(a("RowMessageStringItem"), r.MessageString);
  a("RowMessageStringItem")->setChecked(r.MessageStringChecked);
  Show(a("RowAddItem"), r.AddRow);
  Show(a("RowInsertItem"), r.InsertRow);
  Show(a("RowDeleteItem"), r.DeleteRow);
  Show(a("RowExcludeItem"), r.ExcludeRow);
  Show(a("RowAddToGlossaryItem"), r.AddToGlossary);
  Show(a("RowSeparator1"), r.Separator1);
  Show(a("RowSeparator2"), r.Separator2);
}

// Works like PrepareRowPopup for the selected cell. The Paste rule rests on clipboardHasText_,
// which the caller refreshes first.
void TMainForm::PrepareCellPopup() {
  const TCellPopupRules r = CellPopupRules(EditContext());
  auto a = [this](const char* name) { return cellPopup_->findChild<QAction*>(name); };
  Show(a("CellCutItem"), r.Cut);
  Show(a("CellCopyItem"), r.Copy);
  Show(a("CellPasteItem"), r.Paste);
  Show(a("CellPasteNativeItem"), r.PasteNative);
  Show(a("CellEditItem"), r.EditCell);
  Show(a("CellSeparator"), r.Separator);
}

// ---- Edit menu

void TMainForm::UndoMenuClick() {
  if (state_.ReadOnly()) return;
  Run([&] { grid_->Grid().Undo(); });
  // An undo changes what can be undone and redone next, so the rules are applied again at once,
  // and after a failure too.
  EditMenuClick();
}

void TMainForm::RedoMenuClick() {
  if (state_.ReadOnly()) return;
  Run([&] { grid_->Grid().Redo(); });
  EditMenuClick();
}

void TMainForm::EditCellMenuClick() {
  TVxDictionaryGrid& grid = grid_->Grid();
  if (state_.ReadOnly() || !grid.HasCurrentCell() || grid.Row() >= grid.RowCount()) return;
  // Column 0 holds the native text, which may not be changed in translate-only mode. The user gets
  // a beep and the reason.
  if (grid.TranslateOnly && grid.Col() == 0) {
    QApplication::beep();
    ShowMessage(TVxDictionaryGrid::TranslateOnlyText(), kHintDuration);
    return;
  }
  Run([&] {
    // The in-place edit is closed before the cell is read, so the dialog starts with the text just
    // typed.
    grid.EndEdit();
    WideString text = grid.GetCellWide(grid.Col(), grid.Row());
    // A native text that another row has is refused, and the dialog comes back with it.
    while (true) {
      TEditTranslationDialog dialog(grid.GetCellWide(0, grid.Row()), text, grid.CurrentLanguage(),
                                    grid.ChangeKeyboardLayout, this);
      // A cancel ends the loop before SetCurrentCellText is called, so nothing is written. After
      // OK the loop ends only when that call accepts the text; if it returns false, the refused
      // text goes back into a new dialog and the user can correct it.
      if (dialog.exec() != QDialog::Accepted || editCommands_->SetCurrentCellText(dialog.Text())) break;
      text = dialog.Text();
      QApplication::beep();
      MessageText("The native language string must be unique!", mtWarning, mbOK);
    }
  });
}

void TMainForm::CutMenuClick() {
  // While a cell is edited, cut, copy and paste work on the editor's text and not on the grid's
  // cells.
  if (grid_->Grid().IsEditing()) {
    grid_->Editor()->cut();
    return;
  }
  // The rule is asked again for the state of this moment, because the popup reaches this handler
  // too and the action's enabled state may be from an earlier one.
  if (!EditMenuRules(EditContext()).Cut) return;
  TClipboard clipboard;
  Run([&] { editCommands_->Cut(clipboard); });
  grid_->viewport()->update();
}

void TMainForm::CopyMenuClick() {
  if (grid_->Grid().IsEditing()) {
    grid_->Editor()->copy();
    return;
  }
  // Copying changes nothing in the table, so unlike Cut and Paste it checks no rule and needs no
  // repaint.
  TClipboard clipboard;
  Run([&] { editCommands_->Copy(clipboard); });
}

void TMainForm::PasteMenuClick() {
  if (grid_->Grid().IsEditing()) {
    grid_->Editor()->paste();
    return;
  }
  if (!EditMenuRules(EditContext()).Paste) return;
  const TClipboard clipboard;
  Run([&] { editCommands_->Paste(clipboard); });
  grid_->viewport()->update();
}

void TMainForm::PasteNativeMenuClick() {
  if (!EditMenuRules(EditContext()).PasteNative) return;
  Run([&] { editCommands_->PasteNative(); });
}

void TMainForm::FindMenuClick() {
  Run([&] {
    QFont font = grid_->font();
    TFindDialog dialog(*editCommands_, font, this);
    dialog.exec();
  });
  // The dialog works on the same commands and edit state, and a search there can change whether
  // Find Again is available.
  EditMenuClick();
}

void TMainForm::FindAgainMenuClick() {
  if (!editState_.FindAgainEnabled) return;
  Run([&] { editCommands_->FindAgain(); });
}

void TMainForm::SortMenuClick() {
  if (state_.ReadOnly()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Run deals with a cancel or an error inside, so the restore below still follows the set above
  // and the wait cursor doesn't stay behind.
  Run([&] { RunWithProgress([&] { editCommands_->Sort(); }, false); });
  QApplication::restoreOverrideCursor();
  grid_->Refresh();
  EditMenuClick();
}

void TMainForm::NextUntranslatedItemMenuClick() {
  Run([&] { editCommands_->NextUntranslated(); });
}

void TMainForm::PreviousUntranslatedItemMenuClick() {
  Run([&] { editCommands_->PreviousUntranslated(); });
}

void TMainForm::NextIncompleteMenuClick() {
  // The commands keep their own copy of the application type; it is renewed before each search,
  // since another project may have been opened since the last one.
  editCommands_->ApplicationType = state_.ApplicationType;
  Run([&] { editCommands_->NextIncomplete(); });
}

// ---- Translation menu

void TMainForm::CommentMenuClick() {
  TVxDictionaryGrid& grid = grid_->Grid();
  // The row check also covers an empty table, where row 0 is not below the count of 0 and RowInfo
  // has nothing to return.
  if (grid.TranslateOnly || state_.ReadOnly() || grid.Row() >= grid.RowCount()) return;
  HideGridHint();
  TCommentDialog dialog(grid.Table().RowInfo(grid.Row()).Comment(), this);
  if (dialog.exec() == QDialog::Accepted) Run([&] { editCommands_->SetComment(dialog.Comment()); });
}

void TMainForm::DoNotTranslateMenuClick() {
  if (state_.ReadOnly()) return;
  Run([&] { editCommands_->ToggleDoNotTranslate(); });
  // The flag changes how the grid has to look and what the menu's check mark shows, so both are
  // renewed.
  grid_->viewport()->update();
  TranslationMenuClick();
}

void TMainForm::MessageStringMenuClick() {
  if (state_.ReadOnly()) return;
  Run([&] { editCommands_->ToggleMessageString(); });
  TranslationMenuClick();
}

void TMainForm::AddRowMenuClick() {
  if (state_.ReadOnly()) return;
  Run([&] { editCommands_->AddRow(); });
  // The number of rows may have changed, so the widget is refreshed as a whole and not just
  // repainted. The insert, delete and exclude commands do the same.
  grid_->Refresh();
}

void TMainForm::InsertRowMenuClick() {
  if (state_.ReadOnly()) return;
  Run([&] { editCommands_->InsertRow(); });
  grid_->Refresh();
}

void TMainForm::DeleteRowMenuClick() {
  if (state_.ReadOnly()) return;
  Run([&] { editCommands_->DeleteRow(); });
  grid_->Refresh();
}

void TMainForm::ExcludeRowMenuClick() {
  if (state_.ReadOnly() || state_.Mode == pmGlossary) return;
  // The project's one exclude list is the update's.
  editState_.ExcludeStrings = scanning_->ExcludeStrings;
  Run([&] { editCommands_->ExcludeRow(); });
  // The list is handed to the command, then compared with the original. It is copied back, and the
  // project marked as modified, only when the command changed it; a cancelled or refused exclusion
  // leaves both alone.
  if (editState_.ExcludeStrings != scanning_->ExcludeStrings) {
    scanning_->ExcludeStrings = editState_.ExcludeStrings;
    SetModified();
  }
  grid_->Refresh();
}

// ---- Project menu

void TMainForm::CheckMenuClick() {
  editCommands_->ApplicationType = state_.ApplicationType;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Tells whether the wait cursor is still set. Override cursors are stacked, so it must be
  // restored exactly once: by the status callback if a message comes, otherwise after the run.
  bool cursor = true;
  // The questions and the failing cell's message come with the normal cursor.
  editCommands_->OnStatus = [this, &cursor](const std::string& text, int duration) {
    ShowTranslated(QString::fromStdString(text), duration);
    // A text with a duration is a message for the user and ends the wait cursor; one with duration
    // 0 leaves it on. A second message finds the flag false and restores nothing more.
    if (duration > 0 && cursor) {
      QApplication::restoreOverrideCursor();
      cursor = false;
    }
  };
  Run([&] { RunWithProgress([&] { editCommands_->Check(); }, true); });
  if (cursor) QApplication::restoreOverrideCursor();
  // The callback above holds a reference to the local cursor flag, so it must be replaced before
  // this method returns. This one does the same as the one set in CreateEditCommands.
  editCommands_->OnStatus = [this](const std::string& text, int duration) {
    ShowTranslated(QString::fromStdString(text), duration);
  };
  grid_->viewport()->update();
}

// ---- The mouse over the grid

void TMainForm::HideGridHint() {
  // The grid's scroll callback is connected before the hint window is created, so the pointer can
  // still be null here.
  if (gridHint_) gridHint_->hide();
}

// Chooses the status text and the hint by the part of the grid under the mouse: the language
// menu's tip over a column header, the comment at the right margin, the location text over a row
// header, and nothing elsewhere.
void TMainForm::GridMouseMove(const QPoint& point) {
  if (!state_.Opened) return;
  TVxDictionaryGrid& grid = grid_->Grid();
  const TDictionaryGridWidget::THit hit = grid_->HitTest(point);
  using K = TDictionaryGridWidget::THitKind;
  const bool onRow = hit.Row >= 0 && hit.Row < grid.RowCount();
  if (hit.Kind == K::ColumnHeader) {
    ShowMessage("Press the right mouse button to activate the Language menu", kHintDuration);
    return;
  }
  if (hit.Kind == K::RightMargin && onRow) {
    ShowMessage("", 0);
    const std::string& comment = grid.Table().RowInfo(hit.Row).Comment();
    if (comment.empty()) {
      HideGridHint();
      return;
    }
    gridHint_->SetText(QString::fromStdString(comment));
    // Places the hint against the right edge and directly below its row. In a viewport 800 wide, a
    // hint of width 200 starts at 800 - 200 - 10 = 590. The text is set before the width is read.
    const int x = grid_->viewport()->width() - gridHint_->width() - kHintRight;
    gridHint_->ShowAt(grid_->viewport(), QPoint(x, grid_->RowTop(hit.Row) + grid_->RowHeight(hit.Row)));
    return;
  }
  if (hit.Kind != K::RowHeader || !onRow) {
    ShowMessage("", 0);
    hintRow_ = -1;
    HideGridHint();
    return;
  }
  // Location texts are shown only for a project, and only when the state has them switched on.
  if (!state_.ShowMapInfo || state_.Mode != pmProject) return;
  ShowMessage("Press the right mouse button to activate the Translate menu", kHintDuration);
  if (hit.Row == hintRow_ && gridHint_->isVisible()) return;
  HideGridHint();
  hintRow_ = hit.Row;
  // Built only once the mouse has come to a new row, or the hint was hidden, and not on every
  // small move along the same header.
  const std::string text =
      LocationText(grid.Table().RowInfo(hit.Row), grid.ContextFlags(), state_.ApplicationType, true);
  gridHint_->SetText(QString::fromStdString(text));
  gridHint_->ShowAt(grid_->viewport(),
                    QPoint(TVxDictionaryGrid::RowHeaderWidth, grid_->RowTop(hit.Row) + grid_->RowHeight(hit.Row)));
}

// Handles the presses that open a comment or a popup and returns true for them, so the grid
// doesn't see them. With false the press goes on to the grid for its usual selection and editing.
bool TMainForm::GridMousePress(QMouseEvent* event) {
  if (!state_.Opened) return false;
  TVxDictionaryGrid& grid = grid_->Grid();
  const TDictionaryGridWidget::THit hit = grid_->HitTest(event->position().toPoint());
  using K = TDictionaryGridWidget::THitKind;
  const bool onRow = hit.Row >= 0 && hit.Row < grid.RowCount();
  const bool left = event->button() == Qt::LeftButton, right = event->button() == Qt::RightButton;
  const QPoint global = event->globalPosition().toPoint();
  if (hit.Kind == K::RightMargin && onRow && (left || right)) {
    // CommentMenuClick works on the current row, so the clicked row is made current first. An open
    // edit is ended before the move, while its cell is still the current one.
    Run([&] {
      grid.EndEdit();
      grid.SetCurrentCell(0, hit.Row);
    });
    CommentMenuClick();
    return true;
  }
  if (!right) return false;
  if (hit.Kind == K::ColumnHeader && hit.Col >= 0) {
    languages_->Popup(hit.Col)->popup(global);
    return true;
  }
  if (hit.Kind == K::RowHeader && onRow) {
    Run([&] {
      grid.EndEdit();
      grid.SetCurrentCell(0, hit.Row);
    });
    HideGridHint();
    // Comes after SetCurrentCell, because the items shown and checked are those of the current
    // row.
    PrepareRowPopup();
    rowPopup_->popup(global);
    return true;
  }
  // The cell popup acts on the selection, so it opens only over a selected cell; a right press on
  // any other cell goes to the grid.
  if (hit.Kind == K::Cell && onRow && grid.IsSelected(hit.Col, hit.Row)) {
    // Asked afresh, so that the Paste items match what the clipboard holds as the popup opens.
    clipboardHasText_ = TClipboard().HasText();
    PrepareCellPopup();
    cellPopup_->popup(global);
    return true;
  }
  return false;
}

}  // namespace pd
