/*
 * Cuts an HTML page into units, which are the contents of p, li, pre and h1 to h6, and reports
 * each as a piece of inner HTML. ScanBytes settles the code page and makes UTF-32 text, Scan has
 * Parse build a node tree from it, and Extract renders the units and calls onString_. The tree
 * lives in nodes_ and its text in texts_, linked by index and offset, so both can grow while
 * parsing. Scan empties them at its start, so one scanner can take page after page. Text outside
 * any unit is not reported.
 */
#include "scanning/HTMLScanner.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "scanning/SourceDecoding.h"

namespace pd {

namespace cp = platform::CodePage;

// EndTag: 0 empty, 1 end tag optional, 2 required. Closers end an open element whose end
// tag is optional.
struct THTMLScanner::TTag {
  const char* Name;
  std::uint8_t EndTag;
  // The element's content is reported as one string, together with the elements inside it.
  bool Unit;
  // Unused places are null, which Closes skips.
  std::array<const char*, 13> Closers;
};

namespace {

using TTag = THTMLScanner::TTag;

// Must stay sorted by name in byte order because FindTag does a binary search; h6 therefore stands
// before head. Names are lower case, as Parse lowers the names it looks up.
const TTag kTags[] = {
    {"a", 2, false, {}}, {"abbr", 2, false, {}}, {"acronym", 2, false, {}}, {"area", 0, false, {}},
    {"b", 2, false, {}}, {"base", 0, false, {}}, {"basefont", 0, false, {}}, {"bdi", 2, false, {}},
    {"bdo", 2, false, {}}, {"big", 2, false, {}}, {"blockquote", 2, false, {}}, {"body", 2, false, {}},
    {"br", 0, false, {}}, {"button", 2, false, {}}, {"caption", 2, false, {}}, {"center", 2, false, {}},
    {"cite", 2, false, {}}, {"code", 2, false, {}}, {"col", 0, false, {}}, {"dd", 1, false, {"dt", "dd"}},
    {"del", 2, false, {}}, {"dfn", 2, false, {}}, {"div", 2, false, {}}, {"dl", 2, false, {}},
    {"dt", 1, false, {"dd", "dt"}}, {"em", 2, false, {}}, {"embed", 0, false, {}}, {"font", 2, false, {}},
    {"form", 2, false, {}}, {"frame", 0, false, {}}, {"h1", 2, true, {}}, {"h2", 2, true, {}},
    {"h3", 2, true, {}}, {"h4", 2, true, {}}, {"h5", 2, true, {}}, {"h6", 2, true, {}},
    {"head", 2, false, {}}, {"hr", 0, false, {}}, {"html", 2, false, {}}, {"i", 2, false, {}},
    {"img", 0, false, {}}, {"input", 0, false, {}}, {"ins", 2, false, {}}, {"isindex", 0, false, {}},
    {"kbd", 2, false, {}}, {"keygen", 0, false, {}}, {"label", 2, false, {}}, {"li", 1, true, {"li"}},
    {"link", 0, false, {}}, {"mark", 2, false, {}}, {"meta", 0, false, {}}, {"ol", 2, false, {}},
    {"p", 1, true, {"blockquote", "center", "div", "dl", "form", "hr", "isindex", "ol", "p", "pre", "table", "ul"}},
    {"param", 0, false, {}}, {"pre", 2, true, {}}, {"q", 2, false, {}}, {"s", 2, false, {}},
    {"samp", 2, false, {}}, {"small", 2, false, {}}, {"source", 0, false, {}}, {"span", 2, false, {}},
    {"strike", 2, false, {}}, {"strong", 2, false, {}}, {"sub", 2, false, {}}, {"sup", 2, false, {}},
    {"table", 2, false, {}}, {"td", 1, false, {"td", "th", "tr"}}, {"th", 1, false, {"td", "th", "tr"}},
    {"title", 2, false, {}}, {"tr", 1, false, {"tr"}}, {"track", 0, false, {}}, {"tt", 2, false, {}},
    {"u", 2, false, {}}, {"ul", 2, false, {}}, {"var", 2, false, {}}, {"wbr", 0, false, {}},
};

// Stands for the root and for tags the table lacks: they need an end tag, are no unit and are not
// closed by other start tags. The name used in the page is kept in the node.
const TTag kUnknown{"", 2, false, {}};

// Never returns null. The name list is built once in the order of kTags, so a position in it is
// also the position in the table.
const TTag* FindTag(std::string_view name) {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const TTag& t : kTags) v.emplace_back(t.Name);
    return v;
  }();
  const auto it = std::lower_bound(names.begin(), names.end(), name);
  return it != names.end() && *it == name ? &kTags[it - names.begin()] : &kUnknown;
}

