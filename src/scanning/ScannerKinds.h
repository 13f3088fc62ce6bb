#pragma once
// The one table through which the update reaches the scanner of a file: kind -> scan
// function. Each scanner kind registers itself here; a kind without a scanner makes its
// files fail one by one (logged as errors), and the update goes on.
//
//   RegisterScanner(skDelphiForm, [](TScanJob& job) { ... });
//
// Registration replaces an earlier function of the same kind. The built-in kinds are in
// the table before the first FindScanner returns.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pd {

class TScanFile;
class TScanSink;
class TVxTargetProperties;
class TVxDetectProperties;
struct TVclClassLists;

enum TScannerKind : int {
  // The source file types, by their value.
  skCustom = 0,
  skHtml = 1,
  skDelphi = 2,
  skCpp = 3,
  skJava = 4,
  skVisualBasic = 5,
  skResourceBundle = 6,
  // 16 + the application type's form kind.
  skDelphiForm = 17,  // text and binary forms
  skVisualBasicForm = 18,
  skJavaForm = 19,
  skResourceScript = 32,
  // The Java form kind's files that are not sources: serialized forms.
  skJavaSerializedForm = 33,
};

inline TScannerKind SourceScannerKind(int sourceFileType) { return static_cast<TScannerKind>(sourceFileType); }
inline TScannerKind FormScannerKind(int formKind) { return static_cast<TScannerKind>(16 + formKind); }

enum TFormMode : std::uint8_t { fmScan = 0, fmDetect = 1 };

// One file to scan and what its scanner needs.
struct TScanJob {
  const TScanFile* Entry = nullptr;  // of the kind's class (TSourceFile, TFormFile, TResourceFile)
  std::string FileName;
  TScanSink* Sink = nullptr;
  int ApplicationType = 1;
  TFormMode FormMode = fmScan;
  // The form entry's targets; detect mode appends the properties it finds.
  TVxTargetProperties* Targets = nullptr;
  const TVxDetectProperties* NoDetect = nullptr;  // the application type's "No Detect" list
  const TVclClassLists* ClassLists = nullptr;     // none: the initial lists
  // Set by the scan function to the scanner's line, so that a failure can name it.
  int LineNumber = 0;
  // Parts of the file passed over that the log should mention (translated texts); the file
  // still counts as scanned.
  std::vector<std::string> Notes;
};

// Raises on a failure in the file; the update logs it and goes on with the next file.
using TScanFunction = std::function<void(TScanJob& job)>;

void RegisterScanner(TScannerKind kind, TScanFunction scan);
// Null when no scanner of the kind is registered.
const TScanFunction* FindScanner(TScannerKind kind);
// Runs the kind's scanner; EVxNotImplemented "No scanner for <what> files" without one.
void RunScanner(TScannerKind kind, TScanJob& job);

// A readable name of the kind for messages ("Delphi form", "C/C++ file", ...).
std::string ScannerKindName(TScannerKind kind);

}  // namespace pd
