#pragma once
// The run-time dictionary over a text dictionary: the language file, the translation file
// and the optional locale file (vxsFile), the same three as the program's resources
// GLOTTAFORM/GfLanguage, GfTranslation and GfLocale (vxsResource), or the three properties
// "Languages", "Translations" and "Locales" of the owner's stored form (vxsEmbedded), in
// the form the binary dictionary keeps them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/CustomFileDictionary.h"
#include "storage/FormData.h"

namespace pd {

class TVxTextDictionary : public TVxCustomFileDictionary {
 public:
  static constexpr std::string_view kResourceType = "GLOTTAFORM";

  explicit TVxTextDictionary(std::string name = {});

  virtual std::string_view ClassName() const { return "TVxTextDictionary"; }
  // FileName is the translation file.
  const std::string& LanguageFileName() const { return languageFileName_; }
  void SetLanguageFileName(std::string name) { languageFileName_ = std::move(name); }
  const std::string& LocaleFileName() const { return localeFileName_; }
  void SetLocaleFileName(std::string name) { localeFileName_ = std::move(name); }
  // Control escapes decoded while reading.
  bool Convert() const { return convert_; }
  void SetConvert(bool convert) { convert_ = convert; }

  const std::string& Name() const { return componentName_; }
  void SetName(std::string name) { componentName_ = std::move(name); }
  void SetOwnerClassName(std::string name) { ownerClassName_ = std::move(name); }
  void SetFormData(std::string form) { form_ = std::move(form); }

  int GetLanguageCount() override;
  void GetLanguage(int index, TVxLanguage& language) override;
  int GetLocaleCount() override;
  void GetLocale(int index, TVxLocale& locale) override;
  int GetTranslationCount() override;

  // Storing the form: the three properties from the files. EVxMulti without file names;
  // a missing or UTF-16 file is told and nothing is stored (false).
  bool DefineProperties(TVxFormComponent& component);

 protected:
  void LoadTranslations(std::vector<TVxTranslation>& rows) override;

 private:
  struct TFiles {
    std::string Languages, Translations, Locales;  // bytes of the three files
  };
  TFiles ReadFiles();
  std::string Property(std::string_view property);
  std::vector<TVxLanguage> Languages();
  std::vector<TVxLocale> Locales();

  std::string languageFileName_;
  std::string localeFileName_;
  bool convert_ = true;
  std::string componentName_;
  std::string ownerClassName_;
  std::optional<std::string> form_;
};

// The same component under its second class name.
class TVxFileDictionary : public TVxTextDictionary {
 public:
  using TVxTextDictionary::TVxTextDictionary;
  std::string_view ClassName() const override { return "TVxFileDictionary"; }
};

}  // namespace pd
