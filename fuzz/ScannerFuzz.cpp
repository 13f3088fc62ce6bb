// Feeds arbitrary bytes to every line scanner (Delphi, custom delimiters, C/C++, Java,
// Visual Basic, resource scripts), the Visual Basic and Java form readers and the field
// parsers. The first byte picks the scanner's settings. No text may make the Delphi or the
// custom scanner raise (a "#" that starts no character code is code); the others may raise
// EVxError for a malformed Java \u escape or a file that is no text form. Anything else (a
// crash, a sanitizer report, another exception, a hang) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "scanning/CPPScanner.h"
#include "scanning/DelphiScanner.h"
#include "scanning/JavaScanner.h"
#include "scanning/ResourceScanner.h"
#include "scanning/VBScanner.h"
#include "scanning/SourceScanner.h"
#include "scanning/StringParser.h"
#include "scanning/WideParser.h"

namespace {

void Parse(const std::string& text, char separator, bool convert) {
  using namespace pd;
  TVxAnsiParser parser(text, separator);
  parser.SetConvert(convert);
  int field = 0;
  while (!parser.Eof()) {
    try {
      switch (field++ % 4) {
        case 0: parser.ReadString(); break;
        case 1: parser.ReadIntegerDef(0); break;
        case 2: parser.ReadBooleanDef(false); break;
        default: parser.SkipBlanks(); parser.ReadChar(); break;
      }
    } catch (const EVxError&) {
    }
  }
  const WideString wide = platform::CodePage::ToWide(text, 1252);
  // Without a user's own "#", the escapes come back as they went in.
  if (wide.find(u'#') == WideString::npos && DecodeControls(EncodeControls(wide)) != wide) __builtin_trap();
  TVxWideParser wideParser(wide, u'\t');
  while (!wideParser.Eof()) wideParser.ReadAnsiString();
}

void Scan(pd::TCustomScanner& scanner, const std::string& file, std::uint8_t flags, bool mayRaise = false) {
  using namespace pd;
  static const std::vector<AnsiString> functions{"Translate", "tr", "_"};
  static const std::vector<AnsiString> tags{"vxpd", "{"};
  scanner.SetFileName(file);
  scanner.SetFunctions(flags & 1 ? &functions : nullptr);
  scanner.SetTags(flags & 2 ? &tags : nullptr);
  scanner.SetAllButTagged(flags & 4);
  scanner.SetCaseSensitive(flags & 8);
  std::size_t total = 0;
  scanner.SetOnString([&](TCustomScanner&, const AnsiString& s, const std::string&) { total += s.size(); });
  try {
    scanner.Open();
    scanner.Scan();
  } catch (const EVxError&) {
    if (!mayRaise) __builtin_trap();
  }
}

template <class Scanner, class Run>
void Form(const std::string& file, Run run) {
  Scanner scanner;
  std::size_t total = 0;
  scanner.SetOnFormString([&](auto&, const pd::AnsiString& value, auto&&...) { total += value.size(); });
  scanner.SetFileName(file);
  try {
    scanner.Open();
    run(scanner);
  } catch (const pd::EVxError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd;
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static const std::string file =
      (std::filesystem::temp_directory_path() / ("pd_fuzz_scanner_" + std::to_string(::getpid()) + ".pas")).string();
  platform::WriteFileAtomic(file, text);
  TDelphiScanner delphi;
  Scan(delphi, file, flags);
  TSourceScanner custom('"', "--", "/*", "*/");
  Scan(custom, file, flags);
  TCPPScanner cpp;
  Scan(cpp, file, flags);
  TJavaScanner java;
  Scan(java, file, flags, true);
  TVBScanner vb;
  Scan(vb, file, flags);
  TResourceScanner rc;
  rc.Dialog = flags & 64;
  rc.SetOnResourceString([](TResourceScanner&, const AnsiString&, int, const AnsiString&, const std::string&) {});
  try {
    rc.SetFileName(file);
    rc.Open();
    rc.Scan();
  } catch (const EVxError&) {
    __builtin_trap();
  }
  Form<TVBScanner>(file, [](TVBScanner& s) { s.ScanForm(); });
  Form<TJavaScanner>(file, [&](TJavaScanner& s) { s.ScanForm(flags & 128 ? "initForm" : "jbInit"); });
  Parse(text, flags & 16 ? ';' : '\t', flags & 32);
  return 0;
}
