/*
 * Runs the scanners of resource scripts, Visual Basic forms and Java forms for one TScanJob and
 * turns what they report into calls of the job's sink. For the form kinds a handler sits between
 * scanner and sink: it drops the program's own components, then either proposes targets (detect
 * mode) or passes on the strings whose property is a target. The sink is connected to it in scan
 * mode only, so detecting adds no form strings. A scan function that runs its own scanner stores
 * the line reached in the job, whether the scan ends normally or throws.
 */
#include "scanning/FormHandlers.h"

#include <algorithm>
#include <array>

#include "editor/ApplicationKinds.h"
#include "model/DetectProperties.h"
#include "model/TargetProperties.h"
#include "scanning/FormFile.h"
#include "scanning/JavaScanner.h"
#include "scanning/ResourceFile.h"
#include "scanning/ResourceScanner.h"
#include "scanning/ScanSink.h"
#include "scanning/VBScanner.h"

namespace pd {

namespace {

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return SameTextAscii(n, name); });
}

// Adds the property as an include target with an empty class name. Both checks come first, so that
// an excluded property or one already covered is not added; without a target list nothing happens.
void Detect(TVxTargetProperties* targets, const AnsiString& className, const AnsiString& propertyName) {
  if (!targets) return;
  if (!targets->IsExcluded(className, propertyName) && !targets->IsTarget(className, propertyName))
    targets->Add({std::string(), propertyName, vxtkInclude});
}

// A form string of the sink in the text's code page.
TFormStringEvent SinkEvent(TScanSink* sink, const TCustomScanner& scanner) {
  // The event holds the scanner by reference and may only be called while that scanner lives. The
  // code page is asked for at each string and not when the event is made, since at that time no
  // file has been opened yet.
  return [sink, &scanner](const AnsiString& value, const std::string& fileName, const AnsiString& className,
                          const AnsiString& propertyName, const AnsiString& root, const AnsiString& component) {
    sink->SetTextCodePage(scanner.StringCodePage());
    sink->AddFormString(value, fileName, className, propertyName, root, component);
  };
}

}  // namespace

bool TVBFormStringHandler::IsOwnComponent(std::string_view className, std::string_view propertyName) {
  static constexpr std::array<std::string_view, 4> kClasses{"TVxBinaryDictionary", "TVxEmbeddedDictionary",
                                                            "TVxEmbeddedBinaryDictionary", "TVxTranslator"};
  static constexpr std::array<std::string_view, 4> kProperties{"TargetsData", "Languages", "Locales", "Translations"};
  // Either match is enough, so a property called Languages is dropped whatever the class of its
  // component.
  return Among(kClasses, className) || Among(kProperties, propertyName);
}

void TVBFormStringHandler::HandleFormString(const AnsiString& value, const std::string& fileName,
                                            const AnsiString& controlClass, const AnsiString& propertyName,
                                            const AnsiString& formName, const AnsiString& controlName) {
  // Comes before the mode is looked at, so the program's own components neither become targets nor
  // reach the sink.
  if (IsOwnComponent(controlClass, propertyName)) return;
  if (mode_ == fmDetect) {
    if (noDetect_ && noDetect_->Contains(propertyName)) return;
    // The value plays no part here, so a property that is empty in this form is still proposed.
    Detect(targets_, controlClass, propertyName);
    return;
  }
  // Without a target list every property passes.
  if (targets_ && !targets_->IsTarget(controlClass, propertyName)) return;
  if (!value.empty() && onString_) onString_(value, fileName, controlClass, propertyName, formName, controlName);
}

bool TJavaFormStringHandler::IsOwnComponent(std::string_view className, std::string_view propertyName) {
  static constexpr std::array<std::string_view, 8> kClasses{
      "BinaryDictionary", "TextDictionary", "ResourceDictionary", "DatabaseDictionary",
      "ServerDictionary", "UserDictionary", "TestDictionary",     "Translator"};
  std::string_view name = className;
  // The longer prefix is tested first because the shorter one matches it too: taking off 11
  // characters would leave wfc.Translator, which is not in the list. The prefixes are compared
  // with case, the rest of the name without.
  if (name.substr(0, 15) == "glottaform.wfc.")
    name.remove_prefix(15);
  else if (name.substr(0, 11) == "glottaform.")
    name.remove_prefix(11);
  return Among(kClasses, name) || SameTextAscii(propertyName, "Name");
}

void TJavaFormStringHandler::HandleFormString(const AnsiString& value, const std::string& fileName,
                                              const AnsiString& className, const AnsiString& propertyName,
                                              const AnsiString& formClass, const AnsiString& objectName) {
  if (IsOwnComponent(className, propertyName)) return;
  if (mode_ == fmDetect) {
    // There is no separate list of properties to leave undetected for Java forms; only the target
    // list can hold one back.
    Detect(targets_, className, propertyName);
    return;
  }
  if (targets_ && !targets_->IsTarget(className, propertyName)) return;
  if (!value.empty() && onString_) onString_(value, fileName, className, propertyName, formClass, objectName);
}

