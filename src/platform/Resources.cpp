/*
 * Stores named resources in a block at the end of a program file, or alone in a sidecar file. A
 * trailer of offset, size and magic closes the file, so reading starts from the end and works back
 * to the block. Load and Parse build the entries, Set and Remove change them in memory, and
 * SaveInto or SaveSidecar writes them out through Serialize. Parse and Serialize describe the same
 * layout and must change together.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Stream.h"
#include "platform/Strings.h"

namespace pd::platform {
namespace {

constexpr char kBlockMagic[8] = {'P', 'D', 'R', 'S', 'R', 'C', '1', '\0'};
constexpr char kTrailerMagic[8] = {'P', 'D', 'R', 'S', 'E', 'N', 'D', '\0'};

// Little-endian, the inverse of Put: bytes 01 02 give 0x0201. The caller checks the range.
std::uint64_t Get(std::string_view b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

void Put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

[[noreturn]] void Damaged(const std::string& name, const std::string& what) {
  throw EInOutError("The resource block of " + name + " is damaged: " + what);
}

// The block's offset and size; nullopt when the bytes end without a trailer.
std::optional<std::pair<std::uint64_t, std::uint64_t>> Trailer(std::string_view bytes, const std::string& name) {
  if (bytes.size() < Resources::kTrailerSize) return std::nullopt;
  const std::size_t t = bytes.size() - Resources::kTrailerSize;
  // The magic follows the two 8-byte numbers. Without it the file simply has no resources; damage
  // is reported only once the magic has matched.
  if (std::memcmp(bytes.data() + t + 16, kTrailerMagic, 8) != 0) return std::nullopt;
  const std::uint64_t offset = Get(bytes, t, 8), size = Get(bytes, t + 8, 8);
  // The block must end exactly where the trailer starts: with the trailer at 1200, offset 1000
  // requires size 200. Testing offset first keeps the subtraction from wrapping.
  if (offset > t || size != t - offset) Damaged(name, "its trailer points outside the file");
  return std::make_pair(offset, size);
}

std::string& ProgramFileOverride() {
  static std::string path;
  return path;
}

}  // namespace

// Gives the length of the program proper, which is where a new block may start.
std::uint64_t Resources::ContentSize(std::string_view bytes, const std::string& name) {
  const auto t = Trailer(bytes, name);
  return t ? t->first : bytes.size();
}

Resources Resources::Parse(std::string_view bytes, const std::string& name) {
  Resources r;
  const auto t = Trailer(bytes, name);
  if (!t) return r;
  const std::string_view block = bytes.substr(static_cast<std::size_t>(t->first), static_cast<std::size_t>(t->second));
  if (block.size() < 12 || std::memcmp(block.data(), kBlockMagic, 8) != 0) Damaged(name, "no block magic");
  const std::uint64_t count = Get(block, 8, 4);
  std::size_t at = 12;
  // Must run before each read. It keeps at within the block, so the subtraction cannot wrap.
  const auto need = [&](std::uint64_t n) {
    if (n > block.size() - at) Damaged(name, "an entry runs past the block");
  };
  // Each entry takes at least 20 bytes: no count can make us loop past the block.
  if (count > (block.size() - at) / 20) Damaged(name, "more entries than the block holds");
  for (std::uint64_t i = 0; i < count; ++i) {
    ResourceEntry e;
    need(2);
    const std::size_t typeLength = static_cast<std::size_t>(Get(block, at, 2));
    at += 2;
    need(typeLength);
    e.Type.assign(block.substr(at, typeLength));
    at += typeLength;
    need(2);
    const std::size_t nameLength = static_cast<std::size_t>(Get(block, at, 2));
    at += 2;
    need(nameLength);
    e.Name.assign(block.substr(at, nameLength));
    at += nameLength;
    need(16);
    const std::uint64_t offset = Get(block, at, 8), size = Get(block, at + 8, 8);
    at += 16;
    // Data offsets count from the start of the block, not of the file, so a block reads the same
    // wherever it lies.
    if (offset > block.size() || size > block.size() - offset)
      Damaged(name, "the data of " + e.Type + "/" + e.Name + " lies outside the block");
    e.Data.assign(block.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)));
    r.entries_.push_back(std::move(e));
  }
  return r;
}

Resources Resources::Load(const std::string& path) {
  // Only the trailer and the block are read: a program may be large.
  FileStream f(path);
  const std::uint64_t size = f.Size();
  if (size < kTrailerSize) return {};
  std::string trailer(kTrailerSize, '\0');
  f.Seek(size - kTrailerSize);
  f.ReadBuffer(trailer.data(), trailer.size());
  if (std::memcmp(trailer.data() + 16, kTrailerMagic, 8) != 0) return {};
  const std::uint64_t offset = Get(trailer, 0, 8), blockSize = Get(trailer, 8, 8);
  // Checked before the buffer is allocated, so a false size cannot ask for more memory than the
  // file has bytes.
  if (offset > size - kTrailerSize || blockSize != size - kTrailerSize - offset)
    Damaged(path, "its trailer points outside the file");
  // The block with its trailer parses as a sidecar file would.
  std::string tail(static_cast<std::size_t>(blockSize), '\0');
  f.Seek(offset);
  f.ReadBuffer(tail.data(), tail.size());
  tail += trailer;
  // The tail begins at the block, so the trailer's offset becomes 0. With the old value, say 1000
  // after a 1000-byte program, Parse would reject the trailer.
  for (int i = 0; i < 8; ++i) tail[tail.size() - kTrailerSize + static_cast<std::size_t>(i)] = 0;
  return Parse(tail, path);
}

// The pointer refers into entries_, so a later Set that adds an entry, or a Remove, can invalidate
// it.
const ResourceEntry* Resources::Find(std::string_view type, std::string_view name) const {
  for (const auto& e : entries_)
    if (SameTextAscii(e.Type, type) && SameTextAscii(e.Name, name)) return &e;
  return nullptr;
}

void Resources::Set(std::string type, std::string name, std::string data) {
  // Both lengths are stored in 16 bits; Put would silently cut a longer one and shift everything
  // after it.
  if (type.size() > 0xFFFF || name.size() > 0xFFFF) throw EInOutError("Resource type or name too long: " + name);
  for (auto& e : entries_)
    if (SameTextAscii(e.Type, type) && SameTextAscii(e.Name, name)) {
      // Replacing keeps the entry's position and the type and name as first written.
      e.Data = std::move(data);
      return;
    }
  entries_.push_back({std::move(type), std::move(name), std::move(data)});
}

bool Resources::Remove(std::string_view type, std::string_view name) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ResourceEntry& e) {
    return SameTextAscii(e.Type, type) && SameTextAscii(e.Name, name);
  });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

std::string Resources::Serialize(std::uint64_t blockOffset) const {
  std::string table(kBlockMagic, 8);
  Put(table, entries_.size(), 4);
  std::size_t tableSize = table.size();
  // The table's full size is needed before the first data offset can be written. One entry "A"/"B"
  // with 3 bytes of data takes 12 + 2 + 1 + 2 + 1 + 16 = 34 bytes, so its data starts at 34 and
  // the block is 37 long.
  for (const auto& e : entries_) tableSize += 2 + e.Type.size() + 2 + e.Name.size() + 16;
  std::uint64_t offset = tableSize;
  for (const auto& e : entries_) {
    Put(table, e.Type.size(), 2);
    table += e.Type;
    Put(table, e.Name.size(), 2);
    table += e.Name;
    Put(table, offset, 8);
    Put(table, e.Data.size(), 8);
    offset += e.Data.size();
  }
  for (const auto& e : entries_) table += e.Data;
  // Taken before the trailer is appended, since the recorded size covers the block alone.
  const std::uint64_t blockSize = table.size();
  Put(table, blockOffset, 8);
  Put(table, blockSize, 8);
  table.append(kTrailerMagic, 8);
  return table;
}

// The old block is cut off before the new one is added, so repeated saves do not pile up. With no
// entries left, just the program's own bytes are written.
void Resources::SaveInto(const std::string& path) const {
  const std::string bytes = ReadFileBytes(path);
  const std::uint64_t content = ContentSize(bytes, path);
  AtomicFile f(path);  // keeps the program's permissions
  f.Write(bytes.data(), static_cast<std::size_t>(content));
  if (!entries_.empty()) f.Write(Serialize(content));
  f.Commit();
}

// The block starts the file here, hence offset 0. An empty list still writes a valid block with a
// count of 0.
void Resources::SaveSidecar(const std::string& path) const { WriteFileAtomic(path, Serialize(0)); }

std::string ProgramFile() {
  if (!ProgramFileOverride().empty()) return ProgramFileOverride();
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

void SetProgramFile(const std::string& path) { ProgramFileOverride() = path; }

std::string SidecarFileName(const std::string& programFile) { return programFile + ".res"; }

// The program's own block wins; the sidecar is consulted only when the entry is not found there.
// Files are loaded again on each call, and a damaged block throws instead of moving on to the
// sidecar.
std::optional<std::string> FindProgramResource(std::string_view type, std::string_view name) {
  const std::string program = ProgramFile();
  if (program.empty()) return std::nullopt;
  for (const std::string& file : {program, SidecarFileName(program)}) {
    if (!FileExists(file)) continue;
    const Resources r = Resources::Load(file);
    // The data is returned as a copy, because r and the entry it owns end with this iteration.
    if (const ResourceEntry* e = r.Find(type, name)) return e->Data;
  }
  return std::nullopt;
}

}  // namespace pd::platform
