/*
 * Writes and reads gettext PO files with one target language. WritePo builds the header entry and
 * then one escaped entry per unit. ReadPo finds the charset in the raw bytes, converts the text to
 * UTF-8, lets TPoParser split it into TEntry records, and turns these into units. The header entry
 * supplies the language tags, while obsolete, plural and fuzzy entries are counted in the report
 * and left out of the document.
 */
#include "exchange/PoFormat.h"

#include <algorithm>
#include <ctime>
#include <cctype>
#include <map>
#include <optional>

#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"

namespace pd::exchange {
namespace {

// Writes text as one PO string, the counterpart of Unquote. Bytes from 0x80 up pass unchanged,
// which keeps UTF-8 sequences whole; the loop variable is unsigned so that they do not compare as
// control characters.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          // Octal, three digits, so that a following digit is not taken into it.
          out += '\\';
          // Two bits, then three, then three: 0x1B becomes \033.
          out += static_cast<char>('0' + (c >> 6));
          out += static_cast<char>('0' + ((c >> 3) & 7));
          out += static_cast<char>('0' + (c & 7));
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void AppendKeyword(std::string& out, std::string_view keyword, std::string_view text) {
  out += keyword;
  out += ' ';
  AppendQuoted(out, text);
  out += '\n';
}

// Gives each line of text its own prefix, since a bare line break would end the comment. CR, LF
// and CR LF each count as one break. A blank line yields the prefix alone, and so does the end of
// a text that finishes with a break.
void AppendCommentLines(std::string& out, std::string_view prefix, std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    out += prefix;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty()) {
      out += ' ';
      out += line;
    }
    out += '\n';
    if (end == text.size()) break;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// True when just one of the texts begins, or just one ends, with a line break, such as "Save\n"
// against "Speichern". The gettext tools reject such pairs. An untranslated entry is no mismatch.
bool BreakMismatch(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  return (a.front() == '\n') != (b.front() == '\n') || (a.back() == '\n') != (b.back() == '\n');
}

// ---- Reading

struct TEntry {
  // Where the entry began, its comments included; 0 until a line is taken in. Used in error
  // messages.
  int Line = 0;
  // Absent differs from empty: an entry with an empty msgid is the header just when it has no
  // context.
  std::optional<std::string> Context;
  std::string Id;
  // Needed because an empty Id is legal, so Id itself cannot show whether msgid was seen.
  bool HasId = false;
  bool Plural = false;
  bool Fuzzy = false;
  bool Obsolete = false;
  std::map<int, std::string> Strings;  // msgstr (0) or msgstr[n]
  std::string Comment;
  std::vector<std::string> Locations;
};

// Line-based parser for a single pass. It keeps a view of the text and a reference to the file
// name, so both must outlive it.
class TPoParser {
 public:
  TPoParser(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {}

  // Collects lines into the current entry; last records the latest keyword and decides whether a
  // line continues the entry or starts the next.
  std::vector<TEntry> Parse() {
    std::vector<TEntry> entries;
    TEntry entry;
    bool started = false;  // a keyword was seen in this entry
    // The string that continuation lines append to; null while no keyword has been read.
    std::string* target = nullptr;
    enum { kNone, kContext, kId, kPlural, kStr } last = kNone;
    auto flush = [&] {
      if (started) {
        if (!entry.HasId) Fail(entry.Line, UiText("msgid is missing"));
        entries.push_back(std::move(entry));
      }
      // The reset also clears target, which pointed into the entry just handed over.
      entry = TEntry{};
      started = false;
      target = nullptr;
      last = kNone;
    };
    while (NextLine()) {
      std::string_view line = line_;
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
      std::size_t lead = 0;
      while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
      line.remove_prefix(lead);
      if (line.empty()) continue;
      bool obsolete = false;
      if (line.substr(0, 2) == "#~") {
        obsolete = true;
        line.remove_prefix(2);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        // Skips a bare marker and the "#~|" lines, which hold the previous text of an obsolete
        // entry.
        if (line.empty() || line.front() == '|') continue;
      } else if (line.front() == '#') {
        // A comment after msgid or msgstr belongs to the next entry; one between msgctxt and msgid
        // stays with the current.
        if (started && last != kNone && last != kContext) flush();
        if (line.substr(0, 2) == "#,") {
          std::string_view flags = line.substr(2);
          if (flags.find("fuzzy") != std::string_view::npos) entry.Fuzzy = true;
        } else if (line.substr(0, 2) == "#.") {
          std::string_view c = line.substr(2);
          if (!c.empty() && c.front() == ' ') c.remove_prefix(1);
          // Several extracted comments are joined by line breaks, which reverses
          // AppendCommentLines.
          if (!entry.Comment.empty()) entry.Comment += '\n';
          entry.Comment += c;
        } else if (line.substr(0, 2) == "#:") {
          std::string_view refs = line.substr(2);
          std::size_t p = 0;
          while (p < refs.size()) {
            while (p < refs.size() && refs[p] == ' ') ++p;
            std::size_t e = refs.find(' ', p);
            if (e == std::string_view::npos) e = refs.size();
            if (e > p) entry.Locations.emplace_back(refs.substr(p, e - p));
            p = e;
          }
        }
        if (entry.Line == 0) entry.Line = lineNo_;
        continue;
      }
      // A line that starts with a quote continues the string of the last keyword.
      if (line.front() == '"') {
        if (!target) Fail(lineNo_, UiText("a string without a keyword"));
        *target += Unquote(line);
        continue;
      }
      // A quote ends the keyword too, so a string may follow it without a space.
      std::size_t sp = 0;
      while (sp < line.size() && line[sp] != ' ' && line[sp] != '\t' && line[sp] != '"') ++sp;
      const std::string_view keyword = line.substr(0, sp);
      std::string_view rest = line.substr(sp);
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      if (keyword == "msgctxt") {
        // Context comes first in an entry, so this keyword closes whatever was open.
        if (started) flush();
        started = true;
        if (entry.Line == 0) entry.Line = lineNo_;
        entry.Context = Unquote(rest);
        target = &*entry.Context;
        last = kContext;
      } else if (keyword == "msgid") {
        // Right after msgctxt the id belongs to the same entry; otherwise it opens a new one.
        if (started && last != kContext) flush();
        started = true;
        if (entry.Line == 0) entry.Line = lineNo_;
        entry.HasId = true;
        entry.Id = Unquote(rest);
        target = &entry.Id;
        last = kId;
      } else if (keyword == "msgid_plural") {
        if (last != kId) Fail(lineNo_, UiText("msgid_plural without msgid"));
        entry.Plural = true;
        // The plural text is not passed on; it is stored so that its continuation lines have
        // somewhere to go.
        plural_ = Unquote(rest);
        target = &plural_;
        last = kPlural;
      } else if (keyword.substr(0, 6) == "msgstr") {
        if (!entry.HasId) Fail(lineNo_, UiText("msgstr without msgid"));
        int index = 0;
        if (keyword.size() > 6) {
          // The shortest indexed form, msgstr[0], has nine characters.
          if (keyword[6] != '[' || keyword.back() != ']' || keyword.size() < 9) Fail(lineNo_, UiText("a bad keyword"));
          index = 0;
          for (std::size_t i = 7; i + 1 < keyword.size(); ++i) {
            // The limit is tested before each digit is added, so the index cannot exceed 10009 and
            // the int cannot overflow.
            if (!std::isdigit(static_cast<unsigned char>(keyword[i])) || index > 1000)
              Fail(lineNo_, UiText("a bad keyword"));
            index = index * 10 + (keyword[i] - '0');
          }
        }
        // Plain msgstr and msgstr[0] share index 0. The pointer stays valid because map nodes do
        // not move when others are inserted.
        target = &entry.Strings[index];
        *target = Unquote(rest);
        last = kStr;
      } else {
        Fail(lineNo_, UiText("a bad keyword"));
      }
      // Set after the keyword was handled, because a flush there would have cleared the flag with
      // the old entry.
      if (obsolete) entry.Obsolete = true;
    }
    // No further line closes the last entry, so it is handed over here.
    flush();
    return entries;
  }

  [[noreturn]] void Fail(int line, const char* reason) const {
    throw EVxUnknownFormat(FormatText(UiText("%s, line %d: %s"), {fileName_, line, TranslateText(reason)}));
  }

 private:
  // Accepts a last line without a line break. A carriage return stays in the line and is trimmed
  // by Parse.
  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line_ = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++lineNo_;
    return true;
  }

