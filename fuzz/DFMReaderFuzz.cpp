// Feeds arbitrary bytes to the binary form reader and to the text form scanner, as the
// update reads a form file. A damaged form may raise EVxError saying what and where (the
// update log names the file before it); anything else (a crash, a sanitizer report,
// another exception, a hang, a huge allocation) is a finding.
//
// The seed corpus in corpus/dfm_reader was written with the form builder of the reader
// tests: one form with every kind of value, with and without the resource header, and the
// same kind of form as text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "model/TargetProperties.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "scanning/DFMReader.h"
#include "scanning/DFMScanner.h"

namespace {

std::size_t g_total = 0;

void Targets(const pd::AnsiString&, const pd::AnsiString&, const pd::TVxTargetProperties& targets) {
  g_total += static_cast<std::size_t>(targets.Count());
}

void Count(const pd::AnsiString& value, const std::string& fileName, const pd::AnsiString&, const pd::AnsiString&,
           const pd::AnsiString&, const pd::AnsiString&) {
  g_total += value.size() + fileName.size();
}

// A failure must say something, and name the file at most once.
void Check(const pd::EVxError& e, const std::string& file) {
  const std::string message = e.what();
  const std::size_t at = message.find(file);
  if (message.empty() || (at != std::string::npos && message.find(file, at + 1) != std::string::npos))
    __builtin_trap();
}

void Skipped(const pd::AnsiString& componentName, const pd::AnsiString& propertyName) {
  g_total += componentName.size() + propertyName.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd;
  static const std::string file =
      (std::filesystem::temp_directory_path() / ("pd_fuzz_dfm_" + std::to_string(::getpid()) + ".dfm")).string();
  platform::WriteFileAtomic(file, std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    TDFMReader reader(file);
    reader.SetOnFormString(Count);
    reader.SetOnTargetsData(Targets);
    reader.SetOnSkipped(Skipped);
    reader.SetOnComponent([](const AnsiString& c, const AnsiString& n) { g_total += c.size() + n.size(); });
    reader.ReadForm();
  } catch (const EVxError& e) {
    Check(e, file);
  }
  try {
    TDFMScanner scanner(file);
    scanner.SetOnFormString(Count);
    scanner.SetOnTargetsData(Targets);
    scanner.SetOnSkipped(Skipped);
    scanner.ScanForm();
  } catch (const EVxError& e) {
    Check(e, file);
  }
  return 0;
}
