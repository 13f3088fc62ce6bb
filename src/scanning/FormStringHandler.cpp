/*
 * Reads a Delphi form, text or binary, and decides what happens to each string property found in
 * it. ScanDelphiForm builds a handler from the job and gives its event to ReadDelphiForm, which
 * picks the reader; the reader calls back into HandleFormString, and accepted text goes on to the
 * sink. Component classes go straight to the sink without passing the handler's filters. In detect
 * mode neither path to the sink is connected, and what was found ends up in the job's targets.
 */
#include "scanning/FormStringHandler.h"

#include <algorithm>
#include <array>

#include "model/DetectProperties.h"
#include "model/TargetProperties.h"
#include "model/Translate.h"
#include "platform/Error.h"
#include "scanning/DFMScanner.h"
#include "scanning/ScanSink.h"

namespace pd {

namespace {

constexpr std::array<std::string_view, 14> kOwnComponents{
    "TVxBinaryDictionary", "TVxTextDictionary",     "TVxServerDictionary",         "TVxUserDictionary",
    "TVxTestDictionary",   "TVxDBDictionary",       "TVxODBCDictionary",           "TVxFileDictionary",
    "TVxEmbeddedDictionary", "TVxEmbeddedBinaryDictionary", "TVxUnicodeDictionary", "TVxTranslator",
    "TVxExtendedTranslator", "TVxTeeChartTranslator"};

// The misspelt picture dialog is the name those forms carry.
constexpr std::array<std::string_view, 11> kOwnDialogs{
    "TVxOpenDialog",  "TVxSaveDialog",         "TVxOpenPictureDialog", "TVxSavePicrureDialog",
    "TVxFontDialog",  "TVxColorDialog",        "TVxPrintDialog",       "TVxPrinterSetupDialog",
    "TVxPageSetupDialog", "TVxFindDialog",     "TVxReplaceDialog"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return SameTextAscii(n, name); });
}

}  // namespace

TFormStringHandler::TFormStringHandler(TFormMode mode, TVxTargetProperties* targets,
                                       const TVxDetectProperties* noDetect)
    : mode_(mode), targets_(targets), noDetect_(noDetect) {}

bool TFormStringHandler::IsOwnComponent(std::string_view className, std::string_view propertyName) {
  if (Among(kOwnComponents, className)) return true;
  // Of the dialogs only DictionaryName is held back; their other properties return false here and
  // can become targets.
  return SameTextAscii(propertyName, "DictionaryName") && Among(kOwnDialogs, className);
}

AnsiString TFormStringHandler::AdjustValue(std::string_view className, std::string_view propertyName,
                                           const AnsiString& value) {
  // Class and property names are compared with case here, unlike in IsOwnComponent.
  if ((className == "TwwDBGrid" || className == "TwwLookupDialog") && propertyName == "Selected.Strings") {
    // Field name, width, title.
    const std::size_t first = value.find('\t');
    // A value with fewer than two tabs has no title. The empty result makes HandleFormString drop
    // it.
    if (first == AnsiString::npos) return {};
    const std::size_t second = value.find('\t', first + 1);
    if (second == AnsiString::npos) return {};
    // For NAME, 20, Customer and F separated by tabs, second is 7 and the third tab is at 16, so
    // the length is 16 - 7 - 1 = 8, which is Customer. Without a third tab find returns npos, the
    // length becomes huge and substr stops at the end of the value.
    return value.substr(second + 1, value.find('\t', second + 1) - second - 1);
  }
  // Takes what stands before the equals sign. A value without one is kept whole, since substr
  // reads npos as everything.
  if ((className == "TfcColorList" || className == "TfcColorCombo") && propertyName == "CustomColors.Strings")
    return value.substr(0, value.find('='));
  return value;
}

void TFormStringHandler::HandleFormString(const AnsiString& value, const std::string& fileName,
                                          const AnsiString& className, const AnsiString& propertyName,
                                          const AnsiString& rootClass, const AnsiString& componentName) {
  if (IsOwnComponent(className, propertyName)) return;
  if (mode_ == fmDetect) {
    // Detection needs a list to add to and does nothing without one.
    if (!targets_ || (noDetect_ && noDetect_->Contains(propertyName))) return;
    // A property met in several components or forms is not added again once the list covers it.
    if (!targets_->IsExcluded(className, propertyName) && !targets_->IsTarget(className, propertyName))
      targets_->Add({std::string(), propertyName, vxtkInclude});
    return;
  }
  if (targets_ && !targets_->IsTarget(className, propertyName)) return;
  // The value is cut down before the test for emptiness, since a grid column without a title
  // leaves nothing to pass on.
  const AnsiString text = AdjustValue(className, propertyName, value);
  if (!text.empty() && onString_) onString_(text, fileName, className, propertyName, rootClass, componentName);
}

TFormStringEvent TFormStringHandler::Event() {
  return [this](const AnsiString& value, const std::string& fileName, const AnsiString& className,
                const AnsiString& propertyName, const AnsiString& rootClass, const AnsiString& componentName) {
    HandleFormString(value, fileName, className, propertyName, rootClass, componentName);
  };
}

void ReadDelphiForm(const std::string& fileName, const TFormStringEvent& onString,
                    const TFormComponentEvent& onComponent, const TVclClassLists* lists, int* lineNumber,
                    const TFormSkippedEvent& onSkipped) {
  // The binary reader reports no line, so *lineNumber keeps the value the caller gave it.
  if (!IsTextForm(fileName)) {
    TDFMReader reader(fileName);
    reader.SetOnFormString(onString);
    reader.SetOnComponent(onComponent);
    reader.SetClassLists(lists);
    reader.SetOnSkipped(onSkipped);
    reader.ReadForm();
    return;
  }
  TDFMScanner scanner(fileName);
  scanner.SetOnFormString(onString);
  scanner.SetOnComponent(onComponent);
  scanner.SetClassLists(lists);
  scanner.SetOnSkipped(onSkipped);
  try {
    scanner.ScanForm();
  } catch (...) {
    // The line where scanning stopped is handed over before the exception goes on, because the
    // scanner is destroyed on the way out.
    if (lineNumber) *lineNumber = scanner.LineNumber();
    throw;
  }
  if (lineNumber) *lineNumber = scanner.LineNumber();
}

void ScanDelphiForm(TScanJob& job) {
  TFormStringHandler handler(job.FormMode, job.Targets, job.NoDetect);
  TScanSink* sink = job.Sink;
  // Stays empty in detect mode or without a sink, so component classes then select nothing.
  TFormComponentEvent onComponent;
  if (sink && job.FormMode == fmScan) {
    handler.SetOnFormString([sink](const AnsiString& value, const std::string& fileName, const AnsiString& className,
                                   const AnsiString& propertyName, const AnsiString& rootClass,
                                   const AnsiString& componentName) {
      sink->AddFormString(value, fileName, className, propertyName, rootClass, componentName);
    });
    onComponent = [sink](const AnsiString& className, const AnsiString&) { sink->SelectForComponent(className); };
  }
  // The job is held by reference, as the event is needed only during the call below. Unlike the
  // sink's events it is connected in both modes, so detection leaves notes too.
  const TFormSkippedEvent onSkipped = [&job](const AnsiString& componentName, const AnsiString& propertyName) {
    job.Notes.push_back(
        FormatText("Skipped %s.%s: data in an unknown layout", {componentName, propertyName}));
  };
  ReadDelphiForm(job.FileName, handler.Event(), onComponent, job.ClassLists, &job.LineNumber, onSkipped);
}

}  // namespace pd
