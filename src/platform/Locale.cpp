/*
 * Builds Windows-style locale records, with names, code pages and number, currency, date and
 * calendar settings, out of ICU data. Get resolves the two default identifiers, consults a cache
 * and otherwise has Build collect the record, translating ICU's patterns into Windows forms on the
 * way. FromName and ToName convert between names and identifiers; ToName's round trip through ICU
 * decides whether an identifier counts as known. The process-wide defaults are two atomics in
 * which zero means that the environment is asked at each call.
 */
#include "platform/Locale.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/unum.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Strings.h"

namespace pd::platform::Locale {
namespace {

std::atomic<LCID> g_user{0};
std::atomic<LCID> g_system{0};

// ---------------------------------------------------------------------------------------
// ICU calls

template <typename Fn>
std::string IcuString(Fn&& fill) {
  // ICU returns the length it needs even when the buffer is too small, so the length is checked
  // too. Failure, overflow and an empty result all come back as an empty string.
  char buf[ULOC_FULLNAME_CAPACITY + ULOC_KEYWORD_AND_VALUES_CAPACITY];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = fill(buf, static_cast<int32_t>(sizeof buf), &err);
  if (U_FAILURE(err) || n <= 0 || n >= static_cast<int32_t>(sizeof buf)) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string Language(const std::string& loc) {
  return IcuString([&](char* b, int32_t c, UErrorCode* e) { return uloc_getLanguage(loc.c_str(), b, c, e); });
}
std::string Script(const std::string& loc) {
  return IcuString([&](char* b, int32_t c, UErrorCode* e) { return uloc_getScript(loc.c_str(), b, c, e); });
}
std::string Country(const std::string& loc) {
  return IcuString([&](char* b, int32_t c, UErrorCode* e) { return uloc_getCountry(loc.c_str(), b, c, e); });
}
std::string BaseName(const std::string& loc) {
  return IcuString([&](char* b, int32_t c, UErrorCode* e) { return uloc_getBaseName(loc.c_str(), b, c, e); });
}
std::string Maximize(const std::string& loc) {
  // Fills in the likely script and country: "de" becomes "de_Latn_DE". When ICU gives nothing the
  // name itself is returned, so callers need no check of their own.
  std::string m =
      IcuString([&](char* b, int32_t c, UErrorCode* e) { return uloc_addLikelySubtags(loc.c_str(), b, c, e); });
  return m.empty() ? loc : m;
}
std::string WithKeyword(const std::string& loc, const char* key, const char* value) {
  // ICU edits the name in place, so the buffer needs room for the added keyword. strncpy leaves a
  // cut-off copy unterminated, hence the explicit zero. On failure the caller gets the name
  // without the keyword.
  char buf[ULOC_FULLNAME_CAPACITY + ULOC_KEYWORD_AND_VALUES_CAPACITY];
  std::strncpy(buf, loc.c_str(), sizeof buf - 1);
  buf[sizeof buf - 1] = 0;
  UErrorCode err = U_ZERO_ERROR;
  uloc_setKeywordValue(key, value, buf, static_cast<int32_t>(sizeof buf), &err);
  return U_SUCCESS(err) ? std::string(buf) : loc;
}

// Bidi marks make ICU's patterns display right but are no part of a Windows format.
bool IsBidiMark(char16_t c) { return c == 0x200E || c == 0x200F || c == 0x061C; }

std::u16string StripBidi(std::u16string s) {
  std::erase_if(s, IsBidiMark);
  return s;
}

std::string Utf8(const UChar* s, int32_t n) { return CodePage::WideToUtf8(std::u16string_view(s, static_cast<size_t>(n))); }

// A display name; empty when ICU only has the code itself.
std::string DisplayName(bool country, const std::string& loc, const char* in) {
  UChar buf[256];
  UErrorCode err = U_ZERO_ERROR;
  const int32_t n = country ? uloc_getDisplayCountry(loc.c_str(), in, buf, 256, &err)
                            : uloc_getDisplayLanguage(loc.c_str(), in, buf, 256, &err);
  // A length of exactly 256 is accepted: ICU then merely warns about the missing terminator, and
  // Utf8 goes by the length.
  if (U_FAILURE(err) || err == U_USING_DEFAULT_WARNING || n <= 0 || n > 256) return {};
  return Utf8(buf, n);
}

// Owns one ICU date formatter; copying is deleted because two owners would close it twice. If
// opening fails, f is null and both readers answer with an empty string. The time style comes
// before the date style, as in udat_open.
struct DateFormat {
  UDateFormat* f = nullptr;
  DateFormat(UDateFormatStyle time, UDateFormatStyle date, const std::string& loc) {
    UErrorCode err = U_ZERO_ERROR;
    f = udat_open(time, date, loc.c_str(), u"UTC", -1, nullptr, -1, &err);
    if (U_FAILURE(err)) f = nullptr;
  }
  ~DateFormat() {
    if (f) udat_close(f);
  }
  DateFormat(const DateFormat&) = delete;
  DateFormat& operator=(const DateFormat&) = delete;

  std::u16string Pattern() const {
    if (!f) return {};
    UChar buf[256];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = udat_toPattern(f, false, buf, 256, &err);
    if (U_FAILURE(err) || n > 256) return {};
    return StripBidi(std::u16string(buf, static_cast<size_t>(n)));
  }
  std::string Symbol(UDateFormatSymbolType type, int32_t index) const {
    if (!f) return {};
    UChar buf[256];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = udat_getSymbols(f, type, index, buf, 256, &err);
    if (U_FAILURE(err) || n > 256) return {};
    return Utf8(buf, n);
  }
};

// Owns an ICU number formatter under the same rules as DateFormat. Pattern leaves bidi marks in,
// because CurrencyShape skips them itself.
struct NumberFormat {
  UNumberFormat* f = nullptr;
  NumberFormat(UNumberFormatStyle style, const std::string& loc) {
    UErrorCode err = U_ZERO_ERROR;
    f = unum_open(style, nullptr, 0, loc.c_str(), nullptr, &err);
    if (U_FAILURE(err)) f = nullptr;
  }
  ~NumberFormat() {
    if (f) unum_close(f);
  }
  NumberFormat(const NumberFormat&) = delete;
  NumberFormat& operator=(const NumberFormat&) = delete;

  std::u16string Pattern() const {
    if (!f) return {};
    UChar buf[256];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = unum_toPattern(f, false, buf, 256, &err);
    if (U_FAILURE(err) || n > 256) return {};
    return std::u16string(buf, static_cast<size_t>(n));
  }
  std::string Symbol(UNumberFormatSymbol s) const {
    if (!f) return {};
    UChar buf[64];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = unum_getSymbol(f, s, buf, 64, &err);
    if (U_FAILURE(err) || n > 64) return {};
    return Utf8(buf, n);
  }
};

// ---------------------------------------------------------------------------------------
// Code pages by language, as Windows assigns them

int AnsiCodePage(const std::string& lang, const std::string& script, const std::string& country) {
  auto in = [&lang](std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), lang) != set.end();
  };
  // Languages are tested before scripts, since a script alone cannot tell Polish (1250) from
  // French (1252). Serbian shows both steps: in Latin script it is caught by the 1250 list, in
  // Cyrillic it passes that block and gets 1251. A result of 0 means that the language has no ANSI
  // page.
  if (lang == "ja") return 932;
  if (lang == "ko") return 949;
  if (lang == "zh") {
    if (script == "Hant") return 950;
    if (script == "Hans") return 936;
    // The country decides only when the script is neither Hant nor Hans.
    return (country == "TW" || country == "HK" || country == "MO") ? 950 : 936;
  }
  if (lang == "vi") return 1258;
  if (in({"et", "lv", "lt"})) return 1257;
  if (script == "Latn" || script.empty()) {
    if (in({"cs", "sk", "pl", "hu", "sl", "hr", "ro", "sq", "bs", "sr", "tk"})) return 1250;
    if (in({"tr", "az", "uz"})) return 1254;
    // Has to come before the general Latin rule, which would answer 1252.
    if (lang == "mi") return 0;
  }
  if (script == "Latn") return 1252;
  if (script == "Cyrl") return 1251;
  if (script == "Grek") return 1253;
  if (script == "Hebr") return 1255;
  if (script == "Arab") return 1256;
  if (script == "Thai") return 874;
  return 0;
}

// Build passes the likely country here, not just the stated one, so plain "en" counts as US
// English and gets 437, while "en_GB" gets 850.
int OemCodePage(int ansi, const std::string& lang, const std::string& country) {
  switch (ansi) {
    case 1252: return (lang == "en" && country == "US") ? 437 : 850;
    case 1250: return 852;
    case 1251: return 866;
    case 1253: return 737;
    case 1254: return 857;
    case 1255: return 862;
    case 1256: return 720;
    case 1257: return 775;
    case 0: return 0;  // Unicode-only locales have no OEM code page either
    default: return ansi;  // the Far East, Thai and Vietnamese pages serve both
  }
}

// The code-page bits of the font signature, as the charset table numbers them.
std::uint32_t CodePageSignature(int ansi) {
  static constexpr std::pair<int, int> bits[] = {
      {1252, 0},  {1250, 1},  {1251, 2},  {1253, 3},  {1254, 4},  {1255, 5},  {1256, 6},  {1257, 7},
      {874, 16},  {932, 17},  {936, 18},  {949, 19},  {950, 20},  {1361, 21}, {1258, 22},
  };
  // Page 1251 has bit 2 and gives 4; page 932 has bit 17 and gives 0x20000. Pages outside the
  // table, 0 among them, give no bit.
  for (const auto& [cp, bit] : bits)
    if (cp == ansi) return std::uint32_t{1} << bit;
  return 0;
}

// LOCALE_SABBREVLANGNAME: Windows' three letters follow no single rule, so the common
// ones are listed; the rest take the ISO 639-2 code for the main country and the two
// ISO 639-1 letters plus the country's first letter for the others.
std::string AbbreviatedName(LCID lcid, const std::string& loc, const std::string& lang, const std::string& country) {
  static const std::map<LCID, const char*> known = {
      {0x0401, "ARA"}, {0x0402, "BGR"}, {0x0403, "CAT"}, {0x0404, "CHT"}, {0x0405, "CSY"}, {0x0406, "DAN"},
      {0x0407, "DEU"}, {0x0408, "ELL"}, {0x0409, "ENU"}, {0x040A, "ESP"}, {0x040B, "FIN"}, {0x040C, "FRA"},
      {0x040D, "HEB"}, {0x040E, "HUN"}, {0x040F, "ISL"}, {0x0410, "ITA"}, {0x0411, "JPN"}, {0x0412, "KOR"},
      {0x0413, "NLD"}, {0x0414, "NOR"}, {0x0415, "PLK"}, {0x0416, "PTB"}, {0x0418, "ROM"}, {0x0419, "RUS"},
      {0x041A, "HRV"}, {0x041B, "SKY"}, {0x041C, "SQI"}, {0x041D, "SVE"}, {0x041E, "THA"}, {0x041F, "TRK"},
      {0x0420, "URD"}, {0x0421, "IND"}, {0x0422, "UKR"}, {0x0423, "BEL"}, {0x0424, "SLV"}, {0x0425, "ETI"},
      {0x0426, "LVI"}, {0x0427, "LTH"}, {0x0429, "FAR"}, {0x042A, "VIT"}, {0x042D, "EUQ"}, {0x042F, "MKI"},
      {0x0436, "AFK"}, {0x0437, "KAT"}, {0x0438, "FOS"}, {0x0439, "HIN"}, {0x043E, "MSL"}, {0x043F, "KKZ"},
      {0x0441, "SWK"}, {0x0456, "GLC"}, {0x0801, "ARI"}, {0x0804, "CHS"}, {0x0807, "DES"}, {0x0809, "ENG"},
      {0x080A, "ESM"}, {0x080C, "FRB"}, {0x0810, "ITS"}, {0x0813, "NLB"}, {0x0814, "NON"}, {0x0816, "PTG"},
      {0x081A, "SRL"}, {0x081D, "SVF"}, {0x0C01, "ARE"}, {0x0C04, "ZHH"}, {0x0C07, "DEA"}, {0x0C09, "ENA"},
      {0x0C0A, "ESN"}, {0x0C0C, "FRC"}, {0x0C1A, "SRB"}, {0x1004, "ZHI"}, {0x1007, "DEL"}, {0x1009, "ENC"},
      {0x100C, "FRS"}, {0x1404, "ZHM"}, {0x1407, "DEC"}, {0x1409, "ENZ"}, {0x1809, "ENI"},
  };
  // The low 16 bits hold the language identifier; masking drops the sort order, so 0x10407 finds
  // "DEU" just as 0x0407 does.
  if (auto it = known.find(lcid & 0xFFFF); it != known.end()) return it->second;
  std::string out;
  // Sub-language 1 marks the main country. Arabic of Jordan, 0x2C01, has sub-language 11 and is
  // not listed, so it becomes "AR" plus "J".
  if (SubLangId(lcid) == 1 || country.empty()) {
    const char* iso3 = uloc_getISO3Language(loc.c_str());
    out = (iso3 && *iso3) ? iso3 : lang;
  } else {
    out = lang.substr(0, 2) + country.substr(0, 1);
  }
  // Upper case is done by hand for ASCII, so the result does not depend on the C locale.
  for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return out;
}

// ---------------------------------------------------------------------------------------
// ICU date patterns to Windows pictures

struct Picture {
  std::string format;       // Windows picture, UTF-8
  std::string firstLiteral; // the unquoted literal between the first two fields
};

// A run of literal text. ICU's quoting is kept; text outside quotes holds no ASCII letter.
void AppendLiteral(std::u16string& out, std::u16string_view text, bool quoted) {
  // Without this return an empty quoted text would come out as two quote signs, which a picture
  // reads as a quote character.
  if (text.empty()) return;
  if (!quoted) {
    out += text;
    return;
  }
  out += u'\'';
  for (char16_t c : text) {
    if (c == u'\'') out += u'\'';
    out += c;
  }
  out += u'\'';
}

// Translates a run of n equal ICU letters into the nearest Windows field. An empty result tells
// ToPicture to leave the field out.
std::u16string Field(char16_t letter, size_t n) {
  switch (letter) {
    case u'G': return u"gg";
    // A single y in ICU is the full year, but in Windows it is a shortened one, so every length
    // except two becomes "yyyy".
    case u'y': case u'u': case u'Y': case u'r': return n == 2 ? u"yy" : u"yyyy";
    // Five letters ask ICU for the one-letter month name, which Windows lacks; the short name
    // stands in.
    case u'M': case u'L': return n >= 5 ? u"MMM" : std::u16string(n, u'M');
    case u'd': return n >= 2 ? u"dd" : u"d";
    case u'E': return n == 4 ? u"dddd" : u"ddd";
    // One or two letters mean the weekday as a number, for which there is no Windows field.
    case u'c': case u'e': return n < 3 ? u"" : (n == 4 ? u"dddd" : u"ddd");
    case u'h': case u'K': return n >= 2 ? u"hh" : u"h";
    case u'H': case u'k': return n >= 2 ? u"HH" : u"H";
    case u'm': return n >= 2 ? u"mm" : u"m";
    case u's': return n >= 2 ? u"ss" : u"s";
    case u'a': case u'b': case u'B': return u"tt";
    default: return u"";  // zones, quarters, weeks, fractions: no Windows equivalent
  }
}

bool IsPatternLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Scans the pattern once. Unquoted literals wait in a buffer until the next field or quoted text
// is known, so that a dropped field can still take its blank along. "EEEE, d. MMMM y" becomes
// "dddd, d. MMMM yyyy" with "," as first literal.
Picture ToPicture(std::u16string_view p) {
  std::u16string out;
  std::u16string literal;  // pending unquoted literal
  std::u16string firstLiteral;
  int fields = 0;
  bool collecting = false;  // between the first and the second field
  for (size_t i = 0; i < p.size();) {
    const char16_t c = p[i];
    if (c == u'\'') {
      // '' is a quote; 'text' is literal text with '' for a quote inside.
      std::u16string text;
      // The single quote passes through AppendLiteral as quoted text and comes out as four quote
      // signs: opening, doubled quote, closing.
      if (i + 1 < p.size() && p[i + 1] == u'\'') {
        text = u"'";
        i += 2;
      } else {
        for (++i; i < p.size(); ++i) {
          if (p[i] == u'\'') {
            if (i + 1 < p.size() && p[i + 1] == u'\'') {
              text += u'\'';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          text += p[i];
        }
      }
      // The waiting literal lies before the quoted text and must be written first. Quoted text
      // itself does not enter firstLiteral, so a word such as 'de' cannot become the date
      // separator.
      AppendLiteral(out, literal, false);
      literal.clear();
      AppendLiteral(out, text, true);
      continue;
    }
    if (IsPatternLetter(c)) {
      size_t n = 1;
      while (i + n < p.size() && p[i + n] == c) ++n;
      i += n;
      const std::u16string field = Field(c, n);
      // In "HH:mm:ss z" the zone has no field: the blank waiting in literal is removed and
      // "HH:mm:ss" remains. A dropped field is not counted, so it does not end the collecting of
      // the first literal.
      if (field.empty()) {
        // Drop the field with the blank that joined it to the rest.
        if (!literal.empty() && literal.back() == u' ') literal.pop_back();
        continue;
      }
      AppendLiteral(out, literal, false);
      literal.clear();
      out += field;
      ++fields;
      // True after the first field that was written and false from the second on.
      collecting = fields == 1;
      continue;
    }
    // Recent CLDR puts narrow no-break spaces into patterns ("h:mm:ss\u202Fa"); Windows
    // formats have plain blanks there.
    const char16_t lit = (c == 0x202F || c == 0x00A0) ? u' ' : c;
    literal += lit;
    if (collecting) firstLiteral += lit;
    ++i;
  }
  AppendLiteral(out, literal, false);
  // ". " is cut to ".", while a literal of nothing but blanks is reduced to one blank. An empty
  // result thus means that no unquoted literal stood there, and Build falls back to "/".
  std::string trimmed = Trim(CodePage::WideToUtf8(firstLiteral));
  return {CodePage::WideToUtf8(out), trimmed.empty() && !firstLiteral.empty() ? std::string(" ") : trimmed};
}

// The separator between the hour and the minute field of an ICU time pattern; quoted
// words ("HH 'h' mm" in Canadian French) are no separator.
std::string TimeSeparator(std::u16string_view p) {
  const size_t hour = p.find_first_of(u"hHkK");
  if (hour == std::u16string_view::npos) return ":";
  size_t i = hour;
  while (i < p.size() && p[i] == p[hour]) ++i;
  std::u16string sep;
  bool quoted = false;
  // Only an m outside quotes ends the search, and quoted characters are not collected. "HH.mm"
  // gives "."; "HH 'h' mm" leaves two blanks, which trim to nothing and give ":".
  for (; i < p.size() && (quoted || p[i] != u'm'); ++i) {
    if (p[i] == u'\'') quoted = !quoted;
    else if (!quoted) sep += p[i];
  }
  const std::string trimmed = Trim(CodePage::WideToUtf8(sep));
  return trimmed.empty() ? ":" : trimmed;
}

// Reads the ICU pattern, not the picture, because the marker letter a has turned into "tt" there.
// "h:mm:ss a" sets all three flags to 0; "ah:mm:ss" sets the marker position to 1. Without an hour
// field the record is left as it was.
void TimeFlags(std::u16string_view p, LocaleData& d) {
  const size_t hour = p.find_first_of(u"hHkK");
  if (hour == std::u16string_view::npos) return;
  const char16_t h = p[hour];
  d.time24 = (h == u'H' || h == u'k') ? 1 : 0;
  d.leadingZero = (hour + 1 < p.size() && p[hour + 1] == h) ? 1 : 0;
  const size_t marker = p.find_first_of(u"abB");
  d.timeMarkerPosition = (marker != std::u16string_view::npos && marker < hour) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Currency formats from ICU's currency pattern

// A sub-pattern reduced to its parts: S symbol, 1 number, - sign, ( ), and one blank.
std::string CurrencyShape(std::u16string_view sub) {
  // "#,##0.00 ¤" becomes "1 S": the digits, comma and point run together into one 1, the blank is
  // kept, and the sign becomes S. The result can then be compared with the tables in
  // CurrencyFormats.
  std::string shape;
  bool inNumber = false;
  bool quoted = false;
  for (const char16_t c : sub) {
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted || IsBidiMark(c)) continue;
    char part = 0;
    if (c == u'¤') part = 'S';
    else if (c == u'#' || c == u'0' || c == u',' || c == u'.' || c == u'@' || (c >= u'1' && c <= u'9')) part = '1';
    else if (c == u'-') part = '-';
    else if (c == u'(' || c == u')') part = static_cast<char>(c);
    else if (c == u' ' || c == 0x00A0 || c == 0x202F || c == 0x2009) part = ' ';
    // Characters of no known kind are skipped before inNumber is touched, so they do not split a
    // number in two.
    if (!part) continue;
    if (part == '1') {
      if (inNumber) continue;
      inNumber = true;
    } else {
      inNumber = false;
    }
    if (part == 'S' && !shape.empty() && shape.back() == 'S') continue;  // ¤¤ is still one symbol
    // Leading blanks and repeated ones are dropped here, a trailing one after the loop.
    if (part == ' ' && (shape.empty() || shape.back() == ' ')) continue;
    shape += part;
  }
  while (!shape.empty() && shape.back() == ' ') shape.pop_back();
  // A blank beside a parenthesis is no part of the Windows forms.
  auto drop = [&shape](std::string_view from, std::string_view to) {
    // Each replacement shortens the text, so the search from the start comes to an end. "( S 1 )"
    // ends as "(S 1)"; the blank between symbol and number stays.
    for (size_t at; (at = shape.find(from)) != std::string::npos;) shape.replace(at, from.size(), to);
  };
  drop("( ", "(");
  drop(" )", ")");
  return shape;
}

void CurrencyFormats(std::u16string_view pattern, LocaleData& d) {
  const size_t semi = pattern.find(u';');
  const std::u16string_view positive = pattern.substr(0, semi);
  // Without an explicit negative sub-pattern ICU puts the sign before the positive one.
  const std::string pos = CurrencyShape(positive);
  // "1 S" without a negative part yields "-1 S", which is entry 8 below.
  const std::string neg = semi == std::u16string_view::npos ? "-" + pos : CurrencyShape(pattern.substr(semi + 1));

  // The position in each array is the number Windows gives to that form, so entries must not be
  // moved.
  static constexpr const char* positives[] = {"S1", "1S", "S 1", "1 S"};
  static constexpr const char* negatives[] = {"(S1)", "-S1",  "S-1",  "S1-",  "(1S)",  "-1S",   "1-S",   "1S-",
                                              "-1 S", "-S 1", "1 S-", "S 1-", "S -1", "1- S", "(S 1)", "(1 S)"};
  // A shape missing from the table keeps form 0. That includes the empty one of a formatter that
  // did not open, whose negative form then becomes 1.
  d.currencyFormat = 0;
  for (int i = 0; i < 4; ++i)
    if (pos == positives[i]) d.currencyFormat = i;
  // Indexed by the positive form: "S 1", number 2, gives 9, which is "-S 1" in the table above.
  static constexpr int fallback[] = {1, 5, 9, 8};  // the sign in front of the positive form
  d.negativeCurrencyFormat = fallback[d.currencyFormat];
  for (int i = 0; i < 16; ++i)
    if (neg == negatives[i]) d.negativeCurrencyFormat = i;
}

// ---------------------------------------------------------------------------------------
// Calendars

// ICU's calendar types as Windows numbers them (CAL_*).
int WindowsCalendar(const char* type) {
  static constexpr std::pair<std::string_view, int> types[] = {
      {"gregorian", 1}, {"japanese", 3},        {"roc", 4},          {"dangi", 5},      {"islamic", 6},
      {"islamic-civil", 6}, {"islamic-tbla", 6}, {"islamic-umalqura", 23}, {"buddhist", 7}, {"hebrew", 8},
      {"persian", 22},
  };
  // A null type or one outside the table counts as Gregorian, which Build then reports as no
  // optional calendar.
  for (const auto& [name, id] : types)
    if (type && name == type) return id;
  return 1;
}

// Gives no record when ICU does not know the identifier or has no English name for its language.
// Other missing data does not stop it: the field stays empty or takes a fallback.
std::optional<LocaleData> Build(LCID lcid) {
  const std::string name = ToName(lcid);
  if (name.empty()) return std::nullopt;

  LocaleData d;
  d.lcid = lcid;
  d.icuName = name;
  const std::string base = BaseName(name);
  d.englishLanguageName = DisplayName(false, base, "en");
  if (d.englishLanguageName.empty()) return std::nullopt;
  d.englishCountryName = DisplayName(true, base, "en");
  d.nativeLanguageName = DisplayName(false, base, base.c_str());
  if (d.nativeLanguageName.empty()) d.nativeLanguageName = d.englishLanguageName;
  d.nativeCountryName = DisplayName(true, base, base.c_str());
  if (d.nativeCountryName.empty()) d.nativeCountryName = d.englishCountryName;
  d.countryName = d.nativeCountryName;
  d.isoLanguageName = Language(base);
  d.isoCountryName = Country(base);

  // A language without a country takes the data of its main country, as Windows does.
  const std::string data = d.isoCountryName.empty() ? Maximize(base) : base;
  // Three forms of the name are in use: base for names, data for the ICU services, full for script
  // and country of the code pages. For "de_AT" data stays "de_AT" and full is "de_Latn_AT"; for
  // "de" both are "de_Latn_DE".
  const std::string full = Maximize(base);
  const std::string country = Country(full);
  d.abbreviatedLanguageName = AbbreviatedName(lcid, base, d.isoLanguageName, d.isoCountryName);

  d.ansiCodePage = AnsiCodePage(d.isoLanguageName, Script(full), country);
  d.oemCodePage = OemCodePage(d.ansiCodePage, d.isoLanguageName, country);
  d.codePageSignature = CodePageSignature(d.ansiCodePage);

  // Windows shows Latin digits unless told otherwise; so do the separators.
  const std::string numbers = WithKeyword(data, "numbers", "latn");
  {
    const NumberFormat number(UNUM_DECIMAL, numbers);
    d.decimalSeparator = number.Symbol(UNUM_DECIMAL_SEPARATOR_SYMBOL);
    d.thousandSeparator = number.Symbol(UNUM_GROUPING_SEPARATOR_SYMBOL);
    const NumberFormat currency(UNUM_CURRENCY, numbers);
    d.currencySymbol = currency.Symbol(UNUM_CURRENCY_SYMBOL);
    // The wrapper's own methods check for a formatter that did not open; this direct ICU call
    // needs the check here. The digits follow the currency: two for the euro, none for the yen.
    if (currency.f) d.currencyDigits = unum_getAttribute(currency.f, UNUM_FRACTION_DIGITS);
    CurrencyFormats(currency.Pattern(), d);
  }

  // The program formats dates in the Gregorian calendar; other calendars count as optional.
  const std::string gregorian = WithKeyword(data, "calendar", "gregorian");
  {
    // This formatter also supplies the day, month and AM/PM names below. The calendar keyword
    // makes the month names Gregorian even where the country's usual calendar is another.
    const DateFormat shortDate(UDAT_NONE, UDAT_SHORT, gregorian);
    const Picture s = ToPicture(shortDate.Pattern());
    d.shortDateFormat = s.format;
    d.dateSeparator = s.firstLiteral.empty() ? "/" : s.firstLiteral;
    const DateFormat longDate(UDAT_NONE, UDAT_FULL, gregorian);
    d.longDateFormat = ToPicture(longDate.Pattern()).format;
    const DateFormat time(UDAT_MEDIUM, UDAT_NONE, gregorian);
    // The raw pattern is kept for the two calls below, which look for ICU's letters and quotes.
    const std::u16string timePattern = time.Pattern();
    d.timeFormat = ToPicture(timePattern).format;
    d.timeSeparator = TimeSeparator(timePattern);
    TimeFlags(timePattern, d);
    d.amString = shortDate.Symbol(UDAT_AM_PMS, 0);
    d.pmString = shortDate.Symbol(UDAT_AM_PMS, 1);
    for (int m = 0; m < 12; ++m) {
      // The standalone forms are the names as used outside a date; languages that inflect month
      // names have different ones within it.
      d.longMonthNames[m] = shortDate.Symbol(UDAT_STANDALONE_MONTHS, m);
      d.shortMonthNames[m] = shortDate.Symbol(UDAT_STANDALONE_SHORT_MONTHS, m);
    }
    // ICU counts Sunday = 1 .. Saturday = 7; our arrays start on Monday.
    for (int w = 0; w < 7; ++w) {
      // For w = 0 this is 2, Monday; for w = 5 it is 7, Saturday; for w = 6 the sum 8 passes the
      // end and becomes 1, Sunday.
      const int icuDay = UCAL_MONDAY + w > UCAL_SATURDAY ? UCAL_SUNDAY : UCAL_MONDAY + w;
      d.longDayNames[w] = shortDate.Symbol(UDAT_STANDALONE_WEEKDAYS, icuDay);
      d.shortDayNames[w] = shortDate.Symbol(UDAT_STANDALONE_SHORT_WEEKDAYS, icuDay);
    }
  }

  UErrorCode err = U_ZERO_ERROR;
  // Opened with data and not with the Gregorian name, so that the type read below is the locale's
  // own calendar: Thai of Thailand reports "buddhist" and gets 7 as optional calendar.
  if (UCalendar* cal = ucal_open(nullptr, -1, data.c_str(), UCAL_DEFAULT, &err); U_SUCCESS(err) && cal) {
    const int first = ucal_getAttribute(cal, UCAL_FIRST_DAY_OF_WEEK);  // 1 Sunday .. 7 Saturday
    // Moves the start of the count to Monday = 0: Sunday 1 gives 6, Monday 2 gives 0, Saturday 7
    // gives 5.
    d.firstDayOfWeek = (first + 5) % 7;
    const int minDays = ucal_getAttribute(cal, UCAL_MINIMAL_DAYS_IN_FIRST_WEEK);
    // 0 is the week that holds 1 January, 1 the first full week, 2 the first week with four days.
    // ICU's minimum of 4, the ISO rule, therefore gives 2.
    d.firstWeekOfYear = minDays <= 1 ? 0 : (minDays >= 7 ? 1 : 2);
    UErrorCode typeErr = U_ZERO_ERROR;
    const int native = WindowsCalendar(ucal_getType(cal, &typeErr));
    d.calendarType = 1;
    d.optionalCalendar = native == 1 ? 0 : native;
    ucal_close(cal);
  }

  // ICU functions return at once when handed a failed code, so an error of the calendar must not
  // be carried into this call.
  err = U_ZERO_ERROR;
  const UMeasurementSystem ms = ulocdata_getMeasurementSystem(data.c_str(), &err);
  // 1 stands for US units and 0 for metric; the British system and a failed call count as 0.
  d.measure = (U_SUCCESS(err) && ms == UMS_US) ? 1 : 0;
  return d;
}

// ---------------------------------------------------------------------------------------
// Names

// A POSIX name ("de_AT.UTF-8@euro", "sr_RS@latin") or a BCP 47 tag into an ICU name.
std::string IcuName(std::string_view name) {
  std::string s(TrimView(name));
  std::string script;
  // An "@" followed by "=" starts ICU keywords and stays; any other is a POSIX modifier and is cut
  // off. "sr_RS@latin" leaves "sr_RS" and the script Latn, while an unlisted modifier such as
  // "euro" simply disappears.
  if (const size_t at = s.find('@'); at != std::string::npos && s.find('=', at) == std::string::npos) {
    const std::string modifier = AsciiLowerCopy(s.substr(at + 1));
    s.erase(at);
    if (modifier == "latin") script = "Latn";
    else if (modifier == "cyrillic") script = "Cyrl";
    else if (modifier == "devanagari") script = "Deva";
    else if (modifier == "valencia") s += "_VALENCIA";
  }
  // The character set ends at remaining keywords, if there are some:
  // "th_TH.UTF-8@calendar=buddhist" becomes "th_TH@calendar=buddhist".
  if (const size_t dot = s.find('.'); dot != std::string::npos) {
    const size_t at = s.find('@', dot);
    s.erase(dot, at == std::string::npos ? std::string::npos : at - dot);
  }
  if (s.empty()) return {};
  std::string icu;
  // A hyphen without an underscore marks a BCP 47 tag, "sr-Latn-RS"; other names go through ICU's
  // canonical form.
  if (s.find('-') != std::string::npos && s.find('_') == std::string::npos) {
    icu = IcuString([&](char* b, int32_t c, UErrorCode* e) {
      int32_t parsed = 0;
      return uloc_forLanguageTag(s.c_str(), b, c, &parsed, e);
    });
  } else {
    icu = IcuString([&](char* b, int32_t c, UErrorCode* e) { return uloc_canonicalize(s.c_str(), b, c, e); });
  }
  // The script belongs right behind the language: "sr_RS" becomes "sr_Latn_RS". A script already
  // in the name wins over the modifier.
  if (!script.empty() && Script(icu).empty()) {
    const std::string lang = Language(icu);
    icu.insert(lang.size(), "_" + script);
  }
  return icu;
}

// Also false for an identifier ICU does not know, because ToName is empty then.
bool HasCountry(LCID id) { return id != 0 && !Country(ToName(id)).empty(); }

LCID FromEnvironment() {
  // The order is that of POSIX. Unset and empty variables are passed over, but the first one with
  // a value decides: if its name is unknown, the answer is US English and the later ones are not
  // read.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    const std::string s(v);
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0 || s.rfind("POSIX.", 0) == 0) return LANG_ENGLISH_US;
    LCID id = FromName(s);
    // A bare language ("de") means its main country.
    if (id && !HasCountry(id)) {
      // "de" grows to "de_Latn_DE", whose country gives "de_DE" and so 0x0407. If that finds no
      // specific locale, the neutral identifier is kept.
      const std::string lang = Language(IcuName(s));
      const LCID main = FromName(lang + "_" + Country(Maximize(lang)));
      if (HasCountry(main)) id = main;
    }
    return id ? id : LANG_ENGLISH_US;
  }
  return LANG_ENGLISH_US;
}

}  // namespace

