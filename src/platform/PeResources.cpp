/*
 * Flattens the resource tree of a PE image into a list with one record per type, name and
 * language. OpenBytes checks the headers, records the section table and hands the root to
 * ReadDirectory, which calls itself for each level down. The section table has to be filled before
 * that walk, because Offset uses it to turn addresses in the loaded image into file positions.
 * Directories and names are addressed from the start of the resource directory, while a leaf's
 * data is addressed by RVA.
 */
#include "platform/PeResources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace pd::platform {

namespace {

// The caller must have checked that at + 1 lies inside b. The unsigned casts keep bytes of 0x80
// and above from sign-extending into the high byte.
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

constexpr std::size_t kMaxResources = 1 << 16;

}  // namespace

bool PeResources::Open(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return OpenBytes(std::move(bytes));
}

// Old results are dropped before the first check, so a failed open leaves an empty list rather
// than the previous image's resources.
bool PeResources::OpenBytes(std::string bytes) {
  bytes_ = std::move(bytes);
  sections_.clear();
  resources_.clear();
  const std::string& b = bytes_;
  if (b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z') return false;
  const std::uint32_t pe = U32(b, 0x3C);
  // Comparing by subtraction keeps a huge pe from wrapping. The 24 bytes are the signature and the
  // COFF header; the explicit length 4 is needed because the literal contains zero bytes.
  if (pe > b.size() || b.size() - pe < 24 || b.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return false;
  const std::uint16_t sectionCount = U16(b, pe + 6);
  const std::uint16_t optionalSize = U16(b, pe + 20);
  const std::size_t optional = pe + 24;
  if (b.size() - optional < optionalSize || optionalSize < 2) return false;
  const std::uint16_t magic = U16(b, optional);
  if (magic != 0x10B && magic != 0x20B) return false;
  is64_ = magic == 0x20B;
  const std::size_t countAt = optional + (is64_ ? 108 : 92);
  const std::size_t dirs = optional + (is64_ ? 112 : 96);
  std::uint32_t resourceRva = 0, resourceSize = 0;
  // The resource directory is the third data directory, so the header must declare more than two
  // and have room for three of 8 bytes. In a 32-bit image its entry sits at 96 + 16 = 112 in the
  // optional header.
  if (countAt + 4 <= optional + optionalSize && U32(b, countAt) > 2 && dirs + 3 * 8 <= optional + optionalSize) {
    resourceRva = U32(b, dirs + 2 * 8);
    resourceSize = U32(b, dirs + 2 * 8 + 4);
  }
  const std::size_t table = optional + optionalSize;
  if ((b.size() - table) / 40 < sectionCount) return false;
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::size_t s = table + 40u * i;
    // The reads follow the member order of Section, not the order of the fields in the file.
    sections_.push_back({U32(b, s + 12), U32(b, s + 8), U32(b, s + 20), U32(b, s + 16)});
  }
  if (resourceRva == 0 || resourceSize == 0) return true;  // an image without resources
  // Only the root's 16-byte header has to be present here, so a directory cut short by the end of
  // the file is still read as far as it goes.
  const std::int64_t base = Offset(resourceRva, 16);
  if (base < 0) return true;
  // The directory may not run past the file or its section.
  const std::uint64_t available = b.size() - static_cast<std::uint64_t>(base);
  const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(resourceSize, available));
  PeResource path;
  std::set<std::uint32_t> visited;
  ReadDirectory(static_cast<std::uint32_t>(base), size, 0, 0, path, visited);
  return true;
}

// With a section at address 0x3000 and raw offset 0x800, RVA 0x3010 gives 0x810. Addresses beyond
// RawSize belong to the section but exist only in memory, hence -1.
std::int64_t PeResources::Offset(std::uint32_t rva, std::uint32_t count) const {
  for (const Section& s : sections_) {
    const std::uint32_t extent = std::max(s.VirtualSize, s.RawSize);
    if (rva < s.VirtualAddress || rva - s.VirtualAddress >= extent) continue;
    const std::uint64_t within = rva - s.VirtualAddress;
    if (within + count > s.RawSize) return -1;  // not in the file's bytes of the section
    const std::uint64_t at = static_cast<std::uint64_t>(s.RawOffset) + within;
    if (at + count > bytes_.size()) return -1;
    return static_cast<std::int64_t>(at);
  }
  return -1;
}

