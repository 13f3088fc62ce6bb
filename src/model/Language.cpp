/*
 * Implements a language column: list conversion, language identifiers and the filling of empty
 * fields from system locale data. FillDefaults is the central path; it settles the sub-language,
 * looks the locale up through SystemQueryLocale, then derives names, code page and charset, with
 * later steps using the results of earlier ones. Sub-languages are held as decimal texts, so
 * numeric tests parse them first.
 */
#include "model/Language.h"

#include <algorithm>

#include "model/Charset.h"
#include "model/Translate.h"
#include "platform/Strings.h"

namespace pd {

// Items are trimmed and blank ones dropped, so "1, ,3," gives "1" and "3".
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  // After a trailing comma start equals the size, which substr still accepts; the empty item is
  // dropped and the loop ends.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const auto item = TrimView(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += items[i];
  }
  return out;
}

std::string ShortLanguageName(int primary, int codePage, std::string_view systemName) {
  std::string name(TrimView(systemName));
  switch (primary) {
    case 4:
    case 18: {
      const auto paren = name.find('(');
      if (paren != std::string::npos) name = Trim(name.substr(0, paren));
      // The code page alone decides the script: 950 gives "Chinese, Traditional", any other value
      // "Chinese, Simplified", whatever the removed parentheses said.
      if (primary == 4) name += codePage == 950 ? ", Traditional" : ", Simplified";
      if (primary == 18 && codePage == 1361) name += ", Johab";
      break;
    }
    case 10:
    case 20: {
      const auto space = name.find_first_of(" \t-(");
      if (space != std::string::npos) name = Trim(name.substr(0, space));
      break;
    }
    default:
      break;
  }
  return name;
}

std::string SubLanguageName(int primary, int sub) {
  if (primary == 20 && sub == 1) return "Bokmal";
  if (primary == 20 && sub == 2) return "Nynorsk";
  if (primary == 18 && sub == 2) return "Johab";
  return {};
}

void TVxLanguage::Assign(const TVxLanguage& other) {
  if (this != &other) *this = other;
}

std::unique_ptr<TVxLanguage> TVxLanguage::Clone() const { return std::make_unique<TVxLanguage>(*this); }

bool TVxLanguage::SameLanguage(const TVxLanguage& other) const {
  return PrimaryLanguage == other.PrimaryLanguage && CodePage == other.CodePage;
}

int TVxLanguage::FirstSubLanguage() const {
  long long v = 0;
  // A first item that is not a number also gives 0, so callers cannot tell it from an empty list.
  return (!SubLanguages.empty() && TryParseInt(SubLanguages.front(), v)) ? static_cast<int>(v) : 0;
}

bool TVxLanguage::HasSubLanguage(int sub) const {
  for (const auto& s : SubLanguages) {
    long long v = 0;
    if (TryParseInt(s, v) && v == sub) return true;
  }
  return false;
}

std::string TVxLanguage::SubLanguagesText() const { return JoinCommaText(SubLanguages); }

void TVxLanguage::SetSubLanguagesText(std::string_view text) {
  SubLanguages.clear();
  for (const auto& item : SplitCommaText(text)) {
    long long v = 0;
    // Writing the parsed number back gives the stored texts one plain decimal form; order and
    // repeats stay as given.
    if (TryParseInt(item, v) && v >= 1) SubLanguages.push_back(std::to_string(v));
  }
}

void TVxLanguage::AddSubLanguage(int sub) {
  if (!HasSubLanguage(sub)) SubLanguages.push_back(std::to_string(sub));
}

void TVxLanguage::AddCountry(std::string_view code) {
  for (const auto& c : Countries)
    if (SameTextAscii(c, code)) return;
  Countries.emplace_back(code);
}

std::string TVxLanguage::CountriesText() const { return JoinCommaText(Countries); }

void TVxLanguage::SetCountriesText(std::string_view text) { Countries = SplitCommaText(text); }

