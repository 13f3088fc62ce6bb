#pragma once
// Between the form readers and the dictionary: drops the properties of the program's own
// run-time components, keeps what the form file entry's target properties accept, takes
// the text out of the values of a few component packs and passes the rest on with the
// arguments of AddFormString. In detect mode it proposes the properties it meets as new
// targets instead.
#include <string>
#include <string_view>

#include "scanning/DFMReader.h"
#include "scanning/ScannerKinds.h"

namespace pd {

class TVxTargetProperties;
class TVxDetectProperties;

class TFormStringHandler {
 public:
  // targets is not owned; detect mode appends to it. Scan mode without targets accepts
  // every property. noDetect (not owned, may be absent) applies in detect mode only.
  TFormStringHandler(TFormMode mode, TVxTargetProperties* targets, const TVxDetectProperties* noDetect = nullptr);

  // Receives the accepted strings in scan mode: AddFormString.
  void SetOnFormString(TFormStringEvent event) { onString_ = std::move(event); }

  void HandleFormString(const AnsiString& value, const std::string& fileName, const AnsiString& className,
                        const AnsiString& propertyName, const AnsiString& rootClass,
                        const AnsiString& componentName);
  // HandleFormString as the readers' event; the handler must outlive the reader.
  TFormStringEvent Event();

  // The program's own dictionaries and translators, and the dictionary names of its
  // dialogs; names compared without regard to case.
  static bool IsOwnComponent(std::string_view className, std::string_view propertyName);
  // The part of the value that is text, for the grids and colour lists that keep more.
  static AnsiString AdjustValue(std::string_view className, std::string_view propertyName, const AnsiString& value);

 private:
  TFormMode mode_;
  TVxTargetProperties* targets_;
  const TVxDetectProperties* noDetect_;
  TFormStringEvent onString_;
};

// One Delphi form, text or binary by its first bytes, through the given events. lineNumber
// (may be absent) receives the text scanner's line as it goes; onSkipped (may be empty)
// hears of view items that could not be decoded.
void ReadDelphiForm(const std::string& fileName, const TFormStringEvent& onString,
                    const TFormComponentEvent& onComponent, const TVclClassLists* lists = nullptr,
                    int* lineNumber = nullptr, const TFormSkippedEvent& onSkipped = {});

// The scan function of Delphi form files: in scan mode accepted strings go to the sink's
// AddFormString and component classes to its SelectForComponent; in detect mode the
// job's targets grow. View items passed over are noted in the job.
void ScanDelphiForm(TScanJob& job);

}  // namespace pd
