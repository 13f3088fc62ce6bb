/*
 * Translates between Windows language numbers and ISO codes by searching a text file with fixed
 * columns. Table returns a shared, unchanging parse of the file and renews it when the path or the
 * file's identity changes; Find then scans it for the first match. The mutex covers only the path
 * and the cached pointer, as searches run on the caller's own reference. SetTableFile has to
 * supply a path before a look-up that needs the table, or that look-up throws.
 */
#include "model/LocaleConverter.h"

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "model/Format.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {
namespace {

struct TEntry {
  std::string Language;  // two characters, as written
  int Primary = 0;
  std::string Country;
  int Sub = 0;
  std::string LanguageName;  // UTF-8
  std::string CountryName;
};

// Tells whether the file on disk is still the one parsed: a replaced file shows in the inode, an
// edited one in size or time, with nanoseconds separating writes within one second.
struct TIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  bool operator==(const TIdentity& o) const {
    return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
           Modified.tv_nsec == o.Modified.tv_nsec;
  }
};

// The lines up to the first bad one; a look-up that gets past them fails with its error,
// as one that reads the file line by line would.
struct TTable {
  std::string Path;
  TIdentity Identity;
  std::vector<TEntry> Entries;
  std::string Error;
};

std::mutex g_mutex;
std::string g_path;
// The table is const once published. A renewal swaps the pointer, and a look-up still holding the
// old table finishes on it.
std::shared_ptr<const TTable> g_table;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The caller must make sure that at + 1 lies inside the line. "1A" gives 1 * 16 + 10 = 26.
std::optional<int> Hex2(std::string_view line, std::size_t at) {
  const int high = HexDigit(line[at]);
  const int low = HexDigit(line[at + 1]);
  if (high < 0 || low < 0) return std::nullopt;
  return high * 16 + low;
}

std::shared_ptr<const TTable> Parse(const std::string& path, const TIdentity& identity) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError(FormatText("Cannot open file %s", {path}));
  auto table = std::make_shared<TTable>();
  table->Path = path;
  table->Identity = identity;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Binary mode leaves the carriage return of CRLF files on the line, where it would end up in
    // the country name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are skipped after being counted, so the number in an error matches the file.
    if (line.empty()) continue;
    // Columns 1-2 code, 4-5 hex primary, 7-8 country, 10-11 hex sub-language, 13- names.
    std::optional<int> primary, sub;
    // Eleven characters are the least that lets Hex2 read positions 9 and 10; a shorter line
    // leaves both numbers empty and takes the error path. In "de 07 DE 01 German;Germany" they are
    // 7 and 1.
    if (line.size() >= 11) {
      primary = Hex2(line, 3);
      sub = Hex2(line, 9);
    }
    if (!primary || !sub) {
      table->Error = FormatText("%s, line %d: not a locale line (\"ll pp CC ss names\")", {path, number});
      break;
    }
    TEntry entry;
    entry.Language = line.substr(0, 2);
    entry.Primary = *primary;
    entry.Country = line.substr(6, 2);
    entry.Sub = *sub;
    const std::string names = line.size() > 12 ? line.substr(12) : std::string();
    const std::size_t semicolon = names.find(';');
    // Without a semicolon the whole rest is the language name and the country name stays empty.
    entry.LanguageName = platform::CodePage::ToUtf8(names.substr(0, semicolon), 1252);
    if (semicolon != std::string::npos) entry.CountryName = platform::CodePage::ToUtf8(names.substr(semicolon + 1), 1252);
    table->Entries.push_back(std::move(entry));
  }
  // getline stops both at the end and on a read error; this check keeps a partly read table from
  // being cached.
  if (in.bad()) throw EInOutError(FormatText("Cannot read file %s", {path}));
  return table;
}

std::shared_ptr<const TTable> Table() {
  std::lock_guard lock(g_mutex);
  if (g_path.empty()) throw EInOutError(TranslateText("The ISO locale table is not set"));
  struct stat st {};
  if (::stat(g_path.c_str(), &st) != 0) {
    // Dropping the cache means a file that has vanished gives an error instead of old answers.
    g_table.reset();
    throw EInOutError(FormatText("Cannot open file %s", {g_path}));
  }
  const TIdentity identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  // If Parse throws, g_table keeps its old value, whose path or identity still differs, so the
  // next call tries again.
  if (!g_table || g_table->Path != g_path || !(g_table->Identity == identity)) g_table = Parse(g_path, identity);
  return g_table;
}

