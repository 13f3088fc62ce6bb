/*
 * Splits property bundle file names into bundle, language, country and variant, builds such names
 * from a language, and reports the keys of one file to a sink. SplitFileName does the parsing that
 * BundleName and LanguageFromFileName rest on; LanguageSuffix and BundleFileName go the other way.
 * Scan reads the whole file before it reports the first key, so a file that fails to read reports
 * none.
 */
#include "scanning/ResourceBundleScanner.h"

#include <vector>

#include "model/LocaleConverter.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"
#include "scanning/ScanSink.h"
#include "storage/PropertiesFile.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

bool AllOf(std::string_view s, bool (*test)(char)) {
  for (char c : s)
    if (!test(c)) return false;
  return true;
}
bool Lower(char c) { return c >= 'a' && c <= 'z'; }
bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// The system's locale is asked by name only when the converter throws or gives 0. KnownLanguage
// takes a final 0 to mean that the code is no language.
int PrimaryOf(const std::string& code) {
  int primary = 0;
  try {
    primary = TVxLocaleConverter::PrimaryFromIso(code);
  } catch (const EVxError&) {
    primary = 0;  // no table: the system's records below
  }
  if (primary == 0) primary = platform::PrimaryLangId(platform::Locale::FromName(code));
  return primary;
}

int SubOf(int primary, const std::string& language, const std::string& country) {
  int sub = 0;
  try {
    sub = TVxLocaleConverter::SubFromIso(primary, country);
  } catch (const EVxError&) {
    sub = 0;
  }
  if (sub == 0) {
    const platform::LCID id = platform::Locale::FromName(language + "_" + country);
    // A sub-language number has meaning only within its primary language, so one from a locale of
    // another primary is ignored.
    if (platform::PrimaryLangId(id) == primary) sub = platform::SubLangId(id);
  }
  return sub;
}

// A language code the locale records know: two or three lower-case letters.
bool KnownLanguage(std::string_view code) {
  return (code.size() == 2 || code.size() == 3) && AllOf(code, Lower) && PrimaryOf(std::string(code)) != 0;
}

// Empty passes because a variant may follow a missing country, as in "Name_de__x".
bool CountryCode(std::string_view code) {
  return code.empty() || (code.size() == 2 && AllOf(code, Upper)) || (code.size() == 3 && AllOf(code, Digit));
}

std::size_t NameStart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

TBundleFile TResourceBundleScanner::SplitFileName(const std::string& fileName) {
  const std::size_t start = NameStart(fileName);
  std::string stem = fileName;
  const std::size_t dot = stem.rfind('.');
  // A dot in a directory must not cut the path: in "v1.2/Messages" the dot is at 2 but the name
  // starts at 5, so nothing is erased.
  if (dot != std::string::npos && dot >= start) stem.erase(dot);
  TBundleFile file;
  file.Bundle = stem;
  // The name's parts after its first one, from the end: _ll_CC_variant, _ll_CC, _ll.
  std::vector<std::size_t> cuts;  // positions of the "_" in the name
  // An underscore that opens the name is no cut, so "_de" stays a base name instead of becoming an
  // empty bundle in German.
  for (std::size_t i = stem.find('_', start); i != std::string::npos; i = stem.find('_', i + 1))
    if (i > start) cuts.push_back(i);
  const auto part = [&](std::size_t k) {
    const std::size_t from = cuts[k] + 1;
    const std::size_t to = k + 1 < cuts.size() ? cuts[k + 1] : stem.size();
    return stem.substr(from, to - from);
  };
  const std::size_t n = cuts.size();
  // The longest suffix is tried first: "app_de_DE_x" has cuts at 3, 6 and 9 and matches here.
  // "error_messages_de" has two cuts; "messages" is too long for a language code, so it falls
  // through to the last branch, which takes "de" alone.
  if (n >= 3 && KnownLanguage(part(n - 3)) && CountryCode(part(n - 2)) && !part(n - 1).empty()) {
    file = {stem.substr(0, cuts[n - 3]), part(n - 3), part(n - 2), part(n - 1)};
  } else if (n >= 2 && KnownLanguage(part(n - 2)) && !part(n - 1).empty() && CountryCode(part(n - 1))) {
    file = {stem.substr(0, cuts[n - 2]), part(n - 2), part(n - 1), {}};
  } else if (n >= 1 && KnownLanguage(part(n - 1))) {
    file = {stem.substr(0, cuts[n - 1]), part(n - 1), {}, {}};
  }
  return file;
}

