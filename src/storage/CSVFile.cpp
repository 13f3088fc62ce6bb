/*
 * Splits a two-column glossary into lines when it is opened, then hands out native and translation
 * pairs one call at a time. OpenBytes fills one of two line lists, 8-bit or wide, and unicode_
 * tells ReadPair which one to walk. Both ReadPair forms advance the same position, next_, so
 * mixing them continues through the file rather than starting again. The line templates serve both
 * string types. The language lookup stands apart: it works from the file name and touches no
 * object state.
 */
#include "storage/CSVFile.h"

#include <array>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "storage/TextTranslationFile.h"

namespace pd {
namespace {

template <class S>
using Char = typename S::value_type;

// The separator is "," when the line has more commas than semicolons outside quotes, else
// ";" (a line with neither, or as many of each, uses ";").
template <class S>
Char<S> SeparatorOf(const S& line) {
  std::size_t commas = 0, semicolons = 0;
  bool quoted = false;
  for (const auto c : line) {
    // A doubled quote inside a quoted field flips the flag twice, so it needs no case of its own.
    // In a;"b,c,d" the commas are skipped and the one semicolon wins.
    if (c == Char<S>('"')) quoted = !quoted;
    else if (!quoted && c == Char<S>(',')) ++commas;
    else if (!quoted && c == Char<S>(';')) ++semicolons;
  }
  return commas > semicolons ? Char<S>(',') : Char<S>(';');
}

// The next field from pos; false when the rest is empty (no more fields).
template <class S>
bool NextField(const S& line, std::size_t& pos, Char<S> separator, S& field) {
  // Cleared before the end test, because SplitCsvLine ignores the result for its first two fields:
  // the line "a;" must give an empty translation, not the previous one.
  field.clear();
  if (pos >= line.size()) return false;
  if (line[pos] == Char<S>('"')) {
    // Two double quotes in a row stand for one; an unclosed quote runs to the line end.
    std::size_t i = pos + 1;
    for (; i < line.size(); ++i) {
      if (line[i] != Char<S>('"')) {
        field += line[i];
      } else if (i + 1 < line.size() && line[i + 1] == Char<S>('"')) {
        field += line[i];
        ++i;
      } else {
        break;
      }
    }
    // For "a";b the loop stops at i = 2 and pos becomes 4, the b. After an unclosed quote pos lies
    // past the end, so the next call returns false.
    pos = i + 2;  // the closing quote and the separator after it
    return true;
  }
  std::size_t end = line.find(separator, pos);
  if (end == S::npos) end = line.size();
  field.assign(line, pos, end - pos);
  pos = end + 1;
  return true;
}

template <class S>
S TrimSpaces(const S& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == Char<S>(' ')) ++a;
  while (b > a && s[b - 1] == Char<S>(' ')) --b;
  return s.substr(a, b - a);
}

template <class S>
bool NextPair(const std::vector<S>& lines, std::size_t& next, S& native, S& translation, bool trim) {
  while (next < lines.size() && lines[next].empty()) ++next;
  if (next >= lines.size()) return false;
  // The position moves on before the pair is returned, so a line is handed out once.
  SplitCsvLine(lines[next++], native, translation);
  if (trim) {
    native = TrimSpaces(native);
    translation = TrimSpaces(translation);
  }
  return true;
}

struct TPrefix {
  const char* Code;
  int Primary, Sub;
};
// Codes are in lower case because LanguageOfPrefix lowers the name before comparing. Example: "br"
// gives 22 + 1 * 1024 = 1046.
constexpr std::array<TPrefix, 25> kPrefixes{{
    {"ar", 1, 0},  {"br", 22, 1}, {"ca", 3, 0},  {"cz", 5, 0},  {"da", 6, 0},  {"du", 19, 0}, {"eu", 22, 2},
    {"fn", 11, 0}, {"fr", 12, 0}, {"ge", 7, 0},  {"gr", 8, 0},  {"hu", 14, 0}, {"it", 16, 0}, {"jp", 17, 0},
    {"ko", 18, 0}, {"no", 20, 0}, {"po", 21, 0}, {"ru", 25, 0}, {"sc", 4, 2},  {"sk", 27, 0}, {"sl", 36, 0},
    {"sp", 10, 0}, {"sw", 29, 0}, {"tc", 4, 1},  {"tu", 31, 0},
}};

}  // namespace

