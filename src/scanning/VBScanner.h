#pragma once
// Visual Basic: "" doubled quotes, Chr(n) and Chr$(n) character codes joined over "+",
// ' and Rem comments, lines continued with " _". ScanForm walks the Begin ... End blocks
// of a text form and reports each quoted property value with its control.
#include <functional>
#include <string>

#include "scanning/CustomScanner.h"

namespace pd {

class TVBScanner;

using TVBFormStringEvent = std::function<void(
    TVBScanner& sender, const AnsiString& value, const std::string& fileName, const AnsiString& controlClass,
    const AnsiString& propertyName, const AnsiString& formName, const AnsiString& controlName)>;

class TVBScanner : public TCustomScanner {
 public:
  void Scan() override;
  // EVxUnknownFormat for a form that is not text (an older version's binary form).
  void ScanForm();
  void SetOnFormString(TVBFormStringEvent event) { onFormString_ = std::move(event); }

  const AnsiString& FormName() const { return formName_; }
  const AnsiString& ControlName() const { return controlName_; }
  const AnsiString& ControlClass() const { return controlClass_; }
  const AnsiString& PropertyGroup() const { return propertyGroup_; }

 protected:
  void NextLine(AnsiString& line) override;
  bool SkipCode() override;
  void ReadString(AnsiString& s) override;
  void CollectString() override;
  bool SkipComment() override;
  bool CallMayFollow(char c) const override;

 private:
  // Length of Chr(n) or Chr$(n) at rest[i] when a character code stands there, else 0.
  std::size_t ChrAt(std::string_view rest, std::size_t i) const;
  bool AtLiteral() const;
  bool AtLineStart(std::size_t i) const;
  void ScanFormLines();
  void PropertyLine();

  TVBFormStringEvent onFormString_;
  AnsiString formName_, controlName_, controlClass_, propertyGroup_;
};

}  // namespace pd
