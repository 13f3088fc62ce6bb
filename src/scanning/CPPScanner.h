#pragma once
// C and C++ literals and comments: escapes (octal, \x, \u, \U), encoding prefixes, raw
// strings read whole across lines, adjacent literals joined (also over line ends),
// character literals and digit separators passed over, #include names left out.
#include <string_view>

#include "scanning/CustomScanner.h"

namespace pd {

class TCPPScanner : public TCustomScanner {
 public:
  int StringCodePage() const override;

 protected:
  bool SkipCode() override;
  void ReadString(AnsiString& s) override;
  void CollectString() override;
  bool SkipComment() override;
  bool CallMayFollow(char c) const override { return !IsIdentifierChar(c); }

  static bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
  }
  // The length of the encoding prefix when text starts a literal, else -1.
  virtual int LiteralAt(std::string_view text) const;
  virtual bool CLanguage() const { return true; }   // raw strings, splices, #include
  virtual bool DoubledQuotes() const { return false; }  // "" inside a literal is one quote
  // Reads the escape whose character (after the backslash) is text[at]; returns the index
  // after it.
  virtual std::size_t ReadEscape(std::string_view text, std::size_t at, AnsiString& s);
  // Another piece follows that joins the string read so far.
  virtual bool NextPiece();
  // Reads the body of a quoted literal (the opening quote removed).
  void ReadQuoted(AnsiString& s);

  // An escaped character: in the file's code page when it has one for it; otherwise the
  // string becomes UTF-8 from here on.
  void AppendChar(AnsiString& s, char32_t c);
  void AppendBytes(AnsiString& s, std::string_view bytes);
  bool AtLiteral() const { return LiteralAt(Rest()) >= 0; }
  // Blanks and comments, also blanks after a comment.
  void SkipBlanksAndComments();
  // Restarts the code page of the string being collected.
  void StartString() { utf8_ = false; }

 private:
  bool ReadRaw(AnsiString& s);

  bool utf8_ = false;
};

}  // namespace pd
