#include "editor/MapFile.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "editor/FilePaths.h"
#include "editor/IniText.h"
#include "editor/Progress.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/Hash.h"
#include "platform/Strings.h"

namespace pd {
namespace {

constexpr std::string_view kStampTag = ";stamp";
constexpr int kStampVersion = 1;

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  for (;;) {
    const auto pos = text.find(separator);
    out.push_back(text.substr(0, pos));
    if (pos == std::string_view::npos) return out;
    text.remove_prefix(pos + 1);
  }
}

// The members of a location: split at commas, a member that starts with a quote read as
// a CSV field ("Extra, copy.pas" with its quotes doubled). A quote that does not close
// before a comma or the end leaves the member as it stands, as older maps wrote it.
std::vector<std::string> SplitMembers(std::string_view field) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    if (at < field.size() && field[at] == '"') {
      std::string member;
      std::size_t i = at + 1;
      bool closed = false;
      while (i < field.size()) {
        if (field[i] == '"') {
          if (i + 1 < field.size() && field[i + 1] == '"') {
            member += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        member += field[i++];
      }
      if (closed && (i == field.size() || field[i] == ',')) {
        out.push_back(std::move(member));
        if (i == field.size()) return out;
        at = i + 1;
        continue;
      }
    }
    const auto comma = field.find(',', at);
    out.emplace_back(field.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) return out;
    at = comma + 1;
  }
}

// A member holding a comma, or starting with a quote, is written as a CSV field.
void AppendMember(std::string& line, std::string_view member) {
  if (member.find(',') == std::string::npos && (member.empty() || member[0] != '"')) {
    line += member;
    return;
  }
  line += '"';
  for (char c : member) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// The files of these kinds are project files; kind 0 names an include set, kind 4 an
// executable whose path the scanners keep as found.
bool HasProjectPath(std::uint8_t kind) { return kind == lkSource || kind == lkForm || kind == lkResource || kind == lkHtml; }

struct TStringViewHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What reading one map needs beside the lines: the project directory, and the stored
// names made absolute so far, as a few thousand files give the places of many rows.
struct TMapReader {
  std::string_view Directory;
  int ContextMode = 0;
  std::unordered_map<std::string, std::string, TStringViewHash, std::equal_to<>> Expanded;

  const std::string& ExpandedName(std::string_view stored) {
    if (const auto it = Expanded.find(stored); it != Expanded.end()) return it->second;
    return Expanded.emplace(std::string(stored), ExpandPath(stored, Directory)).first->second;
  }

  // Whether the row lacks the location; when it does, the caller appends it next. A long
  // list is looked at by hash, in a table kept here for the row being read, so that a
  // string of many files costs no node per place.
  bool IsNew(const TRowInfo& row, const TLocation& location) {
    const auto& list = row.LocationList();
    if (list.size() < kHashedFrom) return std::find(list.begin(), list.end(), location) == list.end();
    if (hashedRow_ != &row || hashed_ != list.size()) {
      hashedRow_ = &row;
      hashed_ = 0;
      std::size_t size = 64;
      while (size < list.size() * 4) size *= 2;
      slots_.assign(size, -1);
      for (const TLocation& l : list) Insert(Hash(l));
    }
    const std::uint64_t hash = Hash(location);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at] >= 0; at = (at + 1) & mask)
      if (hashes_[static_cast<std::size_t>(slots_[at])] == hash && list[static_cast<std::size_t>(slots_[at])] == location)
        return false;
    if ((hashed_ + 1) * 2 > slots_.size()) {
      hashedRow_ = nullptr;  // grown at the next look
      return true;
    }
    Insert(hash);
    return true;
  }

