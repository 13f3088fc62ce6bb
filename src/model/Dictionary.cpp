/*
 * Turns a requested language and locale into a supported selection, passes that selection on to
 * the process-wide format settings and to translators, and applies the rule for texts without a
 * translation. Open runs SelectLanguage and SelectLocale in the order the binding dictates, since
 * under two of the bindings the second step takes its input from the first, and then calls
 * Changed. While closed, the language and locale setters merely store the request; while open,
 * they select again and report through Changed. Both select methods work on local copies and
 * commit to the members at their end, so a failed check leaves their earlier selection in place.
 */
#include "model/Dictionary.h"

#include <algorithm>

#include "model/CustomTranslator.h"
#include "model/Dictionaries.h"
#include "model/Exceptions.h"
#include "model/Format.h"
#include "model/FormatSettings.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {
namespace {

// Primary languages that pass the language checks and the locale's code page check whatever their
// code page is; LocaleSupportedBySystem does not consult this.
bool AlwaysSupported(int primary) { return primary == 0 || primary == 9 || primary == 33; }

// "dd/mm/yy" becomes "dd/mm/yyyy". The test for "yyyy" comes first because "yy" is also found
// inside it, and a four-digit year would otherwise grow to six letters.
void WidenYear(std::string& format) {
  if (format.find("yyyy") != std::string::npos) return;
  const auto yy = format.find("yy");
  if (yy != std::string::npos) format.insert(yy, "yy");
}

}  // namespace

// Registration happens before the derived part exists; Add touches nothing but the name, which is
// already initialised here and may be filled in by it.
TVxDictionary::TVxDictionary(std::string name) : name_(std::move(name)) { TVxDictionaries::Instance().Add(this); }

TVxDictionary::~TVxDictionary() {
  // Close() is virtual, but the derived part is gone here: only the base state is undone.
  if (redirected_) TVxDictionaries::Instance().SetRedirected(false);
  // The loop runs over a copy, so it stays valid if a Detach leads to RemoveTranslator, which
  // erases from translators_.
  for (auto* t : std::vector<TVxCustomTranslator*>(translators_)) t->Detach();
  TVxDictionaries::Instance().Remove(this);
}

bool TVxDictionary::LanguageSupportedBySystem(const TVxLanguage& l) {
  return AlwaysSupported(l.PrimaryLanguage) || l.IsCodePageIndependent() || platform::CodePage::IsAvailable(l.CodePage);
}

// Stricter than the system check: a code page that is merely available does not suffice, it must
// be the system's ANSI code page or 0.
bool TVxDictionary::LanguageSupportedByCodePage(const TVxLanguage& l) {
  return AlwaysSupported(l.PrimaryLanguage) || l.IsCodePageIndependent() || l.CodePage == 0 ||
         l.CodePage == platform::CodePage::SystemAnsiCodePage();
}

bool TVxDictionary::LocaleSupportedBySystem(const TVxLocale& l) { return l.CodePage == 0 || platform::CodePage::IsAvailable(l.CodePage); }

bool TVxDictionary::LocaleSupportedByCodePage(const TVxLocale& l) {
  return AlwaysSupported(l.PrimaryLanguage) || l.CodePage == platform::CodePage::SystemAnsiCodePage();
}

bool TVxDictionary::LanguagePassesCheck(const TVxLanguage& language) const {
  switch (checkLevel_) {
    case vxclSystem: return LanguageSupportedBySystem(language);
    case vxclCodePage: return LanguageSupportedByCodePage(language);
    default: return true;
  }
}

const TVxLanguage& TVxDictionary::Languages(int index) {
  if (index < 0 || index >= GetLanguageCount()) throw ERangeError("Out of language range");
  // The scratch object is reset so that fields GetLanguage leaves alone do not carry over from the
  // previous index. The next call overwrites it, so a caller comparing two languages must copy the
  // first.
  scratchLanguage_ = TVxLanguage();
  GetLanguage(index, scratchLanguage_);
  return scratchLanguage_;
}

const TVxLocale& TVxDictionary::Locales(int index) {
  if (index < 0 || index >= GetLocaleCount()) throw ERangeError("Out of locale range");
  scratchLocale_ = TVxLocale();
  GetLocale(index, scratchLocale_);
  return scratchLocale_;
}

