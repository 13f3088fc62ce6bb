#pragma once
// The scanner of a language known only by its string delimiter and comment markers. A
// literal has no escape: it runs to the next delimiter or the end of its line.
#include "scanning/CustomScanner.h"

namespace pd {

class TSourceScanner : public TCustomScanner {
 public:
  TSourceScanner(char quote, std::string lineComment, std::string blockStart, std::string blockEnd);

  char Quote() const { return quote_; }
  const std::string& LineComment() const { return lineComment_; }
  const std::string& BlockStart() const { return blockStart_; }
  const std::string& BlockEnd() const { return blockEnd_; }

 protected:
  bool SkipCode() override;
  void ReadString(AnsiString& s) override;
  bool SkipComment() override;

 private:
  char quote_;
  std::string lineComment_;
  std::string blockStart_;
  std::string blockEnd_;
};

}  // namespace pd
