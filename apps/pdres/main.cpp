// pdres: puts typed, named resources into a built program (or a sidecar file) and takes
// them out again. The build appends resources with it (pd_add_resources), and so will the
// installer for its payload.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Resources.h"

namespace {

using pd::platform::Resources;

// Edits or reads the typed, named resources of one file, one command per run. Run picks the
// command by its name and exact argument count, and whatever does not match ends in the usage text
// with status 2. Commands that change something load the whole set, alter it in memory and hand it
// to Save. A missing resource or an EVxError gives status 1.
int Usage() {
  std::fputs(
      "usage: pdres add <file> <type> <name> <data file>\n"
      "       pdres remove <file> <type> <name>\n"
      "       pdres list <file>\n"
      "       pdres extract <file> <type> <name> <output file>\n"
      "A <file> that does not exist yet is made a sidecar file holding resources alone.\n",
      stderr);
  return 2;
}

// Only add starts from an empty set when the file is absent; the other commands go straight to
// Resources::Load.
Resources LoadOrEmpty(const std::string& file) {
  return pd::platform::FileExists(file) ? Resources::Load(file) : Resources();
}

// Whether the file exists at this moment decides the form: an existing file has the set saved into
// it, otherwise a sidecar is created.
void Save(const Resources& r, const std::string& file) {
  if (pd::platform::FileExists(file))
    r.SaveInto(file);
  else
    r.SaveSidecar(file);
}

int Run(const std::vector<std::string>& a) {
  // The command and the file are both read just below, so two arguments are the least that any
  // command can have.
  if (a.size() < 2) return Usage();
  const std::string& command = a[0];
  const std::string& file = a[1];
  if (command == "add" && a.size() == 5) {
    Resources r = LoadOrEmpty(file);
    r.Set(a[2], a[3], pd::platform::ReadFileBytes(a[4]));
    Save(r, file);
    return 0;
  }
  if (command == "remove" && a.size() == 4) {
    Resources r = Resources::Load(file);
    // Leaving here skips Save, so a failed removal does not rewrite the file.
    if (!r.Remove(a[2], a[3])) {
      std::fprintf(stderr, "pdres: %s has no resource %s/%s\n", file.c_str(), a[2].c_str(), a[3].c_str());
      return 1;
    }
    Save(r, file);
    return 0;
  }
  if (command == "list" && a.size() == 2) {
    const Resources r = Resources::Load(file);
    for (const auto& e : r.Entries())
      std::printf("%s\t%s\t%zu\n", e.Type.c_str(), e.Name.c_str(), e.Data.size());
    return 0;
  }
  if (command == "extract" && a.size() == 5) {
    const Resources r = Resources::Load(file);
    const auto* e = r.Find(a[2], a[3]);
    if (!e) {
      std::fprintf(stderr, "pdres: %s has no resource %s/%s\n", file.c_str(), a[2].c_str(), a[3].c_str());
      return 1;
    }
    pd::platform::WriteFileAtomic(a[4], e->Data);
    return 0;
  }
  return Usage();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const pd::EVxError& e) {
    std::fprintf(stderr, "pdres: %s\n", e.what());
    return 1;
  }
}
