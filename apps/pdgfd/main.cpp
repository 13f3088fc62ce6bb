// pdgfd: builds a GFD dictionary from translation tables, and checks a table for
// completeness against a list of texts. The program's own pdesk.gfd is made this way from
// i18n/, so the shipped dictionary is always the product of files under review.
//
//   pdgfd build OUT.gfd NATIVE-LANGID TABLE=LANGID ...   e.g. 0x0409 i18n/pdesk.de.txt=0x0407
//   pdgfd check TABLE STRINGS                             exits 1 naming each missing text
//
// A table is UTF-8 text, one "native<TAB>translation" per line; "#" starts a comment line;
// \t, \n, \r and \\ escape those characters inside both fields.
#include <cstdio>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/Language.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/Strings.h"
#include "storage/WriteableGFDFile.h"

namespace {

using pd::EVxError;

// Both commands read translation tables through ReadTable, which cuts the file with Lines and
// decodes each field with Unescape, so texts are compared in decoded form. Build gathers the
// native texts of every table into one sorted set and writes a row for each, with a column per
// language. Check looks the listed texts up in a single table. Bad input throws EVxError with its
// place, and main turns exceptions into status 2, which leaves status 1 to mean that texts are
// missing.
std::string Unescape(std::string_view s, const std::string& place) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // Steps from the backslash to the letter after it; the test comes first because a lone
    // trailing backslash would make the switch read past the view.
    if (++i == s.size()) throw EVxError(place + ": a backslash ends the line");
    switch (s[i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: throw EVxError(place + ": unknown escape \\" + std::string(1, s[i]));
    }
  }
  return out;
}

// Blank lines are kept, because ReadTable counts entries to report line numbers. "a\n\nb" gives
// "a", "" and "b"; a final newline adds no extra entry, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// native → translation, in file order of first appearance.
std::vector<std::pair<std::string, std::string>> ReadTable(const std::string& fileName) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::set<std::string> seen;
  const auto lines = Lines(pd::platform::ReadFileBytes(fileName));
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || line[0] == '#') continue;
    const std::string place = fileName + ", line " + std::to_string(n + 1);
    // The first raw tab separates the fields; further raw tabs stay in the translation. A tab
    // within the native text has to be written as \t.
    const auto tab = line.find('\t');
    if (tab == std::string::npos) throw EVxError(place + ": no tab between the text and its translation");
    std::string native = Unescape(std::string_view(line).substr(0, tab), place);
    std::string translation = Unescape(std::string_view(line).substr(tab + 1), place);
    if (native.empty()) throw EVxError(place + ": empty native text");
    // Compared after unescaping, so two spellings of one text count as duplicates. The set takes a
    // copy, which keeps native intact for the move below.
    if (!seen.insert(native).second) throw EVxError(place + ": \"" + native + "\" is listed twice");
    rows.emplace_back(std::move(native), std::move(translation));
  }
  return rows;
}

unsigned long ParseLangId(const std::string& text) {
  long long v = 0;
  if (!pd::TryParseInt(text, v) || v <= 0 || v > 0xFFFF) throw EVxError("Not a language identifier: " + text);
  return static_cast<unsigned long>(v);
}

// A language identifier packs two numbers: 0x0407 is primary language 7 in the low ten bits and
// sublanguage 1 above them.
pd::TVxLanguage LanguageOf(unsigned long langId) {
  pd::TVxLanguage l;
  l.PrimaryLanguage = pd::platform::PrimaryLangId(langId);
  l.SubLanguage = pd::platform::SubLangId(langId);
  l.FillDefaults();
  return l;
}

int Build(const std::vector<std::string>& args) {
  if (args.size() < 3) throw EVxError("usage: pdgfd build OUT.gfd NATIVE-LANGID TABLE=LANGID ...");
  const std::string out = args[0];
  // The native language is column 0, so tables[k] belongs to languages[k + 1]. The rows below rely
  // on this order.
  std::vector<pd::TVxLanguage> languages{LanguageOf(ParseLangId(args[1]))};
  std::vector<std::map<std::string, std::string>> tables;
  std::set<std::string> natives;
  for (size_t i = 2; i < args.size(); ++i) {
    // Searches from the end because the path may hold an equals sign itself: "a=b.txt=0x0407"
    // names the table "a=b.txt".
    const auto eq = args[i].rfind('=');
    if (eq == std::string::npos) throw EVxError("Expected TABLE=LANGID: " + args[i]);
    languages.push_back(LanguageOf(ParseLangId(args[i].substr(eq + 1))));
    std::map<std::string, std::string> table;
    for (auto& [native, translation] : ReadTable(args[i].substr(0, eq))) {
      natives.insert(native);
      table.emplace(native, std::move(translation));
    }
    tables.push_back(std::move(table));
  }
  pd::TVxWriteableGFDFile gfd;
  pd::TVxWriteableGFDFile::CheckCounts(static_cast<int>(languages.size()), static_cast<int>(natives.size()), 0);
  gfd.BeginWrite(out, 1, 3, 0, /*ansiStrings=*/false);
  for (const auto& l : languages) gfd.AddLanguage(l);
  // The set iterates in byte order, so row order depends neither on the order of the tables nor on
  // the order of lines in them.
  for (const auto& native : natives) {
    std::vector<pd::WideString> row{pd::platform::CodePage::Utf8ToWide(native)};
    for (const auto& table : tables) {
      const auto it = table.find(native);
      // A text absent from this table still gets an empty cell; skipping it would shift later
      // translations into the wrong language's column.
      row.push_back(it == table.end() ? pd::WideString() : pd::platform::CodePage::Utf8ToWide(it->second));
    }
    gfd.AddRow(row, {});
  }
  gfd.WriteInfo("The user interface texts of Phrasedesk", "", {});
  gfd.Commit();
  std::printf("pdgfd: %s: %zu languages, %zu texts\n", out.c_str(), languages.size(), natives.size());
  return 0;
}

int Check(const std::vector<std::string>& args) {
  if (args.size() != 2) throw EVxError("usage: pdgfd check TABLE STRINGS");
  std::map<std::string, std::string> table;
  for (auto& [native, translation] : ReadTable(args[0])) table.emplace(native, std::move(translation));
  int missing = 0;
  for (const auto& text : Lines(pd::platform::ReadFileBytes(args[1]))) {
    if (text.empty()) continue;
    // The list uses the table's escapes but has no comment lines: an entry starting with "#" is
    // looked up as a text.
    const std::string native = Unescape(text, args[1]);
    const auto it = table.find(native);
    // A native text listed with nothing after its tab counts as missing too.
    if (it == table.end() || it->second.empty()) {
      std::fprintf(stderr, "%s: no translation for \"%s\"\n", args[0].c_str(), text.c_str());
      ++missing;
    }
  }
  std::printf("pdgfd: %s: %d of the listed texts untranslated\n", args[0].c_str(), missing);
  return missing ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 2) throw EVxError("usage: pdgfd build|check ...");
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "build") return Build(args);
    if (command == "check") return Check(args);
    throw EVxError("Unknown command " + command);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pdgfd: %s\n", e.what());
    return 2;
  }
}