// Tells whether a tag called name, start or end, ends the open element. The element's own name
// does so in either form: an open li ends at the next li start tag as well as at its end tag.
// Elements that require an end tag are left to the search in Parse.
bool Closes(const TTag& open, std::string_view name, std::string_view openName) {
  if (open.EndTag != 1) return false;
  if (name == openName) return true;
  for (const char* c : open.Closers)
    if (c && name == c) return true;
  return false;
}

struct TEntity {
  const char* Name;
  // A Second of 0 means that the entity is a single character; TextRun tests for it.
  char32_t First, Second;
};

// Has to be sorted in strcmp order for the binary search in Reference, which distinguishes upper
// and lower case.
const TEntity kEntities[] = {
#include "scanning/HTMLEntities.inc"
};

// Only ASCII white space counts, so TextRun keeps a no-break space and does not fold it into a
// blank.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsAlpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char32_t c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }
char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Only the text is lowered, so word must be in lower case already. at must not lie beyond the end
// of the text, or the unsigned subtraction wraps.
bool StartsWithNoCase(std::u32string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(text[at + i]) != static_cast<unsigned char>(word[i])) return false;
  return true;
}

// word must not be empty, as its first character is compared before the rest.
std::size_t FindNoCase(std::u32string_view text, std::size_t from, std::string_view word) {
  for (std::size_t i = from; i + word.size() <= text.size(); ++i)
    if (Lower(text[i]) == static_cast<unsigned char>(word[0]) && StartsWithNoCase(text, i, word)) return i;
  return std::u32string_view::npos;
}

// The reference at text[at] ("&..."), its characters and length; 0 when it is none.
std::size_t Reference(std::u32string_view text, std::size_t at, char32_t& first, char32_t& second) {
  second = 0;
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const std::size_t digits = i;
    std::uint32_t value = 0;
    // Eight digits at most keep value within 32 bits, the largest being 0xFFFFFFFF. After a ninth
    // digit the semicolon is not where it is expected, and the whole stays text.
    while (i < text.size() && i - digits < 8) {
      const char32_t c = text[i];
      int d = -1;
      if (c >= '0' && c <= '9') d = static_cast<int>(c - '0');
      else if (hex && c >= 'a' && c <= 'f') d = static_cast<int>(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F') d = static_cast<int>(c - 'A' + 10);
      if (d < 0) break;
      // For the hexadecimal digits 41 value becomes 4 and then 4 * 16 + 1 = 65, the letter A.
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      ++i;
    }
    if (i == digits || i >= text.size() || text[i] != ';') return 0;
    // Zero, surrogates and numbers beyond the Unicode range become U+FFFD, the replacement
    // character, so the reference is still consumed.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = 0xFFFD;
    first = value;
    return i + 1 - at;
  }
  const std::size_t start = i;
  while (i < text.size() && i - start < 40 && IsAlnum(text[i])) ++i;
  // Without a name and a semicolon, as in R&D, the ampersand is plain text.
  if (i == start || i >= text.size() || text[i] != ';') return 0;
  std::string name;
  // IsAlnum lets only ASCII through, so the cast loses nothing.
  for (std::size_t k = start; k < i; ++k) name += static_cast<char>(text[k]);
  const auto end = std::end(kEntities);
  const auto it = std::lower_bound(std::begin(kEntities), end, name,
                                   [](const TEntity& e, const std::string& n) { return std::strcmp(e.Name, n.c_str()) < 0; });
  // lower_bound gives the first name not less than the one wanted, so equality still has to be
  // tested.
  if (it == end || name != it->Name) return 0;
  first = it->First;
  second = it->Second;
  return i + 1 - at;
}

