/*
 * Turns one TEditContext into the flags of two menus and two popups. Each function starts from the
 * defaults of its result struct, sets what depends on the context and keeps no state between
 * calls.
 */
#include "editor/EditMenuRules.h"

namespace pd {

TEditMenuRules EditMenuRules(const TEditContext& c) {
  TEditMenuRules r;
  const bool writable = !c.ReadOnly();
  r.Undo = writable && c.CanUndo;
  r.Redo = writable && c.CanRedo;
  r.EditCell = writable;
  // Column 0 is closed to cutting and pasting, while EditCell above needs only a writable
  // document.
  r.Cut = r.PasteNative = writable && c.Col > 0;
  r.Paste = r.Cut && c.ClipboardHasText;
  r.Sort = writable && !c.TableSorted;
  r.FindAgain = c.FindAgainEnabled;
  return r;
}

TTranslationMenuRules TranslationMenuRules(const TEditContext& c) {
  TTranslationMenuRules r;
  const bool writable = !c.ReadOnly();
  r.Comment = r.DoNotTranslate = r.MessageString = writable && !c.Glossary();
  r.DoNotTranslateChecked = !c.Glossary() && c.RowDoNotTranslate;
  r.MessageStringChecked = !c.Glossary() && c.RowMessageString;
  r.AddRow = r.InsertRow = r.DeleteRow = writable;
  r.ExcludeRow = writable && !c.Glossary();
  r.AddToGlossary = !c.Glossary();
  return r;
}

TRowPopupRules RowPopupRules(const TEditContext& c) {
  TRowPopupRules r;
  const bool writable = !c.ReadOnly();
  const bool project = c.Mode == pmProject;
  r.Comment = r.DoNotTranslate = writable && project;
  r.DoNotTranslateChecked = project && c.RowDoNotTranslate;
  r.MessageString = writable && !c.Glossary();
  r.MessageStringChecked = !c.Glossary() && c.RowMessageString;
  r.AddRow = writable;
  r.InsertRow = r.DeleteRow = writable && c.HasCurrentCell;
  r.ExcludeRow = writable && project && c.HasCurrentCell;
  r.AddToGlossary = !c.Glossary();
  const bool rowItems = r.AddRow || r.InsertRow || r.DeleteRow || r.ExcludeRow;
  // Each separator needs items on both sides. A writable glossary shows AddRow but neither Comment
  // nor AddToGlossary, so both separators stay off.
  r.Separator1 = (r.Comment || r.DoNotTranslate) && rowItems;
  r.Separator2 = rowItems && r.AddToGlossary;
  return r;
}

TCellPopupRules CellPopupRules(const TEditContext& c) {
  TCellPopupRules r;
  const bool writable = !c.ReadOnly() && c.Col > 0;
  r.Cut = r.PasteNative = r.EditCell = writable;
  r.Paste = writable && c.ClipboardHasText;
  // Copy keeps its default of true, so the separator follows EditCell alone.
  r.Separator = (r.Cut || r.Copy || r.Paste || r.PasteNative) && r.EditCell;
  return r;
}

}  // namespace pd