  // Strips the outer quotes and resolves escapes. The result can be invalid UTF-8, as "\377" gives
  // the single byte 0xFF, which is why ReadPo validates the texts again.
  std::string Unquote(std::string_view s) const {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') Fail(lineNo_, UiText("a string without quotes"));
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      char c = s[i];
      if (c == '"') Fail(lineNo_, UiText("a quote inside a string"));
      if (c != '\\') {
        out += c;
        continue;
      }
      // The character after the backslash would be the closing quote, as in "ab\", so the string
      // was never finished.
      if (i + 2 >= s.size()) Fail(lineNo_, UiText("a backslash at the end of a string"));
      c = s[++i];
      switch (c) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'x': {
          int value = 0, digits = 0;
          // Takes at most two digits and stops before the closing quote: \x4A gives 4 * 16 + 10 =
          // 74, "J". Setting bit 0x20 lowers a letter, so both cases work.
          while (i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) && digits < 2) {
            const char d = s[++i];
            value = value * 16 + (std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (d | 0x20) - 'a' + 10);
            ++digits;
          }
          if (digits == 0) Fail(lineNo_, UiText("a bad escape"));
          out += static_cast<char>(value);
          break;
        }
        default:
          if (c >= '0' && c <= '7') {
            int value = c - '0', digits = 1;
            // Up to three octal digits: \101 runs 1, 8, 65 and gives "A". A value above 255, such
            // as \777, is cut to its low byte.
            while (digits < 3 && i + 2 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
              value = value * 8 + (s[++i] - '0');
              ++digits;
            }
            out += static_cast<char>(value & 0xFF);
          } else {
            Fail(lineNo_, UiText("a bad escape"));
          }
      }
    }
    return out;
  }

  std::string_view text_;
  const std::string& fileName_;
  std::string_view line_;
  std::size_t pos_ = 0;
  int lineNo_ = 0;
  std::string plural_;
};

