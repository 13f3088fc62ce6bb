#pragma once
// Pascal literals and comments: 'it''s', #13 and #$0D character codes joined with quoted
// pieces, "+" joins that may continue on the next line, and the comment forms { }, (* *)
// and //. Compiler directives are brace comments.
#include "scanning/CustomScanner.h"

namespace pd {

class TDelphiScanner : public TCustomScanner {
 protected:
  bool SkipCode() override;
  // EConvertError for a "#" or "#$" without a digit of its base.
  void ReadString(AnsiString& s) override;
  void CollectString() override;
  bool SkipComment() override;

 private:
  bool AtLiteral() const { return RestStartsWith('\'') || RestStartsWith('#'); }
};

}  // namespace pd