 private:
  static constexpr std::size_t kHashedFrom = 32;
  static std::uint64_t Hash(const TLocation& l) {
    const std::hash<std::string_view> h;
    std::uint64_t v = h(l.FileName) ^ l.Kind;
    for (const std::string* d : {&l.Detail1, &l.Detail2, &l.Detail3}) v = (v ^ h(*d)) * 0x9E3779B97F4A7C15ull;
    return v;
  }
  void Insert(std::uint64_t hash) {
    if (hashes_.size() <= hashed_) hashes_.resize(hashed_ + 1);
    hashes_[hashed_] = hash;
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at] >= 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::int32_t>(hashed_++);
  }
  const TRowInfo* hashedRow_ = nullptr;
  std::size_t hashed_ = 0;
  std::vector<std::uint64_t> hashes_;
  std::vector<std::int32_t> slots_;
};

// False when the field is no location.
bool AddLocationField(std::string_view field, TRowInfo& row, TMapReader& reader) {
  TLocation location;
  long long kind = 0;
  std::string_view file;
  if (field.find('"') == std::string_view::npos) {
    // No member is quoted (nearly every field): the members are the text between commas.
    std::string_view members[5];
    std::size_t count = 0;
    for (std::string_view rest = field;; ++count) {
      const auto comma = rest.find(',');
      if (count < 5) members[count] = rest.substr(0, comma);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (!TryParseInt(members[0], kind) || kind < lkInclude || kind > lkProject) return false;
    file = members[1];
    location.Detail1 = members[2];
    location.Detail2 = members[3];
    location.Detail3 = members[4];
  } else {
    auto members = SplitMembers(field);
    if (!TryParseInt(members[0], kind) || kind < lkInclude || kind > lkProject) return false;
    members.resize(std::max<std::size_t>(members.size(), 5));
    location.FileName = std::move(members[1]);
    location.Detail1 = std::move(members[2]);
    location.Detail2 = std::move(members[3]);
    location.Detail3 = std::move(members[4]);
    file = location.FileName;
  }
  location.Kind = static_cast<std::uint8_t>(kind);
  if (HasProjectPath(location.Kind) && IsRelativePath(file)) location.FileName = reader.ExpandedName(file);
  else if (file.data() != location.FileName.data()) location.FileName = file;
  if (location.Kind == lkForm && reader.ContextMode == 1 && row.Context().Context1.empty())
    row.SetContext(ExtractFileName(RemoveFileExt(location.FileName)), row.Context().Context2);
  if (reader.IsNew(row, location)) row.AppendLocation(std::move(location));
  return true;
}

// False when the line cannot be read.
bool ReadCurrentLine(std::string_view line, TRowInfo& row, TMapReader& reader) {
  const auto fields = Split(line, '\t');
  long long flags = 0;
  if (fields.size() < 2 || !TryParseInt(fields[0], flags)) return false;
  row.SetFlags(static_cast<int>(flags));
  row.SetComment(DecodeText(fields[1]));
  row.ReserveLocations(row.LocationCount() + fields.size() - 2);
  bool ok = true;
  for (std::size_t i = 2; i < fields.size(); ++i)
    if (!fields[i].empty() && !AddLocationField(fields[i], row, reader)) ok = false;
  return ok;
}

// The older form: a comment and tab-separated locations, or ";"-separated locations only.
bool ReadOldLine(std::string_view line, TRowInfo& row, TMapReader& reader) {
  const bool tabbed = line.empty() || line.find('\t') != std::string_view::npos;
  const auto fields = Split(line, tabbed ? '\t' : ';');
  std::size_t first = 0;
  if (tabbed) {
    row.SetComment(std::string(fields[0]));
    first = 1;
  }
  bool ok = true;
  for (std::size_t i = first; i < fields.size(); ++i)
    if (!fields[i].empty() && !AddLocationField(fields[i], row, reader)) ok = false;
  return ok;
}

void AppendHex(std::string& out, std::uint64_t v) {
  static const char digits[] = "0123456789abcdef";
  char b[16];
  for (int i = 15; i >= 0; --i, v >>= 4) b[i] = digits[v & 15];
  out.append(b, sizeof b);
}

std::string Hex(std::uint64_t v) {
  std::string out;
  AppendHex(out, v);
  return out;
}

bool ParseHex(std::string_view s, std::uint64_t& v) {
  if (s.empty() || s.size() > 16) return false;
  v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  return true;
}

struct TStampLine {
  bool Present = false;
  std::uint64_t Stamp = 0;
  long long Lines = 0;
  std::vector<std::uint64_t> Keys;
  std::set<std::pair<int, int>> Repeats;
};

// ";stamp", version, stamp, line count, keys, repeats; anything else reads as no stamp.
TStampLine ParseStamp(std::string_view line) {
  TStampLine s;
  const auto fields = Split(line, '\t');
  long long version = 0;
  if (fields.size() < 6 || fields[0] != kStampTag || !TryParseInt(fields[1], version) || version != kStampVersion ||
      !ParseHex(fields[2], s.Stamp) || !TryParseInt(fields[3], s.Lines) || s.Lines < 0)
    return s;
  if (!fields[4].empty()) {
    for (std::string_view k : Split(fields[4], ' ')) {
      std::uint64_t v = 0;
      if (!ParseHex(k, v)) return s;
      s.Keys.push_back(v);
    }
  }
  if (static_cast<long long>(s.Keys.size()) != s.Lines) return s;
  if (!fields[5].empty()) {
    for (std::string_view r : Split(fields[5], ' ')) {
      const auto colon = r.find(':');
      long long g = 0, k = 0;
      if (colon == std::string_view::npos || !TryParseInt(r.substr(0, colon), g) || !TryParseInt(r.substr(colon + 1), k))
        return s;
      s.Repeats.insert({static_cast<int>(g), static_cast<int>(k)});
    }
  }
  s.Present = true;
  return s;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // A line ends at CR or LF (find_first_of would look for each of them at every byte).
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    lines.push_back(text.substr(0, end));
    if (end == text.size()) break;
    text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  return lines;
}

// Without a usable account of the repeats: a row of a later file group with every string
// and the context of a row of an earlier group is that row written twice (a row of two
// source pages), and is dropped, so that the rows do not grow with every open and save.
void DropRepeatedRows(TStringTable& table, const TStorageLayout& loaded) {
  if (loaded.Origins.size() != static_cast<std::size_t>(table.RowCount())) return;
  std::unordered_map<std::string, int> groupOf;
  std::vector<int> drop;
  for (int row = 0; row < table.RowCount(); ++row) {
    std::string key;
    for (int c = 0; c < table.ColumnCount(); ++c) {
      if (table.Unicode()) {
        const WideString w = table.WideCell(c, row);
        key.append(reinterpret_cast<const char*>(w.data()), w.size() * 2);
      } else {
        key += table.AnsiCell(c, row);
      }
      key += '\0';
    }
    key += table.Context(row).Context1 + '\x7f' + table.Context(row).Context2;
    const int group = loaded.Origins[static_cast<std::size_t>(row)].first;
    const auto [it, fresh] = groupOf.emplace(std::move(key), group);
    if (!fresh && it->second < group) drop.push_back(row);
  }
  for (auto it = drop.rbegin(); it != drop.rend(); ++it) table.DeleteRow(*it);
}

}  // namespace

