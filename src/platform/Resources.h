#pragma once
// Typed, named blobs appended to an executable (or kept in a sidecar file), the stand-in
// for the program resources of the original platform.
//
// Layout, all integers little-endian:
//   block    "PDRSRC1" 0x00                        8 bytes
//            u32 entry count
//            per entry: u16 type length, type bytes, u16 name length, name bytes,
//                       u64 data offset (from the start of the block), u64 data size
//            the data of the entries
//   trailer  u64 block offset (from the start of the file)
//            u64 block size (without the trailer)
//            "PDRSEND" 0x00                        8 bytes, the last bytes of the file
// A sidecar file is a block and its trailer alone (block offset 0). Types and names
// compare case-insensitively (ASCII), as resource names do.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd::platform {

struct ResourceEntry {
  std::string Type;
  std::string Name;
  std::string Data;
};

class Resources {
 public:
  static constexpr std::size_t kTrailerSize = 24;

  // The resources of a file; none when it has no block. A damaged block raises EInOutError
  // naming the file.
  static Resources Load(const std::string& path);
  // The same from bytes already in memory.
  static Resources Parse(std::string_view bytes, const std::string& name);
  // Where the block starts (the end of the file's own content); the size when none.
  static std::uint64_t ContentSize(std::string_view bytes, const std::string& name);

  const std::vector<ResourceEntry>& Entries() const { return entries_; }
  const ResourceEntry* Find(std::string_view type, std::string_view name) const;
  // Adds or replaces.
  void Set(std::string type, std::string name, std::string data);
  bool Remove(std::string_view type, std::string_view name);

  // The block with its trailer.
  std::string Serialize(std::uint64_t blockOffset) const;
  // Replaces the file's block by this one (appends when it has none), atomically.
  void SaveInto(const std::string& path) const;
  // Writes a sidecar file.
  void SaveSidecar(const std::string& path) const;

 private:
  std::vector<ResourceEntry> entries_;
};

// The running program's file (tests and tools point it elsewhere; empty restores it).
std::string ProgramFile();
void SetProgramFile(const std::string& path);
// The sidecar file beside a program: its name + ".res".
std::string SidecarFileName(const std::string& programFile);
// A resource of the running program: its own block first, then its sidecar file.
std::optional<std::string> FindProgramResource(std::string_view type, std::string_view name);

}  // namespace pd::platform