template <class S>
void SplitCsvLine(const S& line, S& native, S& translation) {
  const Char<S> separator = SeparatorOf(line);
  std::size_t pos = 0;
  NextField(line, pos, separator, native);
  NextField(line, pos, separator, translation);
  // A translation of one character or none gives way to a third field, when there is one:
  // glossaries of one-character translations keep theirs.
  S third;
  // Example: "hund;m;dog" gives "dog", while "hund;m" keeps "m".
  if (translation.size() <= 1 && NextField(line, pos, separator, third)) translation = std::move(third);
}

// The header only declares the template, so other sources link against these two instantiations.
template void SplitCsvLine(const AnsiString&, AnsiString&, AnsiString&);
template void SplitCsvLine(const WideString&, WideString&, WideString&);

void TVxCSVFile::Open(const std::string& fileName) { OpenBytes(platform::ReadFileBytes(fileName), fileName); }

void TVxCSVFile::OpenBytes(std::string_view bytes, const std::string& fileName) {
  fileName_ = fileName;
  ansi_.clear();
  wide_.clear();
  next_ = 1;  // past the header
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    unicode_ = true;
    const WideString text = platform::CodePage::Utf8ToWide(bytes.substr(3));
    // The UTF-8 text is encoded again as UTF-16 behind a byte order mark, so that SplitTextFile
    // handles it like a UTF-16 file.
    std::string le = Utf16Mark(1);
    AppendUtf16Bytes(le, text, 1);
    wide_ = SplitTextFile(le, fileName).Wide;
    return;
  }
  TTextFileLines lines = SplitTextFile(bytes, fileName);
  unicode_ = lines.Unicode;
  ansi_ = std::move(lines.Ansi);
  wide_ = std::move(lines.Wide);
}

bool TVxCSVFile::ReadPair(AnsiString& native, AnsiString& translation, bool trim) {
  if (!unicode_) return NextPair(ansi_, next_, native, translation, trim);
  WideString n, t;
  if (!NextPair(wide_, next_, n, t, trim)) return false;
  native = platform::CodePage::WideToUtf8(n);
  translation = platform::CodePage::WideToUtf8(t);
  return true;
}

bool TVxCSVFile::ReadPair(WideString& native, WideString& translation, bool trim) {
  if (unicode_) return NextPair(wide_, next_, native, translation, trim);
  AnsiString n, t;
  if (!NextPair(ansi_, next_, n, t, trim)) return false;
  native.assign(n.begin(), n.end());
  // Where char is signed, byte 0xE9 widens to 0xFFE9; the mask brings it back to 0x00E9.
  for (char16_t& c : native) c &= 0xFF;
  translation.assign(t.begin(), t.end());
  for (char16_t& c : translation) c &= 0xFF;
  return true;
}

int TVxCSVFile::LanguageOfPrefix(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  // Without a slash the name starts at 0. A name of one character or none matches no code and ends
  // in 0.
  std::string name = AsciiLowerCopy(fileName.substr(slash == std::string_view::npos ? 0 : slash + 1).substr(0, 2));
  for (const TPrefix& p : kPrefixes)
    if (name == p.Code) return p.Primary + p.Sub * 1024;
  return 0;
}

int TVxCSVFile::LanguageOfFileName(const std::string& fileName) {
  if (fileName.empty() || !platform::FileExists(fileName)) return 0;
  return LanguageOfPrefix(fileName);
}

}  // namespace pd
