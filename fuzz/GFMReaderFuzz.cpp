// Feeds arbitrary bytes to the GFM glossary reader as the custom glossary uses it: open
// (header checks and the native index), every language, every cell of the rows in use, the
// look-ups, then an append and a cell write in place, reopened. A damaged file may raise
// EVxError; anything else (a crash, a sanitizer report, a hang on huge counts) is a finding.
//
// The seed corpus in corpus/gfm_reader holds files written by TVxGlossaryFile: the default
// file, 8-bit and UTF-16, little- and big-endian.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "glossary/GlossaryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pd;
  static const std::string name =
      (std::filesystem::temp_directory_path() / ("pd_fuzz_gfm_" + std::to_string(::getpid()) + ".gfm")).string();
  {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    TVxGlossaryFile f;
    f.Open(name);
    for (int a = 0; a < f.LanguageCount(); ++a) f.ReadLanguage(a);
    const std::uint32_t rows = std::min<std::uint32_t>(f.RowCount(), 4096);
    for (std::uint32_t r = 0; r < rows; ++r) {
      const auto row = f.ReadRow(r);
      if (!row.empty() && !row[0].empty()) {
        f.FindNative(row[0]);
        f.FindNativeCandidates(row[0]);
      }
    }
    const std::uint32_t slot = f.AppendRow(u"Fuzz\u00E4");
    if (f.LanguageCount() > 1) f.WriteCell(f.LanguageCount() - 1, slot, u"Übersetzung");
    f.Open(name);
    if (f.FindNative(f.ReadCell(0, slot)) < 0) __builtin_trap();
  } catch (const EVxError&) {
  }
  return 0;
}
