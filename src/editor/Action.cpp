/*
 * Fills the undo records: the string type passed to TChangeAction picks the constructor, which
 * sets Wide and so tells which of the two text fields counts.
 */
#include "editor/Action.h"

namespace pd {

TAction::~TAction() = default;

TChangeAction::TChangeAction(int col, int row, AnsiString text)
    : TAction(row), Col(col), Wide(false), Text(std::move(text)) {}

TChangeAction::TChangeAction(int col, int row, WideString text)
    : TAction(row), Col(col), Wide(true), WideText(std::move(text)) {}

TDeleteAction::TDeleteAction(int row, std::unique_ptr<TStringTable> texts) : TAction(row), Texts(std::move(texts)) {}

TDeleteAction::~TDeleteAction() = default;

TGroupAction::~TGroupAction() = default;

}  // namespace pd
