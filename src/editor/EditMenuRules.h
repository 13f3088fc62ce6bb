#pragma once
// The enable, check and visibility rules of the Edit and Translation menus and of the
// grid's row and cell popup menus, as functions of the document and the grid.
#include "editor/ProjectState.h"

namespace pd {

// What the rules look at.
struct TEditContext {
  TProjectMode Mode = pmProject;
  bool HasCurrentCell = false;
  int Col = 0;
  bool CanUndo = false, CanRedo = false;
  bool TableSorted = true;
  bool ClipboardHasText = false;
  bool FindAgainEnabled = false;
  bool RowDoNotTranslate = false, RowMessageString = false;  // flags of the current row
  bool ReadOnly() const { return IsReadOnlyMode(Mode); }
  bool Glossary() const { return Mode == pmGlossary; }
};

struct TEditMenuRules {
  bool Undo = false, Redo = false, EditCell = false, Cut = false, Copy = true, Paste = false, PasteNative = false;
  bool Find = true, FindAgain = false, Sort = false, NextUntranslated = true, NextIncomplete = true;
};
TEditMenuRules EditMenuRules(const TEditContext& c);

struct TTranslationMenuRules {
  bool Comment = false, DoNotTranslate = false, MessageString = false;
  bool DoNotTranslateChecked = false, MessageStringChecked = false;
  bool AddRow = false, InsertRow = false, DeleteRow = false, ExcludeRow = false, AddToGlossary = false;
};
TTranslationMenuRules TranslationMenuRules(const TEditContext& c);

// Which items a popup shows.
struct TRowPopupRules {
  bool Comment = false, DoNotTranslate = false, MessageString = false;
  bool DoNotTranslateChecked = false, MessageStringChecked = false;
  bool AddRow = false, InsertRow = false, DeleteRow = false, ExcludeRow = false, AddToGlossary = false;
  bool Separator1 = false, Separator2 = false;
};
TRowPopupRules RowPopupRules(const TEditContext& c);

struct TCellPopupRules {
  bool Cut = false, Copy = true, Paste = false, PasteNative = false, EditCell = false, Separator = false;
};
TCellPopupRules CellPopupRules(const TEditContext& c);

}  // namespace pd