std::u32string ToUtf32(std::u16string_view wide) {
  std::u32string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char32_t c = wide[i];
    // A surrogate pair becomes one character: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. A surrogate without its partner is copied as it is.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
      out += 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// The code page a <meta charset> or content="...; charset=..." names; 0 for none or unknown.
int MetaCodePage(std::string_view bytes) {
  // Only the first 4096 bytes are searched, and they are lowered so that the names below match in
  // any case.
  std::string head(bytes.substr(0, 4096));
  for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  std::size_t at = head.find("charset");
  while (at != std::string::npos) {
    // 7 is the length of the word charset; blanks, equals signs and quotes before the name are
    // passed over.
    std::size_t i = at + 7;
    while (i < head.size() && (head[i] == ' ' || head[i] == '=' || head[i] == '"' || head[i] == '\'')) ++i;
    std::size_t end = i;
    while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' || head[end] == '_')) ++end;
    const std::string name = head.substr(i, end - i);
    if (name == "utf-8" || name == "utf8") return platform::CP_UTF8;
    // Windows-1252 has the printable characters of Latin-1 at the same codes, so it serves for all
    // three names.
    if (name == "iso-8859-1" || name == "latin1" || name == "us-ascii") return 1252;
    // windows-1251 gives 1251. Without digits after the prefix atoi gives 0, which counts as no
    // declaration.
    if (name.rfind("windows-", 0) == 0) return std::atoi(name.c_str() + 8);
    if (name.rfind("cp", 0) == 0 && name.size() > 2) return std::atoi(name.c_str() + 2);
    if (name == "shift_jis" || name == "sjis") return 932;
    if (name == "gb2312" || name == "gbk") return 936;
    if (name == "euc-kr") return 949;
    if (name == "big5") return 950;
    // An unknown name, or the word charset in ordinary text, does not end the search.
    at = head.find("charset", at + 7);
  }
  return 0;
}

}  // namespace

THTMLScanner::THTMLScanner() = default;
THTMLScanner::~THTMLScanner() = default;

void THTMLScanner::ScanFile(const std::string& fileName) { ScanBytes(platform::ReadFileBytes(fileName), fileName); }

void THTMLScanner::ScanBytes(std::string bytes, const std::string& fileName) {
  // Has to be read before bytes is moved from in the next line.
  const int declared = MetaCodePage(bytes);
  TDecodedSource source = DecodeSourceBytes(std::move(bytes));
  int codePage = source.CodePage;
  // An 8-bit page says what it is in; a marked or valid UTF-8 page is what it is.
  if (codePage == 0 && declared != 0 && declared != platform::CP_UTF8 && cp::IsAvailable(declared)) codePage = declared;
  std::u32string text;
  // ASCII bytes are their own characters, so a pure ASCII page takes this way whatever code page
  // was found.
  if (codePage == platform::CP_UTF8 || cp::IsAscii(source.Text)) {
    // Most pages: UTF-8 straight to characters.
    const std::string& b = source.Text;
    text.reserve(b.size());
    for (std::size_t i = 0; i < b.size();) {
      const auto c = static_cast<unsigned char>(b[i]);
      if (c < 0x80) {
        text += c;
        ++i;
        continue;
      }
      // n is the number of bytes that follow the first one, and the mask keeps the first byte's
      // value bits. E2 82 AC gives n = 2 and v = 2, then 0x82, then 0x20AC, the euro sign.
      const int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
      char32_t v = c & (0x3F >> n);
      // A sequence cut off by the end of the page is read as far as it goes.
      for (int k = 1; k <= n && i + k < b.size(); ++k) v = v << 6 | (static_cast<unsigned char>(b[i + k]) & 0x3F);
      text += v;
      i += static_cast<std::size_t>(n) + 1;
    }
  } else {
    text = ToUtf32(cp::ToWide(source.Text, codePage));
  }
  Scan(text, fileName);
}

