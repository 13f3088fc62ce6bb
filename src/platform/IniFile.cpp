/*
 * Keeps INI text in memory as an ordered list of sections, each with its ordered entries, and
 * turns it back into text on request. Parse fills the list from a file or a string, the reading
 * and writing methods search it linearly through FindSection, and ToText feeds UpdateFile and
 * SaveAs. Comments, blank lines and lines without "=" are not stored, so a saved file does not
 * contain them.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Strings.h"

namespace pd::platform {

// The name is kept even when no such file exists, so that a later UpdateFile creates it.
IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
  if (FileExists(fileName_)) Parse(ReadFileBytes(fileName_));
}

IniFile IniFile::FromText(std::string_view text, std::string fileName) {
  IniFile ini;
  ini.fileName_ = std::move(fileName);
  ini.Parse(text);
  return ini;
}

void IniFile::Parse(std::string_view text) {
  // With the UTF-8 byte order mark left in place, a header on the first line would not start with
  // "[" and its section would be lost.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Points into sections_, whose elements may move when it grows; the one statement that adds a
  // section here also reassigns this pointer.
  Section* current = nullptr;
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      // CR LF is taken as one line end, a lone CR or LF as well.
      text.remove_prefix(end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1));
    }
    line = TrimView(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const auto close = line.find(']');
      // "[ Main ] x" names the section "Main"; without a closing bracket the rest of the line is
      // the name.
      const std::string_view name = TrimView(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      // A header that repeats an earlier name continues that section, so names stay unique under
      // the case-insensitive comparison.
      current = FindSection(name);
      if (!current) current = &sections_.emplace_back(Section{std::string(name), {}});
      continue;
    }
    if (!current) continue;  // lines before the first section belong to none
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // The first "=" splits the line: "a = b=c" gives the key "a" and the value "b=c".
    const std::string_view key = TrimView(line.substr(0, eq));
    if (key.empty()) continue;
    bool duplicate = false;
    for (const auto& e : current->entries)
      if (SameTextAscii(e.key, key)) duplicate = true;
    if (!duplicate) current->entries.push_back({std::string(key), Trim(line.substr(eq + 1))});
  }
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  for (auto& s : sections_)
    if (SameTextAscii(s.name, name)) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  // The cast is sound because the other overload only reads, and the result becomes const again.
  return const_cast<IniFile*>(this)->FindSection(name);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries)
      if (SameTextAscii(e.key, key)) return e.value;
  return std::string(def);
}

long long IniFile::ReadInteger(std::string_view section, std::string_view key, long long def) const {
  if (!ValueExists(section, key)) return def;
  long long v = 0;
  return TryParseInt(ReadString(section, key), v) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = FindSection(section);
  if (!s) s = &sections_.emplace_back(Section{std::string(section), {}});
  for (auto& e : s->entries)
    if (SameTextAscii(e.key, key)) {
      // The entry keeps its place and the spelling of its key. Both paths trim the value, as Parse
      // does, so memory holds what a reload would give.
      e.value = Trim(value);
      return;
    }
  s->entries.push_back({std::string(key), Trim(value)});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, long long value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries)
      if (SameTextAscii(e.key, key)) return true;
  return false;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> out;
  out.reserve(sections_.size());
  for (const auto& s : sections_) out.push_back(s.name);
  return out;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries) out.push_back(e.key);
  return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries) out.emplace_back(e.key, e.value);
  return out;
}

void IniFile::EraseSection(std::string_view section) {
  std::erase_if(sections_, [&](const Section& s) { return SameTextAscii(s.name, section); });
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Section* s = FindSection(section))
    std::erase_if(s->entries, [&](const Entry& e) { return SameTextAscii(e.key, key); });
}

// The file name stays, so UpdateFile after this writes an empty file.
void IniFile::Clear() { sections_.clear(); }

std::string IniFile::ToText() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    // The blank line stands between sections, not after the last: "[A]", "x=1", blank, "[B]".
    if (i) out += "\r\n";
    out += '[';
    out += sections_[i].name;
    out += "]\r\n";
    for (const auto& e : sections_[i].entries) {
      out += e.key;
      out += '=';
      out += e.value;
      out += "\r\n";
    }
  }
  return out;
}

void IniFile::UpdateFile() const {
  if (fileName_.empty()) throw EInOutError("The INI file has no name");
  WriteFileAtomic(fileName_, ToText());
}

// Leaves fileName_ alone; a later UpdateFile still writes to the old name.
void IniFile::SaveAs(const std::string& fileName) const { WriteFileAtomic(fileName, ToText()); }

}  // namespace pd::platform