std::optional<LocaleData> Get(LCID lcid) {
  // Resolving comes before the cache, so no record is stored under a default identifier and a
  // changed default takes effect at the next call.
  lcid = Resolve(lcid);
  // Building a record opens several ICU services; callers ask for the same few again and again.
  static std::mutex mutex;
  static std::map<LCID, std::optional<LocaleData>> cache;
  {
    const std::lock_guard lock(mutex);
    if (auto it = cache.find(lcid); it != cache.end()) return it->second;
  }
  // Built without holding the lock, so a slow build does not block other lookups. Two threads may
  // build the same record; emplace keeps the first, and both return that one. An empty result is
  // cached too, which spares repeated attempts at unknown identifiers.
  std::optional<LocaleData> d = Build(lcid);
  const std::lock_guard lock(mutex);
  return cache.emplace(lcid, std::move(d)).first->second;
}

const std::vector<LCID>& SystemLocales() {
  // Built at the first call, guarded by the language's rule for local statics; the returned
  // reference stays valid until the program ends.
  static const std::vector<LCID> all = [] {
    // Only specific locales, as Windows enumerates them: a language without a country
    // (a neutral identifier) is no system locale.
    std::vector<LCID> ids;
    for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
      const LCID id = uloc_getLCID(uloc_getAvailable(i));
      if (id == 0 || PrimaryLangId(id) == 0 || SubLangId(id) == 0) continue;
      // ToName drops identifiers that ICU does not map back to themselves.
      const std::string name = ToName(id);
      if (name.empty() || Country(name).empty()) continue;
      if (DisplayName(false, name, "en").empty()) continue;
      ids.push_back(id);
    }
    // Several ICU names can share one identifier, and unique removes only neighbours, so sorting
    // has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  }();
  return all;
}

