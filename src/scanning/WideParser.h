#pragma once
// The field parser over UTF-16 text; fields asked for in 8-bit form go through CodePage.
#include "platform/CodePage.h"
#include "scanning/StringParser.h"

namespace pd {

class TVxWideParser : public TVxBasicParser<WideString> {
 public:
  using TVxBasicParser<WideString>::TVxBasicParser;

  int CodePage() const { return codePage_; }
  void SetCodePage(int codePage) { codePage_ = codePage; }

  AnsiString ReadAnsiString() { return platform::CodePage::FromWide(ReadString(), codePage_); }
  char ReadAnsiFirstChar() {
    const AnsiString field = ReadAnsiString();
    return field.empty() ? '\0' : field[0];
  }

 private:
  int codePage_ = platform::CP_ACP;
};

}  // namespace pd