std::string MapFileName(std::string_view projectFileName) { return RemoveFileExt(projectFileName) + ".pdm"; }
std::string OldMapFileName(std::string_view projectFileName) { return RemoveFileExt(projectFileName) + ".dem"; }
std::string UnmatchedMapFileName(std::string_view projectFileName) {
  return RemoveFileExt(projectFileName) + ".pdm.unmatched";
}

std::uint64_t RowKey(const TStringTable& table, int row, int contextMask) {
  std::uint64_t h = platform::kHashSeed;
  h = platform::HashBytes(table.Unicode() ? "W" : "A", h);
  if (table.Unicode()) h = platform::HashUnits(table.WideCell(0, row), h);
  else h = platform::HashBytes(table.AnsiCell(0, row), h);
  const TVxContext& c = table.Context(row);
  h = platform::HashBytes("\x7f", h);
  if (contextMask & 1) h = platform::HashBytes(c.Context1, h);
  h = platform::HashBytes("\x7f", h);
  if (contextMask & 2) h = platform::HashBytes(c.Context2, h);
  return h;
}

TMapReadResult ReadMapFile(std::string_view projectFileName, TStringTable& table, int contextMode,
                           const TStorageLayout* loaded) {
  TMapReadResult result;
  std::string name = MapFileName(projectFileName);
  const bool oldForm = !platform::FileExists(name);
  if (oldForm) {
    name = OldMapFileName(projectFileName);
    if (!platform::FileExists(name)) {
      if (loaded && loaded->Known) DropRepeatedRows(table, *loaded);
      return result;
    }
    result.Old = true;
  }
  result.Found = true;
  const std::string bytes = platform::ReadFileBytes(name);
  const std::string directory = ExtractFileDir(projectFileName);
  TMapReader reader;
  reader.Directory = directory;
  reader.ContextMode = contextMode;
  std::vector<std::string_view> lines = Lines(bytes);
  TStampLine stamp;
  if (!oldForm && !lines.empty() && lines.back().substr(0, kStampTag.size()) == kStampTag) {
    stamp = ParseStamp(lines.back());
    lines.pop_back();
  }
  ProgressStart(TranslateText("Reading the map file"), static_cast<long long>(lines.size()));
  auto apply = [&](std::string_view line, int row) {
    ProgressStep();
    const bool ok = oldForm ? ReadOldLine(line, table.RowInfo(row), reader)
                            : ReadCurrentLine(line, table.RowInfo(row), reader);
    if (!ok) result.Old = true;
  };

  bool byPosition = true;
  if (stamp.Present && loaded && loaded->Known) {
    bool same = stamp.Stamp == loaded->Stamp && stamp.Lines == static_cast<long long>(lines.size());
    if (same && !stamp.Repeats.empty()) {
      // The rows the files hold twice (a row of two source pages) become one again.
      if (loaded->Origins.size() == static_cast<std::size_t>(table.RowCount())) {
        for (int row = table.RowCount() - 1; row >= 0; --row)
          if (stamp.Repeats.count(loaded->Origins[static_cast<std::size_t>(row)])) table.DeleteRow(row);
      } else {
        same = false;
      }
    }
    if (same && static_cast<long long>(table.RowCount()) != stamp.Lines) same = false;
    byPosition = same;
    if (!same) {
      DropRepeatedRows(table, *loaded);
      // Written for other files (a save cut off between the dictionary and the map): a
      // line goes only to the one row of its key, never by position.
      result.Mismatch = true;
      std::unordered_map<std::uint64_t, int> rowOf;
      for (int row = 0; row < table.RowCount(); ++row) {
        const auto [it, fresh] = rowOf.emplace(RowKey(table, row, 3), row);
        if (!fresh) it->second = -1;
      }
      std::unordered_map<std::uint64_t, int> lineCount;
      for (std::uint64_t k : stamp.Keys) ++lineCount[k];
      std::string unmatched;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line without its key (the count does not fit) is set aside too.
        const auto it = i < stamp.Keys.size() ? rowOf.find(stamp.Keys[i]) : rowOf.end();
        if (it != rowOf.end() && it->second >= 0 && lineCount[stamp.Keys[i]] == 1) {
          apply(lines[i], it->second);
          ++result.Matched;
        } else {
          unmatched += lines[i];
          unmatched += "\r\n";
          ++result.SetAside;
        }
      }
      if (!unmatched.empty()) {
        const std::string aside = UnmatchedMapFileName(projectFileName);
        std::string kept = platform::FileExists(aside) ? platform::ReadFileBytes(aside) : std::string();
        platform::WriteFileAtomic(aside, kept + unmatched);
      }
    }
  }
  if (!stamp.Present && loaded && loaded->Known) DropRepeatedRows(table, *loaded);
  if (byPosition)
    for (int row = 0; row < table.RowCount() && row < static_cast<int>(lines.size()); ++row) apply(lines[row], row);
  ProgressEnd();
  return result;
}

