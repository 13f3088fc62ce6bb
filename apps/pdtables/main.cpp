// pdtables: writes the data tables that ship beside pdesk. Built and run by the build, so
// that every build tree holds the same tables for the same locale data.
#include <cstdio>
#include <string>

#include "model/IsoLocaleTable.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pdtables <isotonls.txt>\n");
    return 2;
  }
  try {
    pd::platform::WriteFileAtomic(argv[1], pd::IsoLocaleTableText());
  } catch (const pd::EVxError& e) {
    std::fprintf(stderr, "pdtables: %s\n", e.what());
    return 1;
  }
  return 0;
}
