#pragma once
// The rows a statement returns. A fetched row's cells are read whole at Fetch, so that
// they can be asked for in any order.
#include <string>
#include <vector>

#include "storage/Statement.h"

namespace pd {

struct TVxColumn {
  int Index = 0;
  std::string Name;
  int Type = 0;
  std::size_t Size = 0;
  int Decimals = 0;
  bool Nullable = false;
  bool IsNull = false;  // the value last fetched
};

class TVxResultSet : public TVxStatement {
 public:
  using TVxStatement::TVxStatement;
  // Rows come in blocks through bound buffers, one call per block instead of one per
  // cell. Only for data sources that hold no value longer than its declared size: a
  // longer one would not fit its buffer (and fails the fetch rather than being cut).
  void SetBlockFetch(bool on) { blockFetch_ = on; }
  const std::vector<TVxColumn>& Columns() const { return columns_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // -1 when the result has no column of that name (compared ignoring case).
  int FindColumn(const std::string& name) const;
  // False at the end of the data.
  bool Fetch();
  // Null and empty cells read as "" and 0.
  const std::string& AsText(int column) const;
  // Hands the cell over; it reads as "" until the next Fetch.
  std::string TakeText(int column) { return std::move(values_.at(column)); }
  long long AsInteger(int column) const;
  bool IsNull(int column) const { return columns_.at(column).IsNull; }

 protected:
  void Executed() override;

 private:
  bool FetchBlockRow();
  void BindBlock();
  std::vector<TVxColumn> columns_;
  std::vector<std::string> values_;
  bool blockFetch_ = false;
  bool bound_ = false;
  struct TBuffer {
    std::size_t Width = 0;
    std::vector<char> Data;
    std::vector<SQLLEN> Indicators;
  };
  std::vector<TBuffer> buffers_;
  SQLULEN fetched_ = 0;
  SQLULEN next_ = 0;
  bool ended_ = false;
};

}  // namespace pd