namespace {

void AppendNumber(std::string& line, unsigned value) {
  char digits[12];
  char* at = digits + sizeof digits;
  do *--at = static_cast<char>('0' + value % 10);
  while (value /= 10);
  line.append(at, digits + sizeof digits);
}

// The project directory as RelativePath compares it, so that a name below it is cut
// without a string made for every location.
struct TMapWriter {
  std::string_view Directory;
  std::string Prefix;  // the directory with one trailing "/", when it is a name of this system

  explicit TMapWriter(std::string_view directory) : Directory(directory) {
    if (!directory.empty() && directory.front() == '/') {
      Prefix = directory;
      while (Prefix.size() > 1 && Prefix.back() == '/') Prefix.pop_back();
      if (Prefix != "/") Prefix += '/';
    }
  }

  void AppendFile(std::string& line, const std::string& file) const {
    // A name of this system inside the directory: the rest, unless it would read back as
    // another name (absolute, or with a "\" that reads as a separator).
    if (!Prefix.empty() && !file.empty() && file.front() == '/') {
      if (file.size() > Prefix.size() && file.compare(0, Prefix.size(), Prefix) == 0) {
        const std::string_view rest = std::string_view(file).substr(Prefix.size());
        if (IsRelativePath(rest) && rest.find('\\') == std::string_view::npos) {
          AppendMember(line, rest);
          return;
        }
      }
      AppendMember(line, file);
      return;
    }
    AppendMember(line, RelativePath(file, Directory));
  }