// Three passes from the closest match to the loosest: the exact sublanguage, then a language not
// tied to a sublanguage, then the same primary language. For primary 7 and sublanguage 2, an entry
// with sublanguage 2 at index 3 beats one with sublanguage 1 at index 0.
int TVxDictionary::MatchLanguage(LCID lcid) {
  // Gives 0 even for a dictionary without languages; SelectLanguage checks the index against the
  // count afterwards.
  if (lcid == 0) return 0;
  lcid = platform::Locale::Resolve(lcid);
  const int p = platform::PrimaryLangId(lcid), s = platform::SubLangId(lcid);
  const auto languages = GetLanguages();
  const int n = static_cast<int>(languages.size());
  for (int i = 0; i < n; ++i) {
    const auto& l = *languages[i];
    if (l.PrimaryLanguage == p && (l.SubLanguage == s || l.HasSubLanguage(s))) return i;
  }
  for (int i = 0; i < n; ++i) {
    const auto& l = *languages[i];
    if (l.PrimaryLanguage == p && (l.SubLanguages.empty() || l.FirstSubLanguage() == 0)) return i;
  }
  for (int i = 0; i < n; ++i)
    if (languages[i]->PrimaryLanguage == p) return i;
  return -1;
}

int TVxDictionary::FirstSupportedLanguage() {
  const auto languages = GetLanguages();
  const int n = static_cast<int>(languages.size());
  // An entry with primary language 0 passes every check level, so in first place it would win each
  // time; it is considered only when it is the sole language.
  const int start = (n > 1 && languages[0]->PrimaryLanguage == 0) ? 1 : 0;
  for (int i = start; i < n; ++i)
    if (LanguagePassesCheck(*languages[i])) return i;
  return -1;
}

void TVxDictionary::SelectLanguage(int index) {
  const int count = GetLanguageCount();
  int selected = index;
  if (index == -2) selected = MatchLanguage(platform::Locale::SystemDefault());
  if (index == -1) selected = MatchLanguage(platform::Locale::UserDefault());
  // Covers an index out of range as well as a default locale that matched nothing; both fall back
  // to the first language that passes the check level.
  if (selected < 0 || selected >= count) {
    selected = FirstSupportedLanguage();
    if (selected < 0) throw EVxMulti("System does not support any language of the dicitonary!");
  }
  TVxLanguage language;
  GetLanguage(selected, language);
  // The locale will be derived from this language, so its sublanguage has to be settled now. If
  // the default locale shares the primary language, its sublanguage is used, which lets a German
  // dictionary follow a Swiss German user; otherwise the language's own one is used.
  if (binding_ == vxbiLocaleToLanguage) {
    const LCID def = index == -2 ? platform::Locale::SystemDefault() : platform::Locale::UserDefault();
    if (platform::PrimaryLangId(def) == language.PrimaryLanguage)
      language.SelectSubLanguage(platform::SubLangId(def));
    else
      language.SelectSubLanguage(language.SubLanguage);
  }
  if (!designing_) {
    if (checkLevel_ == vxclSystem && !LanguageSupportedBySystem(language))
      throw EVxMulti(language.Name + " is not supported by the system");
    if (checkLevel_ == vxclCodePage && !LanguageSupportedByCodePage(language))
      throw EVxMulti(language.Name + " is not supported by the code page");
  }
  // Nothing above has touched the members, so an exception up to here leaves the previous
  // selection whole.
  selectedIndex_ = selected;
  selectedLanguage_ = std::move(language);
  comparisonLocale_ = selectedLanguage_.CurrentLocale();
}

void TVxDictionary::SelectLocale(LCID lcid) {
  lcid = platform::Locale::Resolve(lcid);
  TVxLocale locale;
  bool found = false;
  const int count = GetLocaleCount();
  // The dictionary's own locale data takes precedence; the system is asked for it only when no
  // entry has this identifier.
  for (int i = 0; i < count && !found; ++i) {
    TVxLocale candidate;
    GetLocale(i, candidate);
    if (candidate.Id() == lcid) {
      locale = std::move(candidate);
      found = true;
    }
  }
  const int p = platform::PrimaryLangId(lcid), s = platform::SubLangId(lcid);
  if (!found && !locale.FillFromSystem(lcid)) {
    // No locale data at all: the system cannot support it.
    throw EVxMulti(Format("The locale (%d, %d) is not supported by the system", {p, s}));
  }
  if (!designing_) {
    if (checkLevel_ == vxclSystem && !LocaleSupportedBySystem(locale))
      throw EVxMulti(Format("The locale (%d, %d) is not supported by the system", {p, s}));
    if (checkLevel_ == vxclCodePage && !LocaleSupportedByCodePage(locale))
      throw EVxMulti(Format("The locale (%d, %d) is not supported by the current code page", {p, s}));
  }
  // Committed after the checks, and in this order: the identifier and the currency string are both
  // read from the stored locale.
  selectedLocale_ = std::move(locale);
  resolvedLocale_ = selectedLocale_.Id();
  currencyString_ = selectedLocale_.CurrencyString(euro_);
}

