#pragma once
// The run-time dictionary: an application (and the workbench itself) opens one to get the
// translations of its texts in the selected language and the conventions of the selected
// locale. Storage kinds derive from it and implement the abstract operations.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Language.h"
#include "model/Locale.h"
#include "platform/Collator.h"

namespace pd {

class TVxCustomTranslator;

enum TVxBinding : int { vxbiNone, vxbiLocaleToLanguage, vxbiLanguageToLocale };
enum TVxDictionaryOption : int {
  vxdoUpdateLocaleVariables,
  vxdoAutoTranslate,
  vxdoYear2000,
  vxdoTranslateResourceStrings
};
enum TVxMissingTranslation : int { vxmtUseNative, vxmtUseNull, vxmtTagNative, vxmtRaiseException };
enum TVxEuro : int { vxeNormal, vxeBusiness, vxeIgnore };
enum TVxCheckLevel : int { vxclNone, vxclSystem, vxclCodePage };
enum TVxTranslationMode : int { vxtmSingle, vxtmMultiple };

// A set of TVxDictionaryOption.
class TVxDictionaryOptions {
 public:
  constexpr TVxDictionaryOptions() = default;
  constexpr TVxDictionaryOptions(std::initializer_list<TVxDictionaryOption> options) {
    for (auto o : options) bits_ |= 1u << o;
  }
  static constexpr TVxDictionaryOptions All() {
    return {vxdoUpdateLocaleVariables, vxdoAutoTranslate, vxdoYear2000, vxdoTranslateResourceStrings};
  }
  constexpr bool Has(TVxDictionaryOption o) const { return bits_ & (1u << o); }
  constexpr void Include(TVxDictionaryOption o) { bits_ |= 1u << o; }
  constexpr void Exclude(TVxDictionaryOption o) { bits_ &= ~(1u << o); }
  constexpr unsigned Bits() const { return bits_; }
  constexpr bool operator==(const TVxDictionaryOptions&) const = default;

 private:
  unsigned bits_ = 0;
};

class TVxDictionary {
 public:
  using TNotifyEvent = std::function<void(TVxDictionary&)>;
  using TLanguageSink = std::function<void(int primaryLanguage, const std::string& name)>;

  explicit TVxDictionary(std::string name = {});
  virtual ~TVxDictionary();
  TVxDictionary(const TVxDictionary&) = delete;
  TVxDictionary& operator=(const TVxDictionary&) = delete;

  // Published properties.
  const std::string& DictionaryName() const { return name_; }
  void SetDictionaryName(std::string name) { name_ = std::move(name); }
  int PrimaryLanguage() const { return platform::PrimaryLangId(requestedLocale_); }
  void SetPrimaryLanguage(int primary);
  int SubLanguage() const { return platform::SubLangId(requestedLocale_); }
  void SetSubLanguage(int sub);
  int Language() const { return requestedLanguage_; }
  void SetLanguage(int index);
  TVxBinding Binding() const { return binding_; }
  void SetBinding(TVxBinding b) { binding_ = b; }
  TVxDictionaryOptions Options() const { return options_; }
  void SetOptions(TVxDictionaryOptions o) { options_ = o; }
  TVxMissingTranslation MissingTranslation() const { return missing_; }
  void SetMissingTranslation(TVxMissingTranslation m) { missing_ = m; }
  TVxEuro Euro() const { return euro_; }
  void SetEuro(TVxEuro euro);
  TVxCheckLevel CheckLevel() const { return checkLevel_; }
  void SetCheckLevel(TVxCheckLevel level) { checkLevel_ = level; }
  TNotifyEvent OnLanguageChange;
  TNotifyEvent OnLocaleChange;

  // A dictionary being designed skips the support checks and the redirection.
  bool Designing() const { return designing_; }
  void SetDesigning(bool designing) { designing_ = designing; }
  // Only a dictionary of the main program redirects resource strings and key names.
  bool InMainModule() const { return mainModule_; }
  void SetInMainModule(bool main) { mainModule_ = main; }

  bool Active() const { return active_; }
  void SetActive(bool active) { active ? Open() : Close(); }
  int SelectedLanguageIndex() const { return selectedIndex_; }
  const TVxLanguage& SelectedLanguage() const { return selectedLanguage_; }
  const TVxLocale& SelectedLocale() const { return selectedLocale_; }
  LCID RequestedLocale() const { return requestedLocale_; }
  LCID ResolvedLocale() const { return resolvedLocale_; }
  LCID ComparisonLocale() const { return comparisonLocale_; }
  const std::string& CurrencyString() const { return currencyString_; }
  int ContextMode() const { return contextMode_; }
  void SetContextMode(int mode) { contextMode_ = mode & 3; }