  void AppendLine(std::string& line, const TRowInfo& row) const {
    AppendNumber(line, row.Flags());
    line += '\t';
    if (!row.Comment().empty()) line += EncodeText(row.Comment());
    for (const TLocation& location : row.LocationList()) {
      line += '\t';
      AppendNumber(line, location.Kind);
      line += ',';
      if (HasProjectPath(location.Kind)) AppendFile(line, location.FileName);
      else AppendMember(line, location.FileName);
      for (const std::string* detail : {&location.Detail1, &location.Detail2, &location.Detail3}) {
        line += ',';
        AppendMember(line, *detail);
      }
    }
  }
};

}  // namespace

std::string MapLine(const TRowInfo& row, std::string_view projectDirectory) {
  std::string line;
  TMapWriter(projectDirectory).AppendLine(line, row);
  return line;
}

void WriteMapFile(std::string_view projectFileName, const TStringTable& table, const TStorageLayout* saved) {
  const std::string directory = ExtractFileDir(projectFileName);
  const TMapWriter writer(directory);
  std::string text;
  if (!saved || !saved->Known) {
    ProgressStart(TranslateText("Writing the map file"), table.RowCount());
    for (int row = 0; row < table.RowCount(); ++row) {
      writer.AppendLine(text, table.RowInfo(row));
      text += "\r\n";
      ProgressStep();
    }
    platform::WriteFileAtomic(MapFileName(projectFileName), text);
    ProgressEnd();
    return;
  }
  ProgressStart(TranslateText("Writing the map file"), static_cast<long long>(saved->Rows.size()));
  std::string keys;
  keys.reserve(saved->Rows.size() * 17);
  for (int row : saved->Rows) {
    writer.AppendLine(text, table.RowInfo(row));
    text += "\r\n";
    ProgressStep();
    if (!keys.empty()) keys += ' ';
    AppendHex(keys, RowKey(table, row, saved->ContextMask));
  }
  std::string repeats;
  for (const auto& [group, position] : saved->Repeats) {
    if (!repeats.empty()) repeats += ' ';
    repeats += std::to_string(group) + ":" + std::to_string(position);
  }
  text += std::string(kStampTag) + "\t" + std::to_string(kStampVersion) + "\t" + Hex(saved->Stamp) + "\t" +
          std::to_string(saved->Rows.size()) + "\t" + keys + "\t" + repeats + "\r\n";
  platform::WriteFileAtomic(MapFileName(projectFileName), text);
  ProgressEnd();
}

}  // namespace pd
