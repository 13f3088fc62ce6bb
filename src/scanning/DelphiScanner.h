#pragma once
// Pascal literals and comments: 'it''s', #13, #$0D, #&15 and #%1101 character codes joined
// with quoted pieces, "+" joins that may continue on the next line (the "+" ending a line or
// starting the next), and the comment forms { }, (* *) and //. Compiler directives are
// brace comments.
#include "scanning/CustomScanner.h"

namespace pd {

class TDelphiScanner : public TCustomScanner {
 protected:
  bool SkipCode() override;
  // EConvertError for a "#" or "#$" without a digit of its base.
  void ReadString(AnsiString& s) override;
  void CollectString() override;
  bool SkipComment() override;

  // A quote, or a "#" that starts a character code: #13, #$0D, #&15 (octal), #%1101
  // (binary). Any other "#" is code (assembler, preprocessor lines, a "#!" first line).
  bool AtLiteral() const { return RestStartsWith('\'') || StartsCharCode(Rest()); }
  static bool StartsCharCode(std::string_view text);

 private:
  // SkipCode at a "#": stops there before a character code, else goes on after it.
  bool SkipAtNumberSign(std::size_t at);
  // Whether the next line starts with "+" and a literal: the expression goes on there.
  bool NextLineContinues();
};

}  // namespace pd
