#pragma once
// The grid's undo records. They hold row and column indexes, not references: an action
// applies to whatever row stands at its index when it is undone.
#include <memory>
#include <vector>

#include "editor/StringTable.h"
#include "platform/Strings.h"

namespace pd {

class TAction {
 public:
  explicit TAction(int row) : Row(row) {}
  virtual ~TAction();
  TAction(const TAction&) = delete;
  TAction& operator=(const TAction&) = delete;

  int Row;
};

// The cell (Col, Row) held the text before the change. The text is kept in the table's
// own kind, so that an 8-bit cell comes back byte for byte.
class TChangeAction final : public TAction {
 public:
  TChangeAction(int col, int row, AnsiString text);
  TChangeAction(int col, int row, WideString text);

  int Col;
  bool Wide;
  AnsiString Text;      // when not Wide
  WideString WideText;  // when Wide
};

// An empty row was inserted at Row.
class TInsertAction final : public TAction {
 public:
  using TAction::TAction;
};

// The row at Row was deleted; Texts holds its cell texts in one row, native first.
class TDeleteAction final : public TAction {
 public:
  TDeleteAction(int row, std::unique_ptr<TStringTable> texts);
  ~TDeleteAction() override;

  std::unique_ptr<TStringTable> Texts;
};

// Cell changes made by one command on a block (cut, clear, paste): undone and redone as
// one step. Changes are kept in the order they were made.
class TGroupAction final : public TAction {
 public:
  TGroupAction() : TAction(-1) {}
  ~TGroupAction() override;
  std::vector<std::unique_ptr<TChangeAction>> Changes;
};

}  // namespace pd
