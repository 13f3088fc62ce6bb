#pragma once
// The scan functions of C/C++, Java and Visual Basic sources, resource scripts, and Visual
// Basic and Java forms, with the form-string handlers of the two form kinds: what they
// drop, what they pass on to AddFormString, and in detect mode the targets they propose.
#include <map>
#include <string>
#include <string_view>

#include "scanning/DFMReader.h"
#include "scanning/ScannerKinds.h"

namespace pd {

class TVxTargetProperties;
class TVxDetectProperties;

// Visual Basic forms. noDetect (may be absent) is the "VB No Detect" list of detect mode.
class TVBFormStringHandler {
 public:
  TVBFormStringHandler(TFormMode mode, TVxTargetProperties* targets, const TVxDetectProperties* noDetect = nullptr)
      : mode_(mode), targets_(targets), noDetect_(noDetect) {}
  void SetOnFormString(TFormStringEvent event) { onString_ = std::move(event); }
  void HandleFormString(const AnsiString& value, const std::string& fileName, const AnsiString& controlClass,
                        const AnsiString& propertyName, const AnsiString& formName, const AnsiString& controlName);
  static bool IsOwnComponent(std::string_view className, std::string_view propertyName);

 private:
  TFormMode mode_;
  TVxTargetProperties* targets_;
  const TVxDetectProperties* noDetect_;
  TFormStringEvent onString_;
};

// Java forms, also those of serialized forms.
class TJavaFormStringHandler {
 public:
  TJavaFormStringHandler(TFormMode mode, TVxTargetProperties* targets) : mode_(mode), targets_(targets) {}
  void SetOnFormString(TFormStringEvent event) { onString_ = std::move(event); }
  void HandleFormString(const AnsiString& value, const std::string& fileName, const AnsiString& className,
                        const AnsiString& propertyName, const AnsiString& formClass, const AnsiString& objectName);
  static bool IsOwnComponent(std::string_view className, std::string_view propertyName);

 private:
  TFormMode mode_;
  TVxTargetProperties* targets_;
  TFormStringEvent onString_;
};

void ScanResourceScript(TScanJob& job);
void ScanVisualBasicForm(TScanJob& job);
// .java files through the class's initialisation function; other files (serialized
// forms) through the kind skJavaSerializedForm.
void ScanJavaForm(TScanJob& job);

// The kinds above, into the table of scanner kinds.
void RegisterFormAndScriptScanners(std::map<int, TScanFunction>& table);

}  // namespace pd