void TVxDictionary::SelectLanguageOfLocale() {
  // A match compares texts by the resolved locale itself, which may differ in sublanguage from the
  // language; the fallback keeps the comparison locale that SelectLanguage derived from the
  // language.
  const int match = MatchLanguage(resolvedLocale_);
  if (match >= 0) {
    SelectLanguage(match);
    comparisonLocale_ = resolvedLocale_;
  } else {
    SelectLanguage(FirstSupportedLanguage());
  }
}

void TVxDictionary::Open() {
  // A refusal by CanOpen is silent, so callers have to look at Active() to learn whether the
  // dictionary opened.
  if (active_ || !CanOpen()) return;
  try {
    switch (binding_) {
      case vxbiNone:
        SelectLanguage(requestedLanguage_);
        SelectLocale(requestedLocale_);
        break;
      case vxbiLocaleToLanguage:
        SelectLanguage(requestedLanguage_);
        // Relies on SelectLanguage having just chosen the sublanguage, from which the current
        // locale follows.
        SelectLocale(selectedLanguage_.CurrentLocale());
        break;
      case vxbiLanguageToLocale:
        SelectLocale(requestedLocale_);
        SelectLanguageOfLocale();
        break;
    }
    auto& registry = TVxDictionaries::Instance();
    // The registry flag lets one dictionary at a time claim the redirection; redirected_ remembers
    // that it was this one, so that Close and the destructor give back nothing they did not take.
    if (!designing_ && options_.Has(vxdoTranslateResourceStrings) && mainModule_ && !registry.Redirected()) {
      registry.SetRedirected(true);
      redirected_ = true;
    }
    // Set before Changed, so that translators and handlers find the dictionary open and a
    // SetLanguage call made from them takes effect at once.
    active_ = true;
    Changed(true, true);
  } catch (...) {
    // Undoes what was reached before the failure, such as a claimed redirection when a handler
    // throws, and then lets the caller see the original exception.
    Close();
    throw;
  }
}

// The requested language and locale are kept, so a later Open selects from the same requests.
// Translators are detached, not deleted.
void TVxDictionary::Close() {
  if (redirected_ && !designing_) {
    TVxDictionaries::Instance().SetRedirected(false);
    redirected_ = false;
  }
  for (auto* t : std::vector<TVxCustomTranslator*>(translators_)) t->Detach();
  active_ = false;
}

void TVxDictionary::SetLanguage(int index) {
  if (!active_) {
    // Stored without a range check, as the languages may not be readable yet; Open replaces an
    // unusable index with the first supported language.
    requestedLanguage_ = index;
    return;
  }
  if (index < -2 || index >= GetLanguageCount())
    throw ERangeError("Language index " + std::to_string(index) + " is out of range");
  if (index == requestedLanguage_) return;
  requestedLanguage_ = index;
  const LCID before = resolvedLocale_;
  SelectLanguage(index);
  // The locale follows the language under this binding alone; under the other two it stays as it
  // was.
  if (binding_ == vxbiLocaleToLanguage) SelectLocale(selectedLanguage_.CurrentLocale());
  Changed(true, resolvedLocale_ != before);
}

// Combines the new primary language with the sublanguage requested so far. Going from (9, 1) to
// (7, 2) on an open dictionary therefore passes through (7, 1), with a selection and a
// notification for each step.
void TVxDictionary::SetPrimaryLanguage(int primary) { SetRequestedLocale(platform::MakeLangId(primary, SubLanguage())); }

void TVxDictionary::SetSubLanguage(int sub) { SetRequestedLocale(platform::MakeLangId(PrimaryLanguage(), sub)); }

void TVxDictionary::SetRequestedLocale(LCID requested) {
  if (!active_) {
    requestedLocale_ = requested;
    return;
  }
  if (requested == requestedLocale_) return;
  requestedLocale_ = requested;
  // Several locales can lead to the same language, so the index is compared to report a language
  // change only when there was one.
  const int before = selectedIndex_;
  SelectLocale(requested);
  if (binding_ == vxbiLanguageToLocale) SelectLanguageOfLocale();
  Changed(selectedIndex_ != before, true);
}

