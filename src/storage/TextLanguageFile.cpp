/*
 * Converts between the bytes of a language file and TVxLanguage records, as 8-bit text or UTF-16.
 * Reading splits the bytes into lines and each line into tab-separated fields, which are assigned
 * by position; writing joins them in the same order, so the two must change together. The native
 * name is UTF-8 in memory but in the language's own code page in an 8-bit file, where the other
 * text fields pass through unconverted.
 */
#include "storage/TextLanguageFile.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Strings.h"

namespace pd {
namespace {

// Field positions run from 0 to 12. A shorter line is still read, but marks the content as Old.
constexpr int kFieldCount = 13;

// A line with n tabs gives n + 1 fields, empty ones included, so an empty line gives one empty
// field. The views point into the line, which must outlive them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// The file as UTF-8 lines; the native names of an 8-bit file stay raw for their code page.
std::vector<std::string> Lines(std::string_view bytes, bool& unicode) {
  std::string text;
  unicode = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
  if (unicode) {
    bool little = bytes[0] == '\xFF';
    std::u16string wide;
    wide.reserve((bytes.size() - 2) / 2);
    // The pairs start after the two mark bytes, and an odd last byte is ignored. In big-endian
    // order the bytes 00 41 give hi 0 and lo 0x41, the letter A.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
      auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
      wide.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    text = platform::CodePage::WideToUtf8(wide);
  } else {
    text.assign(bytes);
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  // CR LF counts as one line end, and so does a lone CR or LF. Blank lines are kept so that the
  // line numbers in error messages match the file; a line end at the very end adds no line.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

// An empty field counts as 0, which lets short lines through. Other text must be an integer from
// -2147483647 to 2147483647, so 2147483648 raises the error.
int Number(std::string_view field, std::string_view name, int line) {
  std::string trimmed = Trim(field);
  if (trimmed.empty()) return 0;
  long long value = 0;
  if (!TryParseInt(trimmed, value) || value < -2147483647LL || value > 2147483647LL)
    throw EConvertError(std::string(name) + ", line " + std::to_string(line) + ": '" + trimmed +
                        "' is not a valid integer value");
  return static_cast<int>(value);
}

// A tab or line end inside a value would shift the fields or split the line when the file is read
// back. Dropping single bytes leaves UTF-8 intact, as its multi-byte sequences contain none of
// these values.
std::string Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\t' && c != '\r' && c != '\n') out.push_back(c);
  return out;
}

}  // namespace

TLanguageFileContent ParseLanguageFile(std::string_view bytes, std::string_view name) {
  TLanguageFileContent content;
  std::vector<std::string> lines = Lines(bytes, content.Unicode);
  int lineNumber = 0;
  for (const std::string& line : lines) {
    ++lineNumber;
    if (Trim(line).empty()) continue;
    auto f = SplitTabs(line);
    if (f.size() < kFieldCount) content.Old = true;
    // A field past the end of a short line reads as empty, so a line of six fields gives 0 for
    // font size and code page before FillDefaults runs.
    auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string_view{}; };
    TVxLanguage language;
    language.Name = std::string(field(0));
    language.PrimaryLanguage = Number(field(2), name, lineNumber);
    language.SetSubLanguagesText(field(3));
    language.SubLanguage = Number(field(4), name, lineNumber);
    language.FontName = std::string(field(5));
    language.FontSize = Number(field(6), name, lineNumber);
    language.Flags = static_cast<std::uint8_t>(Number(field(7), name, lineNumber));
    language.Charset = static_cast<std::uint8_t>(Number(field(8), name, lineNumber));
    language.CodePage = Number(field(9), name, lineNumber);
    language.LanguageCode = std::string(field(10));
    language.SetCountriesText(field(11));
    language.CountryCode = std::string(field(12));
    // Has to follow the reading of CodePage, which an 8-bit name needs for its conversion.
    // FillDefaults comes later, so the page used here is the one in the file.
    language.NativeName = content.Unicode ? std::string(field(1)) : platform::CodePage::ToUtf8(field(1), language.CodePage);
    language.FillDefaults();
    content.Languages.push_back(std::move(language));
  }
  return content;
}

TLanguageFileContent ReadLanguageFile(const std::string& fileName) {
  return ParseLanguageFile(platform::ReadFileBytes(fileName), fileName);
}

// Each line is put together as 8-bit text first. For UTF-16 the finished line is widened as a
// whole, so the native name must still be UTF-8 at that point.
std::string LanguageFileBytes(const std::vector<const TVxLanguage*>& languages, bool unicode, int byteOrder) {
  std::string out;
  if (unicode) out += byteOrder == 0 ? "\xFE\xFF" : "\xFF\xFE";
  for (const TVxLanguage* l : languages) {
    std::string native = Sanitize(l->NativeName);
    std::string line = Sanitize(l->Name) + '\t' +
                       (unicode ? native : platform::CodePage::FromUtf8(native, l->CodePage)) + '\t' +
                       std::to_string(l->PrimaryLanguage) + '\t' + l->SubLanguagesText() + '\t' +
                       std::to_string(l->SubLanguage) + '\t' + Sanitize(l->FontName) + '\t' +
                       std::to_string(l->FontSize) + '\t' + std::to_string(l->Flags) + '\t' +
                       std::to_string(l->Charset) + '\t' + std::to_string(l->CodePage) + '\t' +
                       Sanitize(l->LanguageCode) + '\t' + Sanitize(l->CountriesText()) + '\t' +
                       Sanitize(l->CountryCode) + "\r\n";
    if (!unicode) {
      out += line;
      continue;
    }
    // Each code unit is ordered by itself: the letter A, 0x0041, becomes 00 41 for byteOrder 0 and
    // 41 00 for other values.
    for (char16_t u : platform::CodePage::Utf8ToWide(line)) {
      char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
      if (byteOrder == 0) {
        out.push_back(hi);
        out.push_back(lo);
      } else {
        out.push_back(lo);
        out.push_back(hi);
      }
    }
  }
  return out;
}

void WriteLanguageFile(const std::string& fileName, const std::vector<const TVxLanguage*>& languages, bool unicode,
                       int byteOrder) {
  // The bytes are complete before the file is touched, so a failure while building them leaves an
  // existing file as it was.
  platform::WriteFileAtomic(fileName, LanguageFileBytes(languages, unicode, byteOrder));
}

}  // namespace pd
