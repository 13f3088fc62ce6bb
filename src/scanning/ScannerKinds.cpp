/*
 * Keeps one process-wide table from scanner kind to scan function and runs jobs through it. Access
 * from outside goes through Filled, which enters the built-in scanners once before handing the
 * table out, so a later RegisterScanner replaces a built-in. The language scanners share
 * RunLineScanner, which passes the source entry's settings to the scanner and its strings to the
 * sink.
 */
#include "scanning/ScannerKinds.h"

#include <map>
#include <mutex>

#include "model/Exceptions.h"
#include "model/Translate.h"
#include "scanning/CPPScanner.h"
#include "scanning/DelphiScanner.h"
#include "scanning/FormHandlers.h"
#include "scanning/JavaHtmlScanners.h"
#include "scanning/JavaScanner.h"
#include "scanning/VBScanner.h"
#include "scanning/FormStringHandler.h"
#include "scanning/ScanSink.h"
#include "scanning/SourceFile.h"
#include "scanning/SourceScanner.h"

namespace pd {

namespace {

// The settings every line scanner takes from a source entry.
void RunLineScanner(TCustomScanner& scanner, TScanJob& job) {
  // Entry must point to a TSourceFile; an entry of another class throws std::bad_cast.
  const auto& entry = dynamic_cast<const TSourceFile&>(*job.Entry);
  scanner.SetCaseSensitive(entry.IsCaseSensitive());
  // Functions and tags are handed over by address, so the entry has to stay alive and unchanged
  // during the scan.
  scanner.SetFunctions(&entry.Functions);
  scanner.SetTags(&entry.Tags);
  scanner.SetAllButTagged(entry.TagType == ttExcludeTagged);
  TScanSink* sink = job.Sink;
  TSinkCodePage codePage(sink);
  scanner.SetOnString([sink, &codePage](TCustomScanner& sender, const AnsiString& text, const std::string& fileName) {
    // Without a sink the file is still scanned and its strings are dropped.
    if (!sink) return;
    codePage.Set(sender.StringCodePage());
    sink->AddSourceString(text, fileName);
  });
  try {
    scanner.SetFileName(job.FileName);
    scanner.Open();
    scanner.Scan();
  } catch (...) {
    // The scanner is gone by the time the exception reaches the update, so its line is saved here
    // first.
    job.LineNumber = scanner.LineNumber();
    throw;
  }
  job.LineNumber = scanner.LineNumber();
}

std::map<int, TScanFunction>& Table() {
  static std::map<int, TScanFunction> table;
  return table;
}

// Writes to the table it is given. Calling RegisterScanner from here would enter Filled again
// inside its own call_once and deadlock.
void RegisterBuiltIns(std::map<int, TScanFunction>& table) {
  table.emplace(skDelphi, [](TScanJob& job) {
    TDelphiScanner scanner;
    RunLineScanner(scanner, job);
  });
  table.emplace(skDelphiForm, ScanDelphiForm);
  table.emplace(skCpp, [](TScanJob& job) {
    TCPPScanner scanner;
    RunLineScanner(scanner, job);
  });
  table.emplace(skJava, [](TScanJob& job) {
    TJavaScanner scanner;
    RunLineScanner(scanner, job);
  });
  table.emplace(skVisualBasic, [](TScanJob& job) {
    TVBScanner scanner;
    RunLineScanner(scanner, job);
  });
  RegisterFormAndScriptScanners(table);
  RegisterJavaAndHtmlScanners(table);
  table.emplace(skCustom, [](TScanJob& job) {
    const auto& entry = dynamic_cast<const TSourceFile&>(*job.Entry);
    TSourceScanner scanner(entry.StringChar, entry.LineComment, entry.StartComment, entry.EndComment);
    RunLineScanner(scanner, job);
  });
}

std::map<int, TScanFunction>& Filled() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterBuiltIns(Table()); });
  return Table();
}

}  // namespace

void RegisterScanner(TScannerKind kind, TScanFunction scan) { Filled()[kind] = std::move(scan); }

const TScanFunction* FindScanner(TScannerKind kind) {
  auto& table = Filled();
  const auto it = table.find(kind);
  // An empty function counts as no scanner, so RunScanner raises its own error instead of
  // std::bad_function_call. The pointer survives later insertions, because map nodes do not move.
  return it == table.end() || !it->second ? nullptr : &it->second;
}

void RunScanner(TScannerKind kind, TScanJob& job) {
  const TScanFunction* scan = FindScanner(kind);
  if (!scan) throw EVxNotImplemented(FormatText("No scanner for %s files", {TranslateText(ScannerKindName(kind))}));
  (*scan)(job);
}

std::string ScannerKindName(TScannerKind kind) {
  switch (kind) {
    case skDelphiForm: return "Delphi form";
    case skVisualBasicForm: return "Visual Basic form";
    case skJavaForm: return "Java form";
    case skResourceScript: return "resource script";
    case skJavaSerializedForm: return "Java serialized form";
    default:
      // Kinds 0 to 6 equal the source file types, so kind 1 is named "HTML file" by that table.
      if (kind >= 0 && kind < kSourceFileTypes) return SourceFileTypeName(kind);
      return "unknown";
  }
}

}  // namespace pd
