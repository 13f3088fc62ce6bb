// The end-to-end check of the glossary marks: "make GFM NATIVE..." writes a glossary of
// those natives (English translations equal to them); "check PDP NATIVE..." opens the project
// and compares every row's glossary mark with whether its native, as is or normalised, is
// one of them. Prints the marked rows' count; exit status 1 on a mismatch.
#include <iostream>
#include <set>

#include "editor/ProjectIo.h"
#include "glossary/GlossaryFile.h"
#include "glossary/GlossaryText.h"
#include "platform/CodePage.h"

int main(int argc, char** argv) {
  using namespace pd;
  if (argc < 3) return 2;
  const std::string command = argv[1];
  std::set<WideString> natives;
  for (int i = 3; i < argc; ++i) natives.insert(platform::CodePage::Utf8ToWide(argv[i]));
  try {
    if (command == "make") {
      TVxGlossaryFile f;
      f.BeginWrite(argv[2], gfmLittleEndian, gfmCodePage, 128);
      f.AddLanguage(0, "    ");
      f.AddLanguage(9, "en  ");
      for (const auto& n : natives) f.AddRow({n, n});
      f.Commit();
      return 0;
    }
    TProjectFile project;
    TDictionaryContent content;
    OpenProject(argv[2], project, content);
    int marked = 0, wrong = 0;
    for (int r = 0; r < content.Table->RowCount(); ++r) {
      const WideString native = content.Table->WideCell(0, r, content.Languages[0].CodePage);
      const bool expected = natives.count(native) || natives.count(NormalizeText(native));
      const bool mark = content.Table->RowInfo(r).HasFlag(rfInGlossary);
      marked += mark;
      if (mark != expected) {
        ++wrong;
        std::cout << "row " << r << " \"" << platform::CodePage::WideToUtf8(native) << "\": mark " << mark
                  << ", expected " << expected << "\n";
      }
    }
    std::cout << "marked " << marked << " rows\n";
    return wrong == 0 && marked > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
