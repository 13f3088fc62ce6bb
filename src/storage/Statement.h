#pragma once
// One statement on a connection. Values always travel as bound parameters ("?").
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "storage/Environment.h"

namespace pd {

class TVxConnection;

// A parameter or cell value: null, a number or UTF-8 text. A text view saves copying many
// rows; its owner keeps the text until the statement has run.
using TVxValue = std::variant<std::monostate, long long, std::string, std::string_view>;

class TVxStatement {
 public:
  explicit TVxStatement(TVxConnection& connection);
  virtual ~TVxStatement();
  TVxStatement(const TVxStatement&) = delete;
  TVxStatement& operator=(const TVxStatement&) = delete;

  void ExecDirect(const std::string& text);
  void Prepare(const std::string& text);
  int ParamCount() const { return paramCount_; }
  // Binds the values to the prepared markers (as many as the statement has) and runs it.
  void Execute(const std::vector<TVxValue>& params = {});
  // The same, taking the values over instead of copying them.
  void Execute(std::vector<TVxValue>&& params);
  void Close();
  SQLHSTMT Handle() const { return handle_; }

 protected:
  virtual void Executed() {}
  TVxConnection& connection_;
  SQLHSTMT handle_ = SQL_NULL_HSTMT;

 private:
  void Bind(std::vector<TVxValue> params);
  int paramCount_ = 0;
  std::vector<TVxValue> bound_;
  std::vector<SQLLEN> lengths_;
};

}  // namespace pd