// Value of a header line, trimmed, with the name compared regardless of case; empty if there is
// none.
std::string HeaderField(std::string_view header, std::string_view name) {
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\n', start);
    if (end == std::string_view::npos) end = header.size();
    std::string_view line = header.substr(start, end - start);
    // The colon must follow the name directly, so "Language" does not match "Language-Team: ".
    if (line.size() > name.size() && line[name.size()] == ':') {
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(line[i])) == std::tolower(static_cast<unsigned char>(name[i]));
      if (same) {
        std::string_view v = line.substr(name.size() + 1);
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\r')) v.remove_suffix(1);
        return std::string(v);
      }
    }
    start = end + 1;
  }
  return {};
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The charset from the raw bytes: the header is ASCII in every charset we read.
std::string RawCharset(std::string_view bytes) {
  // Takes the first occurrence in the file; without one the text is taken as UTF-8.
  const std::size_t p = bytes.find("charset=");
  if (p == std::string_view::npos) return "utf-8";
  std::size_t e = p + 8;
  while (e < bytes.size() && (std::isalnum(static_cast<unsigned char>(bytes[e])) || bytes[e] == '-' || bytes[e] == '_'))
    ++e;
  return Lower(std::string(bytes.substr(p + 8, e - p - 8)));
}

// Expects the name in lower case, as RawCharset returns it. An unsupported set raises an error
// instead of being guessed.
std::string ToUtf8(std::string_view bytes, const std::string& charset, const std::string& fileName) {
  // ASCII is a subset of UTF-8, and "charset" is the placeholder that gettext templates leave in
  // the header, so all of these get the same check.
  if (charset == "utf-8" || charset == "utf8" || charset == "charset" || charset == "ascii" || charset == "us-ascii") {
    if (!platform::CodePage::IsValidUtf8(bytes))
      throw EVxUnknownFormat(FormatText(UiText("%s is not valid %s text"), {fileName, charset}));
    return std::string(bytes);
  }
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "iso8859-1") {
    std::string out;
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        // Latin-1 bytes equal their Unicode code points, so two UTF-8 bytes suffice: 0xE9 becomes
        // 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
  int codePage = 0;
  for (const char* prefix : {"windows-", "cp"})
    if (charset.rfind(prefix, 0) == 0) codePage = std::atoi(charset.c_str() + std::char_traits<char>::length(prefix));
  // A name without a known prefix or number leaves 0 here and ends in the error below.
  if (codePage >= 874 && codePage <= 1258 && platform::CodePage::IsAvailable(codePage))
    return platform::CodePage::ToUtf8(bytes, codePage);
  throw EVxUnknownFormat(FormatText(UiText("%s: the character set %s cannot be read"), {fileName, charset}));
}

}  // namespace

