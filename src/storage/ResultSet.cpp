/*
 * Turns the result of an executed statement into rows of text cells. Once the base class has run a
 * statement it calls Executed, which describes the columns and, with block fetching on, tries to
 * bind buffers for them. Fetch then loads one row into the cell texts and null flags, either from
 * the bound block or by asking the driver for each cell, and the accessors read those until the
 * next Fetch. Both ways request character data, so numbers are held as text as well.
 */
#include "storage/ResultSet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace pd {

void TVxResultSet::Executed() {
  const TVxOdbcCalls& c = OdbcCalls();
  SQLSMALLINT count = 0;
  TVxEnvironment::Check(c.NumResultCols(handle_, &count), SQL_HANDLE_STMT, handle_);
  columns_.clear();
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    SQLCHAR name[256];
    SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    TVxEnvironment::Check(
        c.DescribeCol(handle_, i, name, sizeof name, &nameLength, &type, &size, &decimals, &nullable),
        SQL_HANDLE_STMT, handle_);
    TVxColumn column;
    column.Index = i - 1;
    column.Name = reinterpret_cast<char*>(name);
    column.Type = type;
    column.Size = size;
    column.Decimals = decimals;
    column.Nullable = nullable == SQL_NULLABLE;
    columns_.push_back(std::move(column));
  }
  // One cell per column, empty until the first Fetch; a statement that returns no columns leaves
  // none.
  values_.assign(columns_.size(), std::string());
  bound_ = false;
  fetched_ = next_ = 0;
  ended_ = false;
  if (blockFetch_) BindBlock();
}

namespace {
constexpr SQLULEN kBlockRows = 256;
constexpr std::size_t kMaxBlockWidth = 4096;
}  // namespace

// Binds all columns or none: a column that is neither text nor integer, has no size or is too wide
// makes it return before any statement attribute is set, and Fetch then reads cell by cell. The
// driver keeps the addresses of the buffers and of fetched_, so these must stay in place while
// rows are fetched.
void TVxResultSet::BindBlock() {
  for (const TVxColumn& column : columns_) {
    const bool text = column.Type == SQL_VARCHAR || column.Type == SQL_CHAR || column.Type == SQL_WVARCHAR ||
                      column.Type == SQL_WCHAR;
    const bool number = column.Type == SQL_SMALLINT || column.Type == SQL_INTEGER || column.Type == SQL_BIGINT ||
                        column.Type == SQL_TINYINT;
    if (!(text || number) || column.Size == 0 || column.Size > kMaxBlockWidth) return;
  }
  const TVxOdbcCalls& c = OdbcCalls();
  buffers_.assign(columns_.size(), TBuffer());
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    TBuffer& b = buffers_[i];
    // Sizes count characters; a character takes up to four bytes, plus the final zero.
    b.Width = (columns_[i].Type == SQL_VARCHAR || columns_[i].Type == SQL_CHAR || columns_[i].Type == SQL_WVARCHAR ||
               columns_[i].Type == SQL_WCHAR)
                  ? columns_[i].Size * 4 + 1
                  : 32;
    // Row r of a column starts at r * Width. A VARCHAR(10) takes 41 bytes a row, 10496 for the
    // block.
    b.Data.assign(b.Width * kBlockRows, 0);
    b.Indicators.assign(kBlockRows, 0);
  }
  TVxEnvironment::Check(c.SetStmtAttr(handle_, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
                        SQL_HANDLE_STMT, handle_);
  TVxEnvironment::Check(c.SetStmtAttr(handle_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlockRows), 0),
                        SQL_HANDLE_STMT, handle_);
  TVxEnvironment::Check(c.SetStmtAttr(handle_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0), SQL_HANDLE_STMT, handle_);
  for (std::size_t i = 0; i < columns_.size(); ++i)
    TVxEnvironment::Check(c.BindCol(handle_, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, buffers_[i].Data.data(),
                                    static_cast<SQLLEN>(buffers_[i].Width), buffers_[i].Indicators.data()),
                          SQL_HANDLE_STMT, handle_);
  bound_ = true;
}