std::string TVxLanguage::FirstCountry() const { return Countries.empty() ? std::string() : Countries.front(); }

void TVxLanguage::SelectSubLanguage(int sub) {
  // An unlisted number falls back to SubLanguage, so the current locale stays one the language
  // has.
  CurrentSubLanguage = (sub == SubLanguage || HasSubLanguage(sub)) ? sub : SubLanguage;
}

LCID TVxLanguage::DefaultLocale() const { return platform::MakeLangId(PrimaryLanguage, SubLanguage); }
LCID TVxLanguage::CurrentLocale() const { return platform::MakeLangId(PrimaryLanguage, CurrentSubLanguage); }
LCID TVxLanguage::LanguageId() const {
  // Uses the first listed sub-language, not SubLanguage, and 0 when the list is empty;
  // DefaultLocale can therefore give another identifier.
  return platform::MakeLangId(PrimaryLanguage, SubLanguages.empty() ? 0 : FirstSubLanguage());
}

LCID TVxLanguage::SystemQueryLocale() const {
  int sub = SubLanguages.empty() ? SubLanguage : FirstSubLanguage();
  // Without a sub-language the code page picks the region. Chinese with 950 gets sub-language 1,
  // identifier 0x0404, and with 936 gets 2, 0x0804; primary 26 becomes Serbian in Cyrillic for
  // 1251 and Croatian for 1250.
  if (sub == 0) {
    if (PrimaryLanguage == 4) sub = CodePage == 950 ? 1 : (CodePage == 936 ? 2 : 0);
    if (PrimaryLanguage == 26) sub = CodePage == 1251 ? 3 : (CodePage == 1250 ? 1 : 0);
  }
  return platform::MakeLangId(PrimaryLanguage, sub);
}

int TVxLanguage::ScriptKind() const {
  // These are Windows primary language numbers: 1, 13 and 41 are Arabic, Hebrew and Persian; 4, 17
  // and 18 are Chinese, Japanese and Korean.
  switch (PrimaryLanguage) {
    case 1: case 13: case 41: return 2;
    case 4: case 17: case 18: return 1;
    default: return 0;
  }
}

void TVxLanguage::FillDefaults() {
  if (PrimaryLanguage < 0) PrimaryLanguage = 0;
  // Primary language 0 has its names, flags and sub-languages overwritten; for other languages the
  // values already set are kept and only gaps are filled.
  if (PrimaryLanguage == 0) {
    SubLanguage = 0;
    SubLanguages.clear();
    Flags = vxlfCodePageIndependent;
    Name = "Native";
    NativeName = "Native";
  } else {
    // Must come before the look-up, because SystemQueryLocale falls back to SubLanguage when no
    // sub-languages are listed.
    if (SubLanguage < 1) SubLanguage = SubLanguages.empty() ? 1 : std::max(1, FirstSubLanguage());
    const auto data = platform::Locale::Get(SystemQueryLocale());
    if (data) {
      if (LanguageCode.empty()) LanguageCode = data->isoLanguageName;
      if (CountryCode.empty()) CountryCode = data->isoCountryName;
      if (Name.empty()) Name = ShortLanguageName(PrimaryLanguage, CodePage, data->englishLanguageName);
      if (NativeName.empty()) NativeName = data->nativeLanguageName;
    }
    if (CodePage == 0) CodePage = CodePageOfLocale(SystemQueryLocale());
    if (CodePage == 0) CodePage = 1252;
  }
  if (CurrentSubLanguage == 0) CurrentSubLanguage = SubLanguage;
  // Comes last because the charset is derived from the code page chosen above.
  if (Charset == 0) Charset = static_cast<std::uint8_t>(CharsetOfCodePage(CodePage));
}

std::string TVxLanguage::GetDisplayName(int kind, TVxDictionary* dictionary) const {
  switch (kind) {
    case 1: return NativeName.empty() ? Name : NativeName;
    case 2: return FindTranslation(dictionary, Name);
    default: return Name;
  }
}

}  // namespace pd