void THTMLScanner::Scan(std::u32string_view text, const std::string& fileName) {
  fileName_ = fileName;
  nodes_.clear();
  texts_.clear();
  // Estimates that spare reallocations. The one for the nodes is capped at 65536, and both
  // containers can still grow beyond them.
  nodes_.reserve(std::min<std::size_t>(text.size() / 8 + 16, 1 << 16));
  texts_.reserve(text.size());
  // The root is node 0 and the parent of everything at the top level; Parse and Extract both start
  // from it.
  TNode root;
  root.What = TNode::nkContainer;
  root.Tag = &kUnknown;
  nodes_.push_back(std::move(root));
  Parse(text);
  if (onString_) Extract();
  nodes_.clear();
  texts_.clear();
}

// Puts the text at the end of texts_ and hangs the node behind the parent's last child, so that
// following Next gives page order. Returns the index of the new node.
int THTMLScanner::Add(int parent, TNode::Kind kind, const TTag* tag, std::string name, std::u32string_view text,
                      bool selfClosed) {
  TNode node;
  node.What = kind;
  node.Tag = tag;
  node.Name = std::move(name);
  node.SelfClosed = selfClosed;
  node.TextStart = static_cast<std::uint32_t>(texts_.size());
  node.TextLength = static_cast<std::uint32_t>(text.size());
  texts_.append(text);
  nodes_.push_back(std::move(node));
  const int index = static_cast<int>(nodes_.size()) - 1;
  // Taken only after push_back, which may move the nodes and would leave an earlier reference
  // dangling.
  TNode& p = nodes_[static_cast<std::size_t>(parent)];
  if (p.LastChild < 0)
    p.FirstChild = index;
  else
    nodes_[static_cast<std::size_t>(p.LastChild)].Next = index;
  p.LastChild = index;
  return index;
}

// Outside preformatted text a run of white space that holds a line end is one blank.
void THTMLScanner::TextRun(std::u32string_view run, bool preformatted, int parent) {
  // The node is added empty and gets its range at the end, when the decoded length is known.
  // Nothing else may append to texts_ in between.
  const int index = Add(parent, TNode::nkText, nullptr, {}, {});
  const std::size_t start = texts_.size();
  std::u32string& out = texts_;
  // These record that a blank at the edge of the run came from a line end. Extract drops such a
  // blank at the edge of a unit but keeps it next to an inline element, where it separates words.
  bool breakBefore = false, breakAfter = false;
  for (std::size_t i = 0; i < run.size();) {
    const char32_t c = run[i];
    if (c == '&') {
      char32_t first = 0, second = 0;
      // References are decoded here and Append escapes the text again, so different spellings of
      // one character give the same unit. With a result of 0 the ampersand stands for itself.
      if (const std::size_t n = Reference(run, i, first, second)) {
        out += first;
        if (second) out += second;
        i += n;
        continue;
      }
      out += c;
      ++i;
      continue;
    }
    if (!IsSpace(c)) {
      std::size_t end = i + 1;
      while (end < run.size() && run[end] != '&' && !IsSpace(run[end])) ++end;
      out.append(run.substr(i, end - i));
      i = end;
      continue;
    }
    std::size_t end = i;
    bool lineEnd = false;
    while (end < run.size() && IsSpace(run[end])) lineEnd = lineEnd || run[end] == '\n' || run[end] == '\r', ++end;
    if (preformatted) {
      for (std::size_t k = i; k < end; ++k) {
        // Line ends come out as CR LF whether the page uses LF or CR LF.
        if (run[k] == '\r') continue;
        if (run[k] == '\n') out += U"\r\n";
        else out += run[k];
      }
    } else if (lineEnd) {
      if (i == 0) breakBefore = true;
      if (end == run.size()) breakAfter = true;
      out += ' ';
    } else {
      // White space within a line is kept as it is, runs of blanks included.
      out.append(run.substr(i, end - i));
    }
    i = end;
  }
  TNode& node = nodes_[static_cast<std::size_t>(index)];
  node.TextStart = static_cast<std::uint32_t>(start);
  node.TextLength = static_cast<std::uint32_t>(texts_.size() - start);
  node.BreakBefore = breakBefore;
  node.BreakAfter = breakAfter;
}

