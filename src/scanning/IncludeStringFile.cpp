/*
 * Turns tab-separated text into one string set and answers questions about its groups. Load keeps
 * the header fields and the file name only; ReadLines goes back to the disk on each call and
 * Groups builds on it, so Load has to come first. The selection is a separate list of group names
 * that none of the reading touches.
 */
#include "scanning/IncludeStringFile.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"

namespace pd {

namespace {

struct Code {
  const char* Text;
  std::uint16_t Bits;
};
// JAVA sets bits 3 and 7, so it includes JB, which is bit 7 alone.
constexpr Code kCodes[] = {{"D16", 0x001}, {"D32", 0x002}, {"CB", 0x004},   {"JAVA", 0x088}, {"VB32", 0x010},
                           {"WFC", 0x020}, {"VB16", 0x040}, {"JB", 0x080}, {"HTML", 0x100}};

// Yields at least one field, even for an empty line, so callers may use fields[0] unchecked. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

// Ends lines at CR, LF or CR LF. Empty lines stay in, so that index 0 is the header even when
// blank: "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::string ReadAll(const std::string& fileName) {
  try {
    return platform::ReadFileBytes(fileName);
  } catch (const EVxError&) {
    throw EInOutError("Cannot open file " + fileName);
  }
}

}  // namespace

// Codes match with case and unknown ones are skipped: "D32 CB" gives 0x002 | 0x004 = 0x006.
std::uint16_t ParseAppTypeCodes(std::string_view codes) {
  std::uint16_t bits = 0;
  std::size_t start = 0;
  while (start <= codes.size()) {
    auto end = codes.find(' ', start);
    if (end == std::string_view::npos) end = codes.size();
    const auto code = codes.substr(start, end - start);
    for (const auto& c : kCodes)
      if (code == c.Text) bits |= c.Bits;
    start = end + 1;
  }
  return bits == 0 ? 0x1FF : bits;
}

void TIncludeStringFile::Load(const std::string& fileName) {
  FileName = fileName;
  const std::string text = ReadAll(fileName);
  const auto lines = Lines(text);
  const auto fields = SplitTabs(lines.empty() ? std::string_view() : lines[0]);
  Name = std::string(fields[0]);
  AppTypes = ParseAppTypeCodes(fields.size() > 1 ? fields[1] : std::string_view());
  long long help = 3022;
  HelpContext = fields.size() > 2 && TryParseInt(fields[2], help) ? static_cast<int>(help) : 3022;
}

std::vector<TIncludeStringFile::TLine> TIncludeStringFile::ReadLines() const {
  const std::string text = ReadAll(FileName);
  const auto lines = Lines(text);
  std::vector<TLine> result;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const auto fields = SplitTabs(lines[i]);
    result.push_back({std::string(fields[0]), fields.size() > 1 ? AnsiString(fields[1]) : AnsiString(),
                      ParseAppTypeCodes(fields.size() > 2 ? fields[2] : std::string_view())});
  }
  return result;
}

// A group's first line alone decides whether it is listed. If that line says D16 (0x001), type 1
// doesn't get the group, even when a later line says D32.
std::vector<TIncludeStringFile::TGroup> TIncludeStringFile::Groups(int applicationType) const {
  std::vector<TGroup> groups;
  std::vector<std::string> seen;  // groups met, applying or not
  for (const auto& line : ReadLines()) {
    bool known = false;
    for (const auto& s : seen)
      if (SameTextAscii(s, line.Group)) known = true;
    if (!known) {
      seen.push_back(line.Group);
      if (AppliesTo(line.AppTypes, applicationType)) groups.push_back({line.Group, {}});
    }
    // Lines of a listed group are added whatever their own type codes say.
    for (auto& g : groups)
      if (SameTextAscii(g.Name, line.Group)) g.Strings.push_back(line.Text);
  }
  return groups;
}

bool TIncludeStringFile::IsSelected(std::string_view group) const {
  for (const auto& s : Selected)
    if (SameTextAscii(s, group)) return true;
  return false;
}

void TIncludeStringFile::Select(std::string_view group) {
  if (!IsSelected(group)) Selected.emplace_back(group);
}

}  // namespace pd