void TVxDictionary::SetEuro(TVxEuro euro) {
  euro_ = euro;
  // Only the cached string is renewed here; the process-wide settings take it up when
  // UpdateFormatSettings next runs.
  currencyString_ = selectedLocale_.CurrencyString(euro_);
}

void TVxDictionary::SystemLocaleChanged() {
  if (!active_) return;
  const LCID before = resolvedLocale_;
  SelectLocale(selectedLanguage_.DefaultLocale());
  if (resolvedLocale_ != before) Changed(false, true);
}

void TVxDictionary::SystemLanguageChanged() {
  if (!active_) return;
  const int match = MatchLanguage(resolvedLocale_);
  // Without a match the current language stays; unlike SelectLanguageOfLocale, this does not fall
  // back to the first supported one.
  if (match >= 0 && match != selectedIndex_) {
    SelectLanguage(match);
    Changed(true, false);
  }
}

// Copies the selected locale into the process-wide settings, so SelectLocale must have run. Format
// reads the separators and currency fields from there, which means its output changes with the
// dictionary.
void TVxDictionary::UpdateFormatSettings() {
  auto& fs = FormatSettings();
  const TVxLocale& l = selectedLocale_;
  fs.SysLocale.DefaultLCID = resolvedLocale_;
  fs.SysLocale.PriLangID = l.PrimaryLanguage;
  fs.SysLocale.SubLangID = l.SubLanguage;
  fs.SysLocale.FarEast = l.PrimaryLanguage == 4 || l.PrimaryLanguage == 17 || l.PrimaryLanguage == 18;
  fs.SysLocale.MiddleEast = l.PrimaryLanguage == 1 || l.PrimaryLanguage == 13 || l.PrimaryLanguage == 41;
  fs.CurrencyString = currencyString_;
  fs.CurrencyFormat = l.CurrencyFormat;
  fs.NegCurrFormat = l.NegativeCurrencyFormat;
  fs.ThousandSeparator = l.ThousandSeparator;
  fs.DecimalSeparator = l.DecimalSeparator;
  fs.CurrencyDecimals = l.CurrencyDigits;
  fs.DateSeparator = l.DateSeparator;
  fs.ShortDateFormat = l.ShortDateFormat;
  fs.LongDateFormat = l.LongDateFormat;
  if (options_.Has(vxdoYear2000)) {
    WidenYear(fs.ShortDateFormat);
    WidenYear(fs.LongDateFormat);
  }
  fs.TimeSeparator = l.TimeSeparator.empty() || l.TimeSeparator == " " ? ":" : l.TimeSeparator;
  fs.TimeAMString = l.TimeAMString;
  fs.TimePMString = l.TimePMString;
  const std::string hours = l.LeadingZero ? "hh" : "h";
  std::string prefix, postfix;
  // Without a leading zero and with marker position 0 the formats become "h:mm AMPM" and "h:mm:ss
  // AMPM"; another position gives "AMPM h:mm".
  if (l.TimeFormat == 0) {  // 12-hour clock
    if (l.TimeMarkerPosition == 0)
      postfix = " AMPM";
    else
      prefix = "AMPM ";
  }
  fs.ShortTimeFormat = prefix + hours + ":mm" + postfix;
  fs.LongTimeFormat = prefix + hours + ":mm:ss" + postfix;
  fs.ShortMonthNames = l.ShortMonthNames;
  fs.LongMonthNames = l.LongMonthNames;
  for (int i = 0; i < 7; ++i) {  // Monday first in the locale, Sunday first here
    // Index 0 takes (0 + 6) % 7 = 6, the locale's Sunday; index 1 takes 7 % 7 = 0, its Monday.
    fs.ShortDayNames[static_cast<size_t>(i)] = l.ShortDayNames[static_cast<size_t>((i + 6) % 7)];
    fs.LongDayNames[static_cast<size_t>(i)] = l.LongDayNames[static_cast<size_t>((i + 6) % 7)];
  }
}