LCID UserDefault() {
  // Loaded once into a local, so a change by another thread between test and return cannot produce
  // zero.
  const LCID o = g_user.load();
  return o ? o : FromEnvironment();
}

LCID SystemDefault() {
  const LCID o = g_system.load();
  return o ? o : FromEnvironment();
}

// Storing zero removes the override and lets the environment decide again.
void SetUserDefault(LCID lcid) { g_user.store(lcid); }
void SetSystemDefault(LCID lcid) { g_system.store(lcid); }

LCID Resolve(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT) return UserDefault();
  if (lcid == LOCALE_SYSTEM_DEFAULT) return SystemDefault();
  return lcid;
}

LCID FromName(std::string_view name) {
  const std::string icu = IcuName(name);
  if (icu.empty()) return 0;
  const LCID direct = uloc_getLCID(icu.c_str());
  // A direct answer is good enough when it has a country, or when the name did not ask for one.
  if (HasCountry(direct) || Country(icu).empty()) return direct;
  // ICU's table knows some locales only with their script ("sr_Cyrl_RS" for "sr_RS").
  const std::string withScript = Maximize(icu);
  const LCID scripted = uloc_getLCID(withScript.c_str());
  // The added script must not lead to another country; if it does, the direct answer is returned,
  // which may be a neutral identifier or 0.
  if (HasCountry(scripted) && Country(ToName(scripted)) == Country(icu)) return scripted;
  return direct;
}

// An empty result means "not known", and Build, HasCountry and SystemLocales rely on that to turn
// identifiers away.
std::string ToName(LCID lcid) {
  if (lcid == 0) return {};
  std::string name =
      IcuString([&](char* b, int32_t c, UErrorCode* e) { return uloc_getLocaleForLCID(lcid, b, c, e); });
  // ICU answers a sub-language it does not know with the bare language; that is not this locale.
  if (name.empty() || uloc_getLCID(name.c_str()) != lcid) return {};
  return name;
}

}  // namespace pd::platform::Locale