void TResourceBundleScanner::LanguageFromFileName(const std::string& fileName, TVxLanguage& language) {
  // Reset before the early return, so that a base file leaves nothing of the caller's earlier
  // language.
  language = TVxLanguage();
  const TBundleFile file = SplitFileName(fileName);
  if (file.Language.empty()) return;
  language.LanguageCode = file.Language;
  language.PrimaryLanguage = PrimaryOf(file.Language);
  if (!file.Country.empty()) {
    language.Countries.push_back(file.Country);
    language.CountryCode = file.Country;
    const int sub = SubOf(language.PrimaryLanguage, file.Language, file.Country);
    if (sub != 0) language.SubLanguages.push_back(std::to_string(sub));
  }
  language.Variant = file.Variant;
}

std::string TResourceBundleScanner::LanguageSuffix(const TVxLanguage& language) {
  if (language.LanguageCode.empty() || language.PrimaryLanguage == 0) return {};
  std::string suffix = "_" + language.LanguageCode;
  const std::string country = language.FirstCountry();
  // The country's underscore is written even for an empty country when a variant follows; "_de__x"
  // then splits back into the same parts.
  if (!country.empty() || !language.Variant.empty()) suffix += "_" + country;
  if (!language.Variant.empty()) suffix += "_" + language.Variant;
  return suffix;
}

std::string TResourceBundleScanner::BundleFileName(const std::string& bundleName, const TVxLanguage* language) {
  std::string name = bundleName;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot >= NameStart(name)) name.erase(dot);
  if (language) name += LanguageSuffix(*language);
  return name + ".properties";
}

bool TResourceBundleScanner::SameBundleLanguage(const TVxLanguage& a, const TVxLanguage& b) {
  // A primary language of 0 matches nothing, not even another 0. Codes compare without case,
  // variants with it.
  return a.PrimaryLanguage != 0 && b.PrimaryLanguage != 0 && SameTextAscii(a.LanguageCode, b.LanguageCode) &&
         SameTextAscii(a.FirstCountry(), b.FirstCountry()) && a.Variant == b.Variant;
}

void TResourceBundleScanner::Scan(TScanJob& job) {
  const std::string bundle = BundleName(job.FileName);
  std::vector<TPropertyEntry> entries;
  try {
    entries = ReadPropertyFile(job.FileName);
  } catch (const EPropertyError& e) {
    // The job carries the failing line to the caller, and the same exception goes on.
    job.LineNumber = e.Line();
    throw;
  }
  TSinkCodePage codePage(job.Sink);
  codePage.Set(platform::CP_UTF8);
  for (const TPropertyEntry& entry : entries) {
    job.LineNumber = entry.Line;
    // Counted in UTF-16 units: 65535 still passes, 65536 is noted and skipped, and the scan goes
    // on with the next entry.
    if (entry.Key.size() > kMaxStoredText) {
      job.Notes.push_back(FormatText(UiText("%0:s, line %1:d: a text of %2:d characters is too long for the dictionary and left out"),
                                     {job.FileName, entry.Line, static_cast<int>(entry.Key.size())}));
      continue;
    }
    if (job.Sink) job.Sink->AddSourceString(cp::WideToUtf8(entry.Key), bundle);
  }
}

}  // namespace pd