// Writes an entry for untranslated units too, with an empty msgstr. The report's Fuzzy count grows
// by the entries marked here.
std::string WritePo(const TExchangeDocument& document, TExchangeReport& report) {
  if (document.TargetTags.size() != 1) throw EVxInvalidParameter("PO: one target language");
  std::string header = "Project-Id-Version: Phrasedesk export\n";
  {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // Uses UTC to agree with the fixed +0000 in the date format.
    gmtime_r(&now, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M+0000", &utc);
    header += "PO-Revision-Date: " + std::string(date) + "\n";
  }
  header += "Last-Translator: \nLanguage-Team: \n";
  header += "Language: " + document.TargetTags[0] + "\n";
  header += "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n";
  header += "X-Source-Language: " + document.SourceTag + "\n";
  std::string out = "msgid \"\"\nmsgstr ";
  AppendQuoted(out, header);
  out += '\n';
  for (const TExchangeUnit& u : document.Units) {
    // An empty msgid is reserved for the header, so such a unit cannot be written.
    if (u.Native.empty()) continue;
    const std::string& target = u.Targets.empty() ? std::string() : u.Targets[0];
    out += '\n';
    if (!u.Comment.empty()) AppendCommentLines(out, "#.", u.Comment);
    for (const std::string& location : u.Locations)
      if (!location.empty() && location.find_first_of(" \t\r\n") == std::string::npos) out += "#: " + location + "\n";
    // The text is still written, but marked; ReadPo counts a fuzzy entry as unfinished and does
    // not import it.
    if (BreakMismatch(u.Native, target)) {
      out += "#, fuzzy\n";
      ++report.Fuzzy;
    }
    const std::string context = JoinContext(u.Context1, u.Context2);
    if (!context.empty()) AppendKeyword(out, "msgctxt", context);
    AppendKeyword(out, "msgid", u.Native);
    AppendKeyword(out, "msgstr", target);
  }
  return out;
}

TExchangeDocument ReadPo(std::string_view bytes, const std::string& fileName, TExchangeReport& report) {
  // A byte order mark left in place would become part of the first keyword and fail the parse.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::string text = ToUtf8(bytes, RawCharset(bytes), fileName);
  TPoParser parser(text, fileName);
  std::vector<TEntry> entries = parser.Parse();
  TExchangeDocument document;
  // The document has one target column even if the header is missing or names no language; the tag
  // is then empty.
  document.TargetTags.push_back("");
  for (TEntry& e : entries) {
    bool valid = platform::CodePage::IsValidUtf8(e.Id) && (!e.Context || platform::CodePage::IsValidUtf8(*e.Context));
    for (const auto& [index, text] : e.Strings) valid = valid && platform::CodePage::IsValidUtf8(text);
    if (!valid) parser.Fail(e.Line, UiText("a text that is not valid UTF-8"));
    // Tested before the fuzzy check, so a header marked fuzzy still supplies its tags.
    if (e.Id.empty() && !e.Context && !e.Obsolete) {
      std::string header = e.Strings[0];
      document.TargetTags[0] = HeaderField(header, "Language");
      if (document.TargetTags[0].empty()) document.TargetTags[0] = HeaderField(header, "X-Language");
      std::string source = HeaderField(header, "X-Source-Language");
      if (!source.empty()) document.SourceTag = source;
      continue;
    }
    // These tests run in order and each one leaves the loop, so an entry that is both obsolete and
    // fuzzy is counted once, as obsolete.
    if (e.Obsolete) {
      ++report.Obsolete;
      continue;
    }
    if (e.Plural) {
      ++report.Plural;
      continue;
    }
    if (e.Fuzzy) {
      ++report.Unfinished;
      continue;
    }
    // Reached by an entry with a context but an empty msgid, which has no native text to import.
    if (e.Id.empty()) continue;
    TExchangeUnit u;
    u.Native = std::move(e.Id);
    if (e.Context) std::tie(u.Context1, u.Context2) = SplitContext(*e.Context);
    u.Comment = std::move(e.Comment);
    u.Locations = std::move(e.Locations);
    // An entry without msgstr gets an empty target here, so each unit has exactly one.
    u.Targets.push_back(e.Strings[0]);
    document.Units.push_back(std::move(u));
  }
  return document;
}

}  // namespace pd::exchange
