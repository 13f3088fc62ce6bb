#pragma once
// Text form files: "object Name: TClass" opens a component, "end" closes it, every other
// line is a property whose value follows the Pascal literal rules. Lists "( )", binary
// data "{ }" and collections "< >" span lines. Reports the same strings with the same
// contexts as the binary reader, except that empty values are not reported.
#include <string>
#include <string_view>
#include <vector>

#include "scanning/DFMReader.h"
#include "scanning/DelphiScanner.h"

namespace pd {

class TDFMScanner : public TDelphiScanner {
 public:
  explicit TDFMScanner(std::string fileName);

  void SetOnFormString(TFormStringEvent event) { onString_ = std::move(event); }
  void SetOnComponent(TFormComponentEvent event) { onComponent_ = std::move(event); }
  void SetOnTargetsData(TFormTargetsEvent event) { onTargets_ = std::move(event); }
  // Without it undecodable view items are passed over silently.
  void SetOnSkipped(TFormSkippedEvent event) { onSkipped_ = std::move(event); }
  // Not owned; the initial lists when absent.
  void SetClassLists(const TVclClassLists* lists) { lists_ = lists; }

  // EInOutError when the file cannot be opened; EVxUnknownFormat "<name> is not a VCL
  // form file" when it does not start with an object header; damaged target properties
  // data or collections nested too deeply name the line ("line 12: ..."), the file being
  // named by whoever shows the message.
  void ScanForm();
  void Scan() override { ScanForm(); }

  const AnsiString& RootClass() const { return rootClass_; }

 protected:
  // Forms write characters beyond the code page as UTF-16 codes of any length (#1082):
  // those become the system code page's character; shorter codes stay bytes.
  void ReadString(AnsiString& s) override;

 private:
  struct Object {
    AnsiString name;
    AnsiString className;
  };

  // "object", "inherited" or "inline" and what follows; false for any other line.
  bool ReadHeader(std::string_view line, Object& object) const;
  void EnterObject(const Object& object, bool isRoot);
  void ReadProperty(std::string_view line, int depth);
  void ReadListLines();
  void ReadTargetsLines(bool oldForm);
  void ReadBinaryLines();
  void ReadCollectionLines(int depth);
  // The literal at the front of Rest, with its + joins.
  AnsiString CollectHere();
  void Report(const AnsiString& value);

  std::vector<Object> objects_;
  AnsiString rootClass_;
  AnsiString componentName_;
  AnsiString className_;
  AnsiString propertyName_;
  const TVclClassLists* lists_ = nullptr;
  TFormStringEvent onString_;
  TFormComponentEvent onComponent_;
  TFormTargetsEvent onTargets_;
  TFormSkippedEvent onSkipped_;
};

}  // namespace pd