// The first entry that matches, or nullptr; past the parsed lines the table's error.
template <typename Match>
const TEntry* Find(const TTable& table, Match&& match) {
  // Order matters: a primary language can occur once per country, and a search by language alone
  // takes the first of them.
  for (const TEntry& entry : table.Entries) {
    if (match(entry)) return &entry;
  }
  if (!table.Error.empty()) throw EConvertError(table.Error);
  return nullptr;
}

// The items are views into text, which must outlive them. Nothing is trimmed, and inner empty
// items stay: "1,,2" gives three items, "1,2," two.
std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> items;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    items.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

}  // namespace

void TVxLocaleConverter::SetTableFile(std::string path) {
  std::lock_guard lock(g_mutex);
  g_path = std::move(path);
  g_table.reset();
}

std::string TVxLocaleConverter::TableFile() {
  std::lock_guard lock(g_mutex);
  return g_path;
}

std::string TVxLocaleConverter::IsoLanguageCode(int primary) {
  if (primary <= 0) return "  ";
  const auto table = Table();
  const TEntry* entry = Find(*table, [&](const TEntry& e) { return e.Primary == primary; });
  return entry ? entry->Language : "??";
}

int TVxLocaleConverter::PrimaryFromIso(std::string_view code) {
  const auto table = Table();
  // The comparison is exact, so "DE" does not match an entry written "de".
  const TEntry* entry = Find(*table, [&](const TEntry& e) { return e.Language == code; });
  return entry ? entry->Primary : 0;
}

std::string TVxLocaleConverter::IsoCountryCode(int primary, int sub) {
  if (primary <= 0 || sub == 0) return "  ";
  const auto table = Table();
  const TEntry* entry = Find(*table, [&](const TEntry& e) { return e.Primary == primary && e.Sub == sub; });
  return entry ? entry->Country : "??";
}

int TVxLocaleConverter::SubFromIso(int primary, std::string_view country) {
  const auto table = Table();
  const TEntry* entry = Find(*table, [&](const TEntry& e) { return e.Primary == primary && e.Country == country; });
  return entry ? entry->Sub : 0;
}

std::string TVxLocaleConverter::IsoCountryList(int primary, std::string_view subs) {
  std::string result;
  for (const std::string_view item : Split(subs)) {
    int sub = 0;
    try {
      sub = std::stoi(std::string(item));
    } catch (const std::exception&) {
      throw EConvertError(FormatText("'%s' is not a valid integer value", {std::string(item)}));
    }
    const std::string code = IsoCountryCode(primary, sub);
    if (code == "  ") continue;
    if (!result.empty()) result += ',';
    result += code;
  }
  return result;
}

std::string TVxLocaleConverter::SubLanguageList(int primary, std::string_view countries) {
  std::string result;
  for (const std::string_view item : Split(countries)) {
    if (!result.empty()) result += ',';
    // An unknown country adds 0 rather than being skipped, so the numbers keep the positions of
    // the countries.
    result += std::to_string(SubFromIso(primary, item));
  }
  return result;
}

std::string TVxLocaleConverter::LanguageName(int primary) {
  const auto table = Table();
  const TEntry* entry = Find(*table, [&](const TEntry& e) { return e.Primary == primary; });
  return entry ? entry->LanguageName : std::string();
}

std::string TVxLocaleConverter::LocaleName(int primary, int sub) {
  const auto table = Table();
  const TEntry* entry = Find(*table, [&](const TEntry& e) { return e.Primary == primary && e.Sub == sub; });
  return entry ? entry->LanguageName + " (" + entry->CountryName + ")" : std::string();
}

namespace {

template <typename Lookup>
std::string KnownCode(Lookup&& lookup) {
  try {
    std::string code = lookup();
    // Both placeholders become an empty string, as does an EVxError from the look-up; other
    // exceptions pass through.
    return code == "??" || code == "  " ? std::string() : code;
  } catch (const EVxError&) {
    return {};
  }
}

}  // namespace

std::string TVxLocaleConverter::KnownLanguageCode(int primary) {
  return KnownCode([&] { return IsoLanguageCode(primary); });
}

std::string TVxLocaleConverter::KnownCountryCode(int primary, int sub) {
  return KnownCode([&] { return IsoCountryCode(primary, sub); });
}

}  // namespace pd