// The format settings are updated first, so that translators and then the event handlers already
// work with the new conventions.
void TVxDictionary::Changed(bool languageChanged, bool localeChanged) {
  if (localeChanged) {
    FormatSettings().ThreadLocale = resolvedLocale_;
    if (options_.Has(vxdoUpdateLocaleVariables)) UpdateFormatSettings();
  }
  if (options_.Has(vxdoAutoTranslate))
    for (auto* t : std::vector<TVxCustomTranslator*>(translators_)) t->Translate(languageChanged, localeChanged);
  if (languageChanged && OnLanguageChange) OnLanguageChange(*this);
  if (localeChanged && OnLocaleChange) OnLocaleChange(*this);
}

std::vector<std::unique_ptr<TVxLanguage>> TVxDictionary::GetLanguages() {
  std::vector<std::unique_ptr<TVxLanguage>> out;
  const int n = GetLanguageCount();
  // A negative count would turn into a huge size_t and make reserve throw; clamped to 0 it yields
  // an empty list.
  out.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    auto l = std::make_unique<TVxLanguage>();
    GetLanguage(i, *l);
    out.push_back(std::move(l));
  }
  return out;
}

std::vector<std::unique_ptr<TVxLocale>> TVxDictionary::GetLocales() {
  std::vector<std::unique_ptr<TVxLocale>> out;
  const int n = GetLocaleCount();
  out.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    auto l = std::make_unique<TVxLocale>();
    GetLocale(i, *l);
    out.push_back(std::move(l));
  }
  return out;
}

std::string TVxDictionary::Translate(std::string_view native, bool& found) {
  return TranslateContext(native, {}, {}, found);
}

void TVxDictionary::EnumerateLanguages(const TLanguageSink& sink, bool nativeNames) {
  std::vector<int> seen;
  for (const auto& l : GetLanguages()) {
    // Languages that differ only in sublanguage are reported once, under the name of the first:
    // primaries 9, 7, 9 reach the sink as 9 and 7.
    if (std::find(seen.begin(), seen.end(), l->PrimaryLanguage) != seen.end()) continue;
    seen.push_back(l->PrimaryLanguage);
    sink(l->PrimaryLanguage, l->GetDisplayName(nativeNames ? 1 : 0));
  }
}

bool TVxDictionary::HasLocale(LCID lcid) {
  lcid = platform::Locale::Resolve(lcid);
  const auto& system = platform::Locale::SystemLocales();
  // The binary search requires the system's list to be sorted in ascending order; the dictionary's
  // own locales are searched one by one.
  if (std::binary_search(system.begin(), system.end(), lcid)) return true;
  const int n = GetLocaleCount();
  for (int i = 0; i < n; ++i) {
    TVxLocale l;
    GetLocale(i, l);
    if (l.Id() == lcid) return true;
  }
  return false;
}

std::string TVxDictionary::ApplyMissingTranslation(std::string_view native, std::string translation,
                                                   bool found) const {
  // An empty text counts as missing even when the entry was found; found merely decides which of
  // the two exception messages is raised.
  if (!translation.empty()) return translation;
  switch (missing_) {
    case vxmtUseNull: return {};
    case vxmtTagNative: return "@" + std::string(native) + "@";
    case vxmtRaiseException:
      if (!found)
        throw EVxMulti("Dictionary does not contain a translation for the word \"" + std::string(native) + "\"");
      throw EVxMulti("Translation for the word \"" + std::string(native) + "\" is missing");
    default: return std::string(native);
  }
}

std::string TVxDictionary::GetTranslation(std::string_view native) {
  bool found = false;
  std::string t = Translate(native, found);
  return ApplyMissingTranslation(native, std::move(t), found);
}

std::string TVxDictionary::GetTranslation(std::string_view native, std::string_view context1,
                                          std::string_view context2) {
  bool found = false;
  std::string t = TranslateContext(native, context1, context2, found);
  return ApplyMissingTranslation(native, std::move(t), found);
}

int TVxDictionary::CompareText(std::string_view a, std::string_view b) const {
  // Building a collator is put off until the first comparison and repeated only after the
  // comparison locale has changed, so that sorting many texts reuses one.
  if (!collator_ || collator_->Lcid() != comparisonLocale_)
    collator_ = std::make_unique<platform::Collator>(comparisonLocale_, false);
  return collator_->CompareUtf8(a, b);
}

void TVxDictionary::AddTranslator(TVxCustomTranslator* translator) {
  // Keeping out duplicates ensures that a translator is run once per change.
  if (std::find(translators_.begin(), translators_.end(), translator) == translators_.end())
    translators_.push_back(translator);
}

void TVxDictionary::RemoveTranslator(TVxCustomTranslator* translator) { std::erase(translators_, translator); }

}  // namespace pd