bool TVxResultSet::FetchBlockRow() {
  if (next_ >= fetched_) {
    if (ended_) return false;
    fetched_ = next_ = 0;
    SQLRETURN rc = OdbcCalls().Fetch(handle_);
    if (rc == SQL_NO_DATA) {
      ended_ = true;
      return false;
    }
    TVxEnvironment::Check(rc, SQL_HANDLE_STMT, handle_);
    // A short block is the last one: 300 rows come as 256 and 44 without a third call, while
    // exactly 256 rows need a second call that reports no data.
    if (fetched_ < kBlockRows) ended_ = true;
    if (fetched_ == 0) return false;
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const TBuffer& b = buffers_[i];
    const SQLLEN indicator = b.Indicators[next_];
    columns_[i].IsNull = indicator == SQL_NULL_DATA;
    if (columns_[i].IsNull) {
      values_[i].clear();
      continue;
    }
    // The indicator is the value's full length, so from Width upwards the text was cut to make
    // room for its zero; a negative one gives no length to copy.
    if (indicator < 0 || static_cast<std::size_t>(indicator) >= b.Width)
      throw EVxOdbcError("The value of " + columns_[i].Name + " is longer than its column");
    values_[i].assign(b.Data.data() + next_ * b.Width, static_cast<std::size_t>(indicator));
  }
  ++next_;
  return true;
}

// Of several columns with the same name the first is found.
int TVxResultSet::FindColumn(const std::string& name) const {
  for (const TVxColumn& column : columns_)
    if (strcasecmp(column.Name.c_str(), name.c_str()) == 0) return column.Index;
  return -1;
}

bool TVxResultSet::Fetch() {
  if (bound_) return FetchBlockRow();
  const TVxOdbcCalls& c = OdbcCalls();
  SQLRETURN rc = c.Fetch(handle_);
  if (rc == SQL_NO_DATA) return false;
  TVxEnvironment::Check(rc, SQL_HANDLE_STMT, handle_);
  char buffer[4096];
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    std::string& value = values_[i];
    value.clear();
    columns_[i].IsNull = false;
    // A driver may fill the whole buffer (strncpy pads it): it is as large as the column's
    // texts need, and a longer value comes in more pieces.
    const std::size_t size = columns_[i].Size;
    // 1023 is the largest size whose four bytes a character plus the zero, 4093, fit the buffer. A
    // size of 10 gives 64 rather than 41.
    const SQLLEN width = static_cast<SQLLEN>(size == 0 || size > 1023 ? sizeof buffer : std::max<std::size_t>(size * 4 + 1, 64));
    // Long values come in pieces, each ending in a terminating zero that is not data.
    for (;;) {
      SQLLEN indicator = 0;
      rc = c.GetData(handle_, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, buffer, width, &indicator);
      if (rc == SQL_NO_DATA) break;
      TVxEnvironment::Check(rc, SQL_HANDLE_STMT, handle_);
      if (indicator == SQL_NULL_DATA) {
        columns_[i].IsNull = true;
        break;
      }
      // The indicator tells what was left before this call: 10000 bytes at width 4096 report
      // 10000, 5905 and 1810, and the last is below the width and ends the loop.
      if (indicator == SQL_NO_TOTAL || indicator >= width) {
        // A driver may stop a piece short of a character it would cut: the zero ends it.
        value.append(buffer, strnlen(buffer, static_cast<std::size_t>(width) - 1));
        // With no total known, plain success instead of a truncation warning marks the final
        // piece.
        if (rc == SQL_SUCCESS) break;
        continue;
      }
      value.append(buffer, static_cast<std::size_t>(indicator));
      break;
    }
  }
  return true;
}

const std::string& TVxResultSet::AsText(int column) const { return values_.at(column); }

// Reads the leading number of the text, 0 if there is none; a column out of range throws
// std::out_of_range.
long long TVxResultSet::AsInteger(int column) const {
  const std::string& text = values_.at(column);
  return text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10);
}

}  // namespace pd