  // Scratch copies by index; "Out of language range" / "Out of locale range".
  const TVxLanguage& Languages(int index);
  const TVxLocale& Locales(int index);

  // Virtual operations, in their fixed order.
  virtual int GetLanguageCount() = 0;
  virtual void GetLanguage(int index, TVxLanguage& language) = 0;
  virtual int GetLocaleCount() = 0;
  virtual void GetLocale(int index, TVxLocale& locale) = 0;
  virtual int GetTranslationCount() { return 0; }
  virtual void Changed(bool languageChanged, bool localeChanged);
  virtual std::string TranslateContext(std::string_view native, std::string_view context1,
                                       std::string_view context2, bool& found) = 0;
  virtual void Open();
  virtual void Close();
  virtual bool CanOpen() { return true; }
  virtual std::vector<std::unique_ptr<TVxLanguage>> GetLanguages();
  virtual std::vector<std::unique_ptr<TVxLocale>> GetLocales();
  virtual std::string Translate(std::string_view native, bool& found);
  // The server dictionary reports its translation mode and refreshes its connection here.
  virtual TVxTranslationMode GetTranslationMode() const { return vxtmMultiple; }
  virtual void ConnectionChanged() {}
  virtual void SystemLocaleChanged();
  virtual void SystemLanguageChanged();
  virtual void EnumerateLanguages(const TLanguageSink& sink, bool nativeNames);
  virtual bool HasLocale(LCID lcid);

  // The translation with the missing-translation rule applied.
  std::string GetTranslation(std::string_view native);
  std::string GetTranslation(std::string_view native, std::string_view context1, std::string_view context2);
  std::string ApplyMissingTranslation(std::string_view native, std::string translation, bool found) const;

  // The index of the language matching a locale identifier, -1 for none.
  int MatchLanguage(LCID lcid);
  // -1 when no language passes the check level.
  int FirstSupportedLanguage();
  bool LanguagePassesCheck(const TVxLanguage& language) const;

  // Case-insensitive comparison of UTF-8 texts in the comparison locale.
  int CompareText(std::string_view a, std::string_view b) const;

  void AddTranslator(TVxCustomTranslator* translator);
  void RemoveTranslator(TVxCustomTranslator* translator);
  const std::vector<TVxCustomTranslator*>& Translators() const { return translators_; }

  static bool LanguageSupportedBySystem(const TVxLanguage& language);
  static bool LanguageSupportedByCodePage(const TVxLanguage& language);
  static bool LocaleSupportedBySystem(const TVxLocale& locale);
  static bool LocaleSupportedByCodePage(const TVxLocale& locale);

 protected:
  // index: -2 system default, -1 user default, else a language index.
  void SelectLanguage(int index);
  void SelectLocale(LCID lcid);
  void UpdateFormatSettings();
  // The language for Binding vxbiLanguageToLocale: the match of the resolved locale, else
  // the first supported one.
  void SelectLanguageOfLocale();
  // The locale that PrimaryLanguage and SubLanguage request; selected at once while open.
  void SetRequestedLocale(LCID requested);

 private:
  std::string name_;
  int requestedLanguage_ = -1;
  LCID requestedLocale_ = platform::LOCALE_USER_DEFAULT;
  TVxBinding binding_ = vxbiLocaleToLanguage;
  TVxDictionaryOptions options_ = TVxDictionaryOptions::All();
  TVxMissingTranslation missing_ = vxmtUseNative;
  TVxEuro euro_ = vxeNormal;
  TVxCheckLevel checkLevel_ = vxclCodePage;
  bool designing_ = false;
  bool mainModule_ = true;
  bool active_ = false;
  bool redirected_ = false;
  int selectedIndex_ = -1;
  LCID resolvedLocale_ = 0;
  LCID comparisonLocale_ = platform::LANG_ENGLISH_US;
  int contextMode_ = 0;
  std::string currencyString_;
  TVxLanguage selectedLanguage_;
  TVxLocale selectedLocale_;
  TVxLanguage scratchLanguage_;
  TVxLocale scratchLocale_;
  std::vector<TVxCustomTranslator*> translators_;
  mutable std::unique_ptr<platform::Collator> collator_;
};

}  // namespace pd
