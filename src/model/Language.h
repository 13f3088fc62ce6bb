#pragma once
// One language column of a dictionary.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Locale.h"

namespace pd {

using platform::LCID;
class TVxDictionary;

enum TVxLanguageFlag : std::uint8_t {
  vxlfTest = 1,                 // a generated test language
  vxlfCodePageIndependent = 2,  // strings do not depend on a code page
  // Not among the languages of the package the translator was sent; clear in older
  // files, so that those send every language back.
  vxlfNotExchanged = 4,
};

class TVxLanguage {
 public:
  int CodePage = 0;
  int PrimaryLanguage = 0;
  std::string Variant;
  int CurrentSubLanguage = 0;
  int SubLanguage = 0;
  std::vector<std::string> SubLanguages;  // decimal texts
  std::string LanguageCode;               // ISO 639
  std::string CountryCode;                // ISO 3166
  std::vector<std::string> Countries;     // further ISO 3166 codes
  std::string Name;                       // English
  std::string NativeName;
  std::string FontName;
  int FontSize = 0;
  std::uint8_t Flags = 0;
  std::uint8_t Charset = 0;

  virtual ~TVxLanguage() = default;
  virtual void Assign(const TVxLanguage& other);
  virtual std::unique_ptr<TVxLanguage> Clone() const;
  virtual void FillDefaults();
  virtual bool SameLanguage(const TVxLanguage& other) const;
  // kind 0 English name, 1 native name, 2 English name translated through dictionary.
  virtual std::string GetDisplayName(int kind, TVxDictionary* dictionary = nullptr) const;

  std::string SubLanguagesText() const;  // "1,2,3"
  void SetSubLanguagesText(std::string_view text);  // only numbers of 1 or more are taken
  void AddSubLanguage(int sub);
  void AddCountry(std::string_view code);
  std::string CountriesText() const;
  void SetCountriesText(std::string_view text);
  std::string FirstCountry() const;
  // Makes sub the current sub-language when the language has it, else its own one.
  void SelectSubLanguage(int sub);
  bool HasSubLanguage(int sub) const;
  int FirstSubLanguage() const;  // 0 when none is listed

  LCID DefaultLocale() const;
  LCID CurrentLocale() const;
  LCID LanguageId() const;
  LCID SystemQueryLocale() const;

  bool IsTest() const { return Flags & vxlfTest; }
  bool IsCodePageIndependent() const { return Flags & vxlfCodePageIndependent; }
  bool Exchanged() const { return !(Flags & vxlfNotExchanged); }
  // 2 right-to-left, 1 Far East (multibyte), else 0.
  int ScriptKind() const;
};

// The English name of a language as the program shows it: Chinese and Korean without the
// parenthesised part (plus the script or Johab), Spanish and Norwegian by their first word.
std::string ShortLanguageName(int primary, int codePage, std::string_view systemName);
// "Bokmal", "Nynorsk", "Johab", or empty.
std::string SubLanguageName(int primary, int sub);
std::vector<std::string> SplitCommaText(std::string_view text);
std::string JoinCommaText(const std::vector<std::string>& items);

}  // namespace pd
