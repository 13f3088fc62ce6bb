#pragma once
// The resources of a Windows executable or library (PE/COFF, 32- and 64-bit), read from
// the resource directory of the file itself: what loading it as a data file gives. Every
// offset and count is checked against the file, so a damaged image never reads outside
// it; a damaged directory entry is passed over.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pd::platform {

inline constexpr std::uint32_t kRtString = 6;

struct PeResource {
  std::uint32_t Type = 0;  // 0 when the type is named
  std::u16string TypeName;
  std::uint32_t Id = 0;  // 0 when the resource is named
  std::u16string Name;
  std::uint16_t Language = 0;
  std::string Data;
};

class PeResources {
 public:
  // False when the file cannot be read or is not a PE image.
  bool Open(const std::string& fileName);
  bool OpenBytes(std::string bytes);

  bool Is64Bit() const { return is64_; }
  // Every resource, in the directory's order (types, then names, then languages).
  const std::vector<PeResource>& All() const { return resources_; }
  std::vector<PeResource> OfType(std::uint32_t type) const;
  std::vector<PeResource> StringTables() const { return OfType(kRtString); }

 private:
  struct Section {
    std::uint32_t VirtualAddress, VirtualSize, RawOffset, RawSize;
  };
  // The file offset of count bytes at the RVA, or -1.
  std::int64_t Offset(std::uint32_t rva, std::uint32_t count) const;
  void ReadDirectory(std::uint32_t base, std::uint32_t size, std::uint32_t offset, int level, PeResource& path,
                     std::set<std::uint32_t>& visited);
  std::u16string ReadName(std::uint32_t base, std::uint32_t size, std::uint32_t offset) const;

  std::string bytes_;
  std::vector<Section> sections_;
  std::vector<PeResource> resources_;
  bool is64_ = false;
};

// The strings of a string-table block: up to 16, each a 16-bit length in characters and
// the characters. A block that ends early gives the strings it holds.
std::vector<std::u16string> DecodeStringTable(std::string_view data);

}  // namespace pd::platform
