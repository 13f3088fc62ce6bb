// The project file and map file readers on arbitrary input. The first byte picks the file:
// bit 0 a map file (else a project file), bit 1 the older map form (".dem"), bit 2 context
// mode 1. A project that was read is written and read again; a map read into a table of a
// few rows is written and read into a second table. Written again, either file must come out
// the same. Only the program's own errors may escape a reader.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "editor/MapFile.h"
#include "editor/ProjectFile.h"
#include "editor/StringList.h"
#include "editor/StringTable.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Directory() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("pd_fuzz_project_" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  // Registered after the path itself, so it runs while the path is still there.
  static const bool cleanup = (std::atexit([] {
                                 std::error_code ignored;
                                 fs::remove_all(dir, ignored);
                               }),
                               true);
  (void)cleanup;
  return dir;
}

void Table(pd::TStringTable& table) {
  for (int i = 0; i < 4; ++i) {
    auto row = std::make_unique<pd::TVxStringList>(std::initializer_list<std::string_view>{"row", "x"});
    row->SetRowInfo(std::make_unique<pd::TRowInfo>(pd::TVxContext{i == 1 ? "Form" : "", ""}));
    table.AddAnsiRow(std::move(row));
  }
}

void Project(std::string_view bytes) {
  const std::string name = (Directory() / "app.pdp").string();
  pd::platform::WriteFileAtomic(name, bytes);
  pd::TProjectFile project;
  try {
    pd::ReadProjectFile(name, project, {"Dialog Strings", "Font"});
  } catch (const pd::EVxError&) {
    return;
  }
  // What was read writes and reads again, and then writes the same file.
  pd::WriteProjectFile(project);
  const std::string written = pd::platform::ReadFileBytes(name);
  pd::TProjectFile back;
  pd::ReadProjectFile(name, back, {"Dialog Strings", "Font"});
  pd::WriteProjectFile(back);
  if (pd::platform::ReadFileBytes(name) != written) std::abort();
}

void Map(std::string_view bytes, bool oldForm, int contextMode) {
  const std::string project = (Directory() / "app.pdp").string();
  fs::remove(pd::MapFileName(project));
  fs::remove(pd::OldMapFileName(project));
  pd::platform::WriteFileAtomic(oldForm ? pd::OldMapFileName(project) : pd::MapFileName(project), bytes);
  pd::TStringTable table;
  Table(table);
  try {
    pd::ReadMapFile(project, table, contextMode);
  } catch (const pd::EVxError&) {
    return;
  }
  // The same bytes against a load's account of the files: the stamp line, repeats and keys.
  {
    pd::TStringTable stamped;
    Table(stamped);
    pd::TStorageLayout loaded;
    loaded.Known = true;
    loaded.Stamp = bytes.size();
    for (int row = 0; row < stamped.RowCount(); ++row) loaded.Origins.emplace_back(row % 2, row / 2);
    try {
      pd::ReadMapFile(project, stamped, contextMode, &loaded);
    } catch (const pd::EVxError&) {
    }
  }
  for (int row = 0; row < table.RowCount(); ++row) (void)pd::MapLine(table.RowInfo(row), Directory().string());
  pd::WriteMapFile(project, table);
  const std::string written = pd::platform::ReadFileBytes(pd::MapFileName(project));
  pd::TStringTable back;
  Table(back);
  if (pd::ReadMapFile(project, back, contextMode).Old) std::abort();  // what is written is of the current form
  pd::WriteMapFile(project, back);
  if (pd::platform::ReadFileBytes(pd::MapFileName(project)) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1)
    Map(bytes, (data[0] & 2) != 0, (data[0] & 4) ? 1 : 0);
  else
    Project(bytes);
  return 0;
}
