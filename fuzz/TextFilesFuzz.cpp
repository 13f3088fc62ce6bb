// The text dictionary's translation line reader and the CSV glossary reader on arbitrary
// bytes: 8-bit or UTF-16 after a mark, any line ends. The first byte picks the reader and
// the number of languages. A file may fail with EVxError; anything else is a finding.
// Every translation line read is written again and must read back with the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Error.h"
#include "storage/CSVFile.h"
#include "storage/TextTranslationFile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

template <class S>
void RoundTrip(const std::vector<S>& lines, std::size_t languages) {
  if (lines.empty()) return;
  const int mode = pd::TextContextMode(pd::CountTabs(lines[0]), languages);
  pd::TTranslationLine<S> line, again;
  for (const S& text : lines) {
    pd::ParseTranslationLine(text, mode, true, line);
    Check(!line.Strings.empty());
    S written;
    bool lossy = pd::AppendTextField(written, line.Strings[0]);
    if (mode == 3) {
      written += typename S::value_type('\t');
      lossy = pd::AppendTextField(written, line.Context1) || lossy;
    }
    if (mode & 2) {
      written += typename S::value_type('\t');
      lossy = pd::AppendTextField(written, line.Context2) || lossy;
    }
    for (std::size_t i = 1; i < line.Strings.size(); ++i) {
      written += typename S::value_type('\t');
      lossy = pd::AppendTextField(written, line.Strings[i]) || lossy;
    }
    pd::ParseTranslationLine(written, mode, true, again);
    if (!lossy) Check(again.Strings == line.Strings && again.Context1 == line.Context1 && again.Context2 == line.Context2);
    Check(again.Strings.size() == line.Strings.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t languages = 1 + (data[0] >> 1) % 8;
  try {
    if (data[0] & 1) {
      pd::TVxCSVFile file;
      file.OpenBytes(bytes, "ge.csv");
      pd::AnsiString native, translation;
      std::size_t pairs = 0;
      while (file.ReadPair(native, translation, true)) ++pairs;
      Check(pairs <= bytes.size());
      return 0;
    }
    const pd::TTextFileLines lines = pd::SplitTextFile(bytes, "fuzz.translations");
    if (lines.Unicode) RoundTrip(lines.Wide, languages);
    else RoundTrip(lines.Ansi, languages);
  } catch (const pd::EVxError&) {
  }
  return 0;
}
