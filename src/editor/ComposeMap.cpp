/*
 * Loads a table of two-key combinations for a code page and looks up the character they produce.
 * SetCodePage picks the file, preferring the user's copy, and LoadFile splits it into lines and
 * decodes the usable ones. entries_ and entryLines_ run in parallel, the second giving the line
 * each entry came from, so lookups work on wide characters or on the original bytes.
 */
#include "editor/ComposeMap.h"

#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/ProgramPaths.h"

namespace pd {

// Other code pages have no file; the empty name passes through PathOf and makes LoadFile clear the
// map.
std::string TComposeMap::FileNameOf(int codePage) {
  switch (codePage) {
    case 1250: case 1252: case 1254: case 1257: return "map" + std::to_string(codePage) + ".txt";
    default: return {};
  }
}

namespace {
std::string& UserDirectoryValue() {
  static std::string directory;
  return directory;
}
}  // namespace

void TComposeMap::SetUserDirectory(std::string directory) { UserDirectoryValue() = std::move(directory); }
const std::string& TComposeMap::UserDirectory() { return UserDirectoryValue(); }

std::string TComposeMap::PathOf(int codePage) {
  const std::string name = FileNameOf(codePage);
  if (name.empty()) return {};
  const std::string& user = UserDirectoryValue();
  if (!user.empty() && user != platform::ProgramDirectory() && platform::FileExists(user + "/" + name))
    return user + "/" + name;
  return platform::ProgramDirectory() + "/" + name;
}

std::string TComposeMap::WritePathOf(int codePage) {
  const std::string name = FileNameOf(codePage);
  if (name.empty()) return {};
  const std::string program = platform::ProgramDirectory() + "/" + name;
  const std::string& user = UserDirectoryValue();
  if (user.empty() || user == platform::ProgramDirectory()) return program;
  // A copy the user edited before stays the one written.
  if (platform::FileExists(user + "/" + name)) return user + "/" + name;
  // The program's own file is written only if it may be replaced and its directory is writable;
  // otherwise a copy goes to the user's directory, where PathOf finds it first from then on.
  return platform::MayReplace(program) && ::access(platform::ProgramDirectory().c_str(), W_OK) == 0
             ? program
             : user + "/" + name;
}

void TComposeMap::SetCodePage(int codePage) { LoadFile(PathOf(codePage), codePage); }

void TComposeMap::Clear() {
  fileName_.clear();
  codePage_ = 0;
  lines_.clear();
  entries_.clear();
  entryLines_.clear();
}

void TComposeMap::LoadFile(const std::string& fileName, int codePage) {
  // The same file under another code page is loaded again, since its bytes decode differently.
  if (fileName == fileName_ && (fileName.empty() || codePage == codePage_)) return;
  Clear();
  if (fileName.empty()) return;
  // Read before taking the name, so that a failed read is tried again next time.
  const std::string bytes = platform::ReadFileBytes(fileName);
  fileName_ = fileName;
  codePage_ = codePage;
  std::size_t begin = 0;
  // Empty lines are kept, but a final line break adds none: "a\r\nb\r\n" gives two lines.
  while (begin < bytes.size()) {
    std::size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    std::size_t stop = end;
    if (stop > begin && bytes[stop - 1] == '\r') --stop;
    lines_.emplace_back(bytes, begin, stop - begin);
    begin = end + 1;
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const AnsiString& line = lines_[i];
    if (line.size() < 4 || (line[2] == '?' && line[3] == '?')) continue;
    const WideString wide = platform::CodePage::ToWide(std::string_view(line).substr(0, 4), codePage);
    if (wide.size() != 4) continue;  // not a single-byte code page
    entries_.push_back({wide[0], wide[2], wide[3]});
    entryLines_.push_back(i);
  }
}

// The keys match in either order, and the first matching entry wins.
std::optional<char16_t> TComposeMap::Compose(char16_t key1, char16_t key2) const {
  for (const auto& e : entries_)
    if ((e.Key1 == key1 && e.Key2 == key2) || (e.Key1 == key2 && e.Key2 == key1)) return e.Result;
  return std::nullopt;
}

std::optional<char> TComposeMap::Compose(char key1, char key2) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const AnsiString& line = lines_[entryLines_[i]];
    if ((line[2] == key1 && line[3] == key2) || (line[2] == key2 && line[3] == key1)) return line[0];
  }
  return std::nullopt;
}

// Filters on the first key alone, so an entry holding the character as its second key is left out.
std::vector<TComposeEntry> TComposeMap::Entries(std::optional<char16_t> firstKey) const {
  if (!firstKey) return entries_;
  std::vector<TComposeEntry> out;
  for (const auto& e : entries_)
    if (e.Key1 == *firstKey) out.push_back(e);
  return out;
}

}  // namespace pd