void THTMLScanner::Parse(std::u32string_view text) {
  // Indexes of the open elements, innermost last. Entry 0 is the root, which the tests of size and
  // k below keep from being closed.
  std::vector<int> open{0};
  int pre = 0;  // open preformatted elements
  const std::size_t n = text.size();
  std::size_t pos = 0;
  while (pos < n) {
    const int current = open.back();
    if (text[pos] != '<') {
      std::size_t end = pos;
      // A "<" that starts no markup is text.
      for (;;) {
        end = text.find('<', end);
        if (end == std::u32string_view::npos) {
          end = n;
          break;
        }
        const char32_t next = end + 1 < n ? text[end + 1] : 0;
        if (IsAlpha(next) || next == '/' || next == '!' || next == '%' || next == '?') break;
        ++end;
      }
      TextRun(text.substr(pos, end - pos), pre > 0, current);
      pos = end;
      continue;
    }
    const char32_t next = pos + 1 < n ? text[pos + 1] : 0;
    if (next == '!' || next == '?' || next == '%') {
      std::size_t end;
      // A comment that is not closed takes the rest of the page with it.
      if (next == '!' && text.substr(pos, 4) == U"<!--") {
        // Comments are left out of the units.
        end = text.find(U"-->", pos + 4);
        pos = end == std::u32string_view::npos ? n : end + 3;
        continue;
      }
      // Server script may contain a greater-than sign, so only one that follows a percent sign
      // ends it.
      if (next == '%') {
        end = text.find(U"%>", pos + 2);
        end = end == std::u32string_view::npos ? n : end + 2;
      } else {
        end = text.find('>', pos);
        end = end == std::u32string_view::npos ? n : end + 1;
      }
      // Declarations and instructions stay in the tree unparsed, so that a unit around them is
      // rendered with them in place.
      Add(current, TNode::nkRaw, nullptr, {}, text.substr(pos, end - pos));
      pos = end;
      continue;
    }
    // The text branch above is not reached when the less-than sign is at pos itself. One that
    // starts no markup becomes a text node of a single character here.
    if (!IsAlpha(next) && next != '/') {
      TextRun(text.substr(pos, 1), pre > 0, current);
      ++pos;
      continue;
    }
    // A tag, up to the first ">" outside quotes.
    const bool endTag = next == '/';
    std::size_t i = pos + (endTag ? 2 : 1);
    std::string name;
    // A slash ends the name, so br/ gives br and leaves the slash to the attributes. A character
    // outside ASCII becomes a question mark, and such a name is treated as unknown.
    while (i < n && !IsSpace(text[i]) && text[i] != '>' && text[i] != '/') {
      const char32_t c = Lower(text[i]);
      name += c < 0x80 ? static_cast<char>(c) : '?';
      ++i;
    }
    const std::size_t attributesStart = i;
    char32_t quote = 0;
    while (i < n && (quote || text[i] != '>')) {
      if (quote) {
        if (text[i] == quote) quote = 0;
      } else if (text[i] == '"' || text[i] == '\'') {
        quote = text[i];
      }
      ++i;
    }
    std::u32string attributes(text.substr(attributesStart, i - attributesStart));
    pos = i < n ? i + 1 : n;
    bool selfClosed = false;
    {
      std::size_t a = 0, b = attributes.size();
      while (b > 0 && IsSpace(attributes[b - 1])) --b;
      // quote is still set only if the page ended inside a quoted value; a slash there belongs to
      // the value.
      if (b > 0 && attributes[b - 1] == '/' && quote == 0) {
        selfClosed = true;
        --b;
        while (b > 0 && IsSpace(attributes[b - 1])) --b;
      }
      while (a < b && IsSpace(attributes[a])) ++a;
      attributes = attributes.substr(a, b - a);
      // The attributes are put on one line, quoted values included, so tags wrapped differently in
      // the page give the same unit.
      for (char32_t& c : attributes)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    }
    const TTag* tag = FindTag(name);
    // Elements whose end tag is optional close when a tag that ends them comes.
    {
      // top refers into nodes_, so it stays valid when the index is popped from open.
      const TNode& top = nodes_[static_cast<std::size_t>(open.back())];
      if (open.size() > 1 && Closes(*top.Tag, name, top.Name)) {
        open.pop_back();
        if (top.Name == "pre") --pre;
        // One tag can end two levels: a tr start tag inside an open td closes the td and then the
        // tr around it, so the new row becomes a sibling of the old one.
        while (open.size() > 1 && nodes_[static_cast<std::size_t>(open.back())].Name == name &&
               nodes_[static_cast<std::size_t>(open.back())].Tag->EndTag == 1)
          open.pop_back();
        if (endTag) continue;
      }
    }
    if (endTag) {
      // An end tag closes its open element and what is open inside it; one without an
      // open element is ignored.
      std::size_t k = open.size();
      while (k > 1 && nodes_[static_cast<std::size_t>(open[k - 1])].Name != name) --k;
      if (k > 1) {
        // Each pre among the closed elements has to leave the count, or the text after it would
        // still be treated as preformatted.
        for (std::size_t j = k - 1; j < open.size(); ++j)
          if (nodes_[static_cast<std::size_t>(open[j])].Name == "pre") --pre;
        // With the root, ul, li and b open, an end tag for ul stops the search at k = 2, and
        // resize(1) leaves just the root.
        open.resize(k - 1);
      }
      continue;
    }
    // Read again, because open may have shrunk since current was set.
    const int parent = open.back();
    if (tag->EndTag == 0 || selfClosed) {
      Add(parent, TNode::nkEmpty, tag, std::move(name), attributes, selfClosed);
      continue;
    }
    const int element = Add(parent, TNode::nkContainer, tag, name, attributes);
    if (name == "script" || name == "style" || name == "textarea" || name == "xmp") {
      // Kept as they are: their content is no markup.
      const std::size_t end = FindNoCase(text, pos, "</" + name);
      const std::size_t stop = end == std::u32string_view::npos ? n : end;
      Add(element, TNode::nkRaw, nullptr, {}, text.substr(pos, stop - pos));
      pos = stop;
      // The end tag is consumed here because the element was never put on open. Without an end tag
      // the content runs to the end of the page.
      if (end != std::u32string_view::npos) {
        const std::size_t close = text.find('>', end);
        pos = close == std::u32string_view::npos ? n : close + 1;
      }
      continue;
    }
    if (name == "pre") ++pre;
    open.push_back(element);
  }
}

