// pdesk: the localisation workbench. Until the main window exists the program prints its
// version and the state of its foundation.
#include <cstdio>
#include <cstring>

#include "model/Translate.h"

int main(int argc, char** argv) {
  std::printf("%s %s\n", pd::TranslateText("Phrasedesk").c_str(), PD_VERSION);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) return 0;
  std::printf("%s\n", pd::TranslateText("The workbench window is not built yet; this build holds the "
                                         "dictionary model, the string tables and the platform layer.")
                          .c_str());
  return 0;
}