// The name is a 16-bit count followed by that many UTF-16 units, without a terminator. One that
// does not fit in the directory comes back empty.
std::u16string PeResources::ReadName(std::uint32_t base, std::uint32_t size, std::uint32_t offset) const {
  if (offset > size || size - offset < 2) return {};
  const std::uint16_t length = U16(bytes_, base + offset);
  if ((size - offset - 2) / 2 < length) return {};
  std::u16string name;
  for (std::uint16_t i = 0; i < length; ++i) name += static_cast<char16_t>(U16(bytes_, base + offset + 2 + 2u * i));
  return name;
}

void PeResources::ReadDirectory(std::uint32_t base, std::uint32_t size, std::uint32_t offset, int level,
                                PeResource& path, std::set<std::uint32_t>& visited) {
  if (level > 2 || offset > size || size - offset < 16) return;
  if (!visited.insert(offset).second) return;  // a loop
  const std::uint32_t at = base + offset;
  const std::uint32_t entries = static_cast<std::uint32_t>(U16(bytes_, at + 12)) + U16(bytes_, at + 14);
  // A declared count is cut to what fits: 40 remaining bytes hold the 16-byte header and (40 - 16)
  // / 8 = 3 entries.
  const std::uint32_t fit = std::min(entries, (size - offset - 16) / 8);
  for (std::uint32_t i = 0; i < fit && resources_.size() < kMaxResources; ++i) {
    const std::uint32_t e = at + 16 + 8 * i;
    const std::uint32_t name = U32(bytes_, e);
    const std::uint32_t target = U32(bytes_, e + 4);
    const bool named = (name & 0x80000000u) != 0;
    const std::u16string text = named ? ReadName(base, size, name & 0x7FFFFFFFu) : std::u16string();
    const std::uint32_t id = named ? 0 : name & 0xFFFFu;
    // One path object serves the whole walk. Each level overwrites both its number and its text,
    // so nothing from a sibling remains, and a leaf is stored only at level 2, when all three
    // levels are set.
    if (level == 0) {
      path.Type = id;
      path.TypeName = text;
    } else if (level == 1) {
      path.Id = id;
      path.Name = text;
    } else {
      path.Language = static_cast<std::uint16_t>(id);
    }
    // The high bit marks a subdirectory. Below the language level the call returns at once through
    // its level check.
    if (target & 0x80000000u) {
      ReadDirectory(base, size, target & 0x7FFFFFFFu, level + 1, path, visited);
      continue;
    }
    if (level != 2 || target > size || size - target < 16) continue;
    const std::uint32_t dataRva = U32(bytes_, base + target);
    const std::uint32_t dataSize = U32(bytes_, base + target + 4);
    const std::int64_t data = Offset(dataRva, dataSize);
    if (data < 0) continue;
    PeResource r = path;
    r.Data = bytes_.substr(static_cast<std::size_t>(data), dataSize);
    resources_.push_back(std::move(r));
  }
}

std::vector<PeResource> PeResources::OfType(std::uint32_t type) const {
  std::vector<PeResource> result;
  for (const auto& r : resources_)
    if (r.TypeName.empty() && r.Type == type) result.push_back(r);
  return result;
}

std::vector<std::u16string> DecodeStringTable(std::string_view data) {
  std::vector<std::u16string> strings;
  std::size_t at = 0;
  auto u16 = [&](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(data[i]) | static_cast<unsigned char>(data[i + 1]) << 8);
  };
  // Empty strings are kept too, so an index in the result is the slot number in the block.
  for (int n = 0; n < 16 && at + 2 <= data.size(); ++n) {
    const std::size_t length = u16(at);
    at += 2;
    if ((data.size() - at) / 2 < length) break;
    std::u16string s;
    s.reserve(length);
    for (std::size_t i = 0; i < length; ++i) s += u16(at + 2 * i);
    at += 2 * length;
    strings.push_back(std::move(s));
  }
  return strings;
}

}  // namespace pd::platform