// Characters the system code page holds are written as themselves, others as "&#N;".
void THTMLScanner::Append(std::string& out, char32_t c, bool escape) const {
  // Text nodes were decoded by TextRun and need their markup characters escaped. Attributes and
  // raw nodes were copied undecoded, and escaping them would double the references they hold.
  if (escape) {
    switch (c) {
      case '&': out += "&amp;"; return;
      case '<': out += "&lt;"; return;
      case '>': out += "&gt;"; return;
      case 0xA0: out += "&nbsp;"; return;
      default: break;
    }
  }
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  // If the code page lacks the euro sign, 0x20AC is written as a reference with the number 8364.
  if (!EncodeChar(c, platform::CP_ACP, out)) out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
}

void THTMLScanner::AppendRun(std::string& out, std::u32string_view text, bool escape) const {
  for (const char32_t c : text) {
    // Plain ASCII goes straight to the output; Append is called just for characters that may need
    // escaping or encoding.
    if (c < 0x80 && (!escape || (c != '&' && c != '<' && c != '>')))
      out.push_back(static_cast<char>(c));
    else
      Append(out, c, escape);
  }
}

void THTMLScanner::Extract() {
  // One open element of the unit being rendered. The explicit stack replaces recursion, so deeply
  // nested pages do not use up the call stack.
  struct TFrame {
    int Node;
    int Child;  // the next child to render, -1 when done
    bool Unit;
    // Offset in out where the element's content begins, behind its start tag.
    std::size_t Start;
  };
  struct TReport {
    int Node;
    std::size_t Start, End;
  };
  std::string out;
  std::vector<TReport> reports;
  std::vector<TFrame> stack;
  std::vector<int> outside{0};  // containers outside any unit, and their next siblings
  while (!outside.empty()) {
    const int node = outside.back();
    outside.pop_back();
    const TNode& n = nodes_[static_cast<std::size_t>(node)];
    // The sibling is pushed before the child, so the child comes off first and units are met in
    // page order.
    if (n.Next >= 0) outside.push_back(n.Next);
    if (n.What != TNode::nkContainer) continue;
    if (!n.Tag->Unit) {
      if (n.FirstChild >= 0) outside.push_back(n.FirstChild);
      continue;
    }
    // A unit: its inner HTML in one buffer; units inside it are parts of it.
    out.clear();
    reports.clear();
    stack.push_back({node, n.FirstChild, true, 0});
    while (!stack.empty()) {
      TFrame& frame = stack.back();
      const TNode& container = nodes_[static_cast<std::size_t>(frame.Node)];
      if (frame.Child < 0) {
        // The range is noted when the content is complete and before the end tag is written, so
        // units inside this one come earlier in the list.
        if (frame.Unit) reports.push_back({frame.Node, frame.Start, out.size()});
        const bool top = stack.size() == 1;
        stack.pop_back();
        // The outermost unit gives its inner HTML only. Elements inside it get an end tag even
        // where the page left it out.
        if (!top) {
          out += "</";
          out += container.Name;
          out += '>';
        }
        continue;
      }
      const int child = frame.Child;
      const TNode& c = nodes_[static_cast<std::size_t>(child)];
      // Advanced before the push below, which may move the frames and leave this reference
      // dangling.
      frame.Child = c.Next;
      const bool unit = frame.Unit;
      const std::u32string_view text = TextOf(c);
      switch (c.What) {
        case TNode::nkText: {
          std::size_t from = 0, to = text.size();
          // A line end at a unit's start or end is no blank.
          if (unit && child == container.FirstChild && c.BreakBefore && from < to) ++from;
          // Testing from < to again matters for a node that is a single blank: it was already
          // dropped at the front, and cutting it once more would make the length wrap.
          if (unit && c.Next < 0 && c.BreakAfter && from < to) --to;
          AppendRun(out, text.substr(from, to - from), true);
          break;
        }
        case TNode::nkRaw:
          AppendRun(out, text, false);
          break;
        case TNode::nkEmpty:
        case TNode::nkContainer:
          out += '<';
          out += c.Name;
          if (!text.empty()) {
            out += ' ';
            AppendRun(out, text, false);
          }
          out += c.What == TNode::nkEmpty && c.SelfClosed ? "/>" : ">";
          if (c.What == TNode::nkContainer) stack.push_back({child, c.FirstChild, c.Tag->Unit, out.size()});
          break;
      }
    }
    // The strings are cut once out is complete. An li inside another li is reported first by
    // itself and then again as part of the outer one.
    for (const TReport& r : reports)
      onString_(out.substr(r.Start, r.End - r.Start), fileName_, nodes_[static_cast<std::size_t>(r.Node)].Name);
  }
}

}  // namespace pd