void ScanResourceScript(TScanJob& job) {
  TResourceScanner scanner;
  // An entry of another type, or none at all, leaves the scanner's own defaults for these
  // switches.
  if (const auto* entry = dynamic_cast<const TResourceFile*>(job.Entry)) {
    scanner.StringTable = entry->StringTable;
    scanner.Dialog = entry->Dialog;
    scanner.Menu = entry->Menu;
    scanner.Accelerators = entry->Accelerators;
    scanner.SeparateStrings = entry->SeparateStrings;
  }
  TScanSink* sink = job.Sink;
  TSinkCodePage codePage(sink);
  scanner.SetOnResourceString([sink, &codePage](TResourceScanner& sender, const AnsiString& text, int kind,
                                                const AnsiString& name, const std::string& fileName) {
    // The test stands inside the event, so a job without a sink still has its script read and gets
    // its line number and errors.
    if (!sink) return;
    codePage.Set(sender.StringCodePage());
    sink->AddResourceString(text, kind, name, fileName);
  });
  try {
    scanner.SetFileName(job.FileName);
    scanner.Open();
    scanner.Scan();
  } catch (...) {
    // The scanner is destroyed when the exception leaves this function, so its line is saved
    // first.
    job.LineNumber = scanner.LineNumber();
    throw;
  }
  job.LineNumber = scanner.LineNumber();
}

void ScanVisualBasicForm(TScanJob& job) {
  TVBFormStringHandler handler(job.FormMode, job.Targets, job.NoDetect);
  TVBScanner scanner;
  TSinkCodePage codePage(job.Sink);
  // Without a sink or in detect mode the handler gets no event; detection works through
  // job.Targets alone.
  if (job.Sink && job.FormMode == fmScan) handler.SetOnFormString(SinkEvent(job.Sink, scanner));
  scanner.SetOnFormString([&handler](TVBScanner&, const AnsiString& value, const std::string& fileName,
                                     const AnsiString& controlClass, const AnsiString& propertyName,
                                     const AnsiString& formName, const AnsiString& controlName) {
    handler.HandleFormString(value, fileName, controlClass, propertyName, formName, controlName);
  });
  try {
    scanner.SetFileName(job.FileName);
    scanner.Open();
    scanner.ScanForm();
  } catch (...) {
    job.LineNumber = scanner.LineNumber();
    throw;
  }
  job.LineNumber = scanner.LineNumber();
}

void ScanJavaForm(TScanJob& job) {
  const std::string& name = job.FileName;
  // The size must exceed 5, so a file called just .java is not taken for a source. The ending is
  // compared without regard to case.
  const bool source = name.size() > 5 && SameTextAscii(std::string_view(name).substr(name.size() - 5), ".java");
  if (!source) {
    // The job goes on unchanged, form mode and targets included.
    RunScanner(skJavaSerializedForm, job);
    return;
  }
  // The function named in the entry takes precedence; the application type is asked only when that
  // name is empty.
  std::string initMethod;
  if (const auto* entry = dynamic_cast<const TFormFile*>(job.Entry)) initMethod = entry->InitializationFunction;
  if (initMethod.empty()) initMethod = ApplicationKindOf(job.ApplicationType).InitMethod;
  TJavaFormStringHandler handler(job.FormMode, job.Targets);
  TJavaScanner scanner;
  TSinkCodePage codePage(job.Sink);
  if (job.Sink && job.FormMode == fmScan) handler.SetOnFormString(SinkEvent(job.Sink, scanner));
  scanner.SetOnFormString([&handler](TJavaScanner&, const AnsiString& value, const std::string& fileName,
                                     const AnsiString& className, const AnsiString& propertyName,
                                     const AnsiString& formClass, const AnsiString& objectName) {
    handler.HandleFormString(value, fileName, className, propertyName, formClass, objectName);
  });
  try {
    scanner.SetFileName(job.FileName);
    scanner.Open();
    scanner.ScanForm(initMethod);
  } catch (...) {
    job.LineNumber = scanner.LineNumber();
    throw;
  }
  job.LineNumber = scanner.LineNumber();
}

// emplace keeps a function that the table already has for a kind, so the first registration wins.
void RegisterFormAndScriptScanners(std::map<int, TScanFunction>& table) {
  table.emplace(skResourceScript, ScanResourceScript);
  table.emplace(skVisualBasicForm, ScanVisualBasicForm);
  table.emplace(skJavaForm, ScanJavaForm);
}

}  // namespace pd
