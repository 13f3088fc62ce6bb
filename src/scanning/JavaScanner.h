#pragma once
// Java literals: Java's escapes (\uXXXX as the character, octal, \s), text blocks, and
// literals joined over "+". ScanForm reads a form class's initialisation method and
// reports each literal given to a setter of a component there.
#include <functional>
#include <string>
#include <vector>

#include "scanning/CPPScanner.h"

namespace pd {

class TJavaScanner;

using TJavaFormStringEvent = std::function<void(
    TJavaScanner& sender, const AnsiString& value, const std::string& fileName, const AnsiString& className,
    const AnsiString& propertyName, const AnsiString& formClass, const AnsiString& objectName)>;

struct TJavaComponent {
  AnsiString TypeName;
  AnsiString Name;
  bool operator==(const TJavaComponent&) const = default;
};

class TJavaScanner : public TCPPScanner {
 public:
  void SetOnFormString(TJavaFormStringEvent event) { onFormString_ = std::move(event); }
  // EVxInvalidParameter for an empty method name; EConvertError with file and line for a
  // malformed escape.
  void ScanForm(const AnsiString& initMethod);
  const std::vector<TJavaComponent>& Components() const { return components_; }

 protected:
  void ReadString(AnsiString& s) override;
  bool CLanguage() const override { return false; }
  int LiteralAt(std::string_view text) const override { return !text.empty() && text[0] == '"' ? 0 : -1; }
  std::size_t ReadEscape(std::string_view text, std::size_t at, AnsiString& s) override;
  bool NextPiece() override;

 private:
  void ReadTextBlock(AnsiString& s);
  void ScanFormLines(const AnsiString& initMethod);
  void ScanMethodBody(int depth);
  void Declare(std::string_view line);
  // Braces outside literals and comments of a line; inComment carries a block comment on.
  static int BraceDelta(std::string_view line, bool& inComment);

  TJavaFormStringEvent onFormString_;
  std::vector<TJavaComponent> components_;
  AnsiString formClass_;
};

}  // namespace pd
