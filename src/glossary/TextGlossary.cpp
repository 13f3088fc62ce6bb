/*
 * Turns a delimited text file into the lookup index of one language pair. SetLanguage drives the
 * path: file bytes, then text by DecodeFile, then pairs by ParseLines, then the index. The two
 * parsing options, delimiter and quotes, have to be set before that call, since the file is parsed
 * with their values at that moment. The remaining methods reset, copy and store these options
 * after the base class has handled its own.
 */
#include "glossary/TextGlossary.h"

#include "model/Charset.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

// One field from pos: quoted, the text up to the closing quote (an unclosed one runs to the
// line end) and the delimiter after it; else the text up to the delimiter. False when an
// unquoted field has no delimiter behind it and one was required.
bool TakeField(std::u16string_view line, std::size_t& pos, char16_t delimiter, bool quotes, bool needDelimiter,
               std::u16string& field) {
  // With a comma as delimiter, "a,b" in quotes followed by ,c gives the field a,b and leaves pos
  // on the c, so the comma inside the quotes does not split. The first quote after the opening one
  // closes the field.
  if (quotes && pos < line.size() && line[pos] == u'"') {
    const std::size_t close = line.find(u'"', pos + 1);
    if (close == std::u16string_view::npos) {
      field.assign(line.substr(pos + 1));
      pos = line.size();
      return true;
    }
    field.assign(line.substr(pos + 1, close - pos - 1));
    pos = close + 1;
    if (pos < line.size() && line[pos] == delimiter) ++pos;
    return true;
  }
  // A delimiter of 0 means there is none, so the field is the rest of the line, or a refusal when
  // a delimiter is required.
  const std::size_t d = delimiter ? line.find(delimiter, pos) : std::u16string_view::npos;
  if (d == std::u16string_view::npos) {
    // A refusal leaves pos and field as they were.
    if (needDelimiter) return false;
    // The limit matters because substr throws when its start lies beyond the end.
    field.assign(line.substr(std::min(pos, line.size())));
    pos = line.size();
    return true;
  }
  field.assign(line.substr(pos, d - pos));
  pos = d + 1;
  return true;
}

}  // namespace

std::vector<TGlossaryEntry> TTextGlossary::ParseLines(std::u16string_view text, char16_t delimiter, bool quotes) {
  std::vector<TGlossaryEntry> entries;
  std::size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    const std::u16string_view line = text.substr(start, end - start);
    start = end + 1;
    // CR, LF and the pair CR LF each end one line. Lines are split before quotes are looked at, so
    // a quoted field cannot run over a line break.
    if (end < text.size() && text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
    // The first line is dropped whatever it holds, even when it is empty.
    if (first) {
      first = false;
      continue;
    }
    if (line.empty()) continue;
    std::size_t pos = 0;
    TGlossaryEntry e;
    // A quoted native text may end the line; an unquoted one needs the delimiter.
    const bool quotedNative = quotes && line[0] == u'"';
    if (!TakeField(line, pos, delimiter, quotes, !quotedNative, e.Native)) continue;
    // A line that ends after its native text still makes an entry, with an empty translation.
    // Fields after the second are ignored: with tabs, a, b, c gives the pair a and b.
    if (pos < line.size()) TakeField(line, pos, delimiter, quotes, false, e.Translation);
    entries.push_back(std::move(e));
  }
  return entries;
}

WideString TTextGlossary::DecodeFile(std::string_view b, int codePage) {
  // Plain char may be signed, and 0xEF would then compare as a negative number.
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
    return platform::CodePage::Utf8ToWide(b.substr(3));
  if (b.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    const bool little = at(0) == 0xFF;
    WideString w;
    w.reserve(b.size() / 2);
    // Starts behind the two-byte mark and takes whole pairs, so an odd last byte is dropped. The
    // bytes 41 00 give 0x0041 in little-endian order, and 00 41 give the same in big-endian.
    for (std::size_t i = 2; i + 1 < b.size(); i += 2)
      w.push_back(static_cast<char16_t>(little ? at(i) | (at(i + 1) << 8) : (at(i) << 8) | at(i + 1)));
    return w;
  }
  return platform::CodePage::ToWide(b, codePage);
}

void TTextGlossary::SetLanguage(const TVxLanguage& language) {
  // On false the file is not read and the index is not rebuilt. LangId, used below, selects the
  // code page for a file without a byte order mark.
  if (!Prepares(language)) return;
  const std::string bytes = platform::ReadFileBytes(FileName);
  const WideString text = DecodeFile(bytes, CodePageOfLocale(static_cast<LCID>(LangId)));
  index_.Build(ParseLines(text, Delimiter, EncloseInQuotes));
}

// Copies through Assign, so an option added to this class has to be added there to reach a clone.
std::unique_ptr<TGlossary> TTextGlossary::Clone() const {
  auto g = std::make_unique<TTextGlossary>();
  g->Assign(*this);
  return g;
}

void TTextGlossary::Clear() {
  TCustomTextGlossary::Clear();
  Delimiter = u'\t';
  EncloseInQuotes = false;
}

void TTextGlossary::Assign(const TGlossary& other) {
  TCustomTextGlossary::Assign(other);
  // A glossary of another kind passes on just the base part; delimiter and quotes then keep their
  // present values.
  if (const auto* t = dynamic_cast<const TTextGlossary*>(&other)) {
    Delimiter = t->Delimiter;
    EncloseInQuotes = t->EncloseInQuotes;
  }
}

void TTextGlossary::SaveToSettings(platform::IniFile& ini, const std::string& section,
                                   const std::string& prefix) const {
  TCustomTextGlossary::SaveToSettings(ini, section, prefix);
  // The key keeps the spelling that stored settings have.
  if (Delimiter != u'\t') ini.WriteInteger(section, prefix + "Delimeter", Delimiter);
  if (EncloseInQuotes) ini.WriteBool(section, prefix + "EncloseInQuotes", true);
}

void TTextGlossary::LoadFromSettings(const platform::IniFile& ini, const std::string& section,
                                     const std::string& prefix) {
  TCustomTextGlossary::LoadFromSettings(ini, section, prefix);
  Delimiter = static_cast<char16_t>(ini.ReadInteger(section, prefix + "Delimeter", 9));
  EncloseInQuotes = ini.ReadBool(section, prefix + "EncloseInQuotes", false);
}

}  // namespace pd
