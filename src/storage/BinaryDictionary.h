#pragma once
// The run-time dictionary that translates an application from GFD data: a GFD file
// (vxsFile), a GFD file stored as the program's resource GLOTTAFORM/GfDictionary
// (vxsResource), or the three properties "Languages", "Translations" and "Locales" kept
// with the owner's stored form (vxsEmbedded).
//
// Embedded payloads are lists of typed values (ValueStream.h). Language and locale texts
// are UTF-8; row strings keep the bytes of the code-page GFD file they came from.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/CustomFileDictionary.h"
#include "storage/FormData.h"

namespace pd {

class TVxGFDFile;

class TVxBinaryDictionary : public TVxCustomFileDictionary {
 public:
  static constexpr std::string_view kClassName = "TVxBinaryDictionary";
  static constexpr std::string_view kResourceType = "GLOTTAFORM";
  static constexpr std::string_view kResourceName = "GfDictionary";
  static constexpr int kDataVersion = 2;

  explicit TVxBinaryDictionary(std::string name = {});
  ~TVxBinaryDictionary() override;

  // The component's name in its form and the class of the form that owns it; the form is
  // the program's resource RCDATA named by that class, unless given by SetFormData.
  const std::string& Name() const { return componentName_; }
  void SetName(std::string name) { componentName_ = std::move(name); }
  const std::string& OwnerClassName() const { return ownerClassName_; }
  void SetOwnerClassName(std::string name) { ownerClassName_ = std::move(name); }
  void SetFormData(std::string form);

  int GetLanguageCount() override;
  void GetLanguage(int index, TVxLanguage& language) override;
  int GetLocaleCount() override;
  void GetLocale(int index, TVxLocale& locale) override;
  int GetTranslationCount() override;
  std::vector<std::unique_ptr<TVxLanguage>> GetLanguages() override;
  std::vector<std::unique_ptr<TVxLocale>> GetLocales() override;

  // Storing the form: the three properties from the GFD file FileName. When it is missing
  // or holds UTF-16 strings the user is told and nothing is stored (false).
  bool DefineProperties(TVxFormComponent& component);
  // Loading the form: the lists are read only to count their entries.
  void LoadProperties(const TVxFormComponent& component);

  // The three payloads, written and read by the same code.
  static std::string WriteLanguagesProperty(const std::vector<TVxLanguage>& languages);
  static std::string WriteLocalesProperty(const std::vector<TVxLocale>& locales);
  static std::string WriteTranslationsProperty(TVxGFDFile& file);
  static std::vector<TVxLanguage> ReadLanguagesProperty(std::string_view payload);
  static std::vector<TVxLocale> ReadLocalesProperty(std::string_view payload);
  static int CountLanguages(std::string_view payload);
  static int CountLocales(std::string_view payload);
  static int CountRows(std::string_view payload);
  // The rows of a translations payload in one language, converted to the target code page.
  static void ReadTranslationsProperty(std::string_view payload, const std::vector<TVxLanguage>& languages,
                                       int language, int target, std::vector<TVxTranslation>& rows, int& contextMode);

 protected:
  void LoadTranslations(std::vector<TVxTranslation>& rows) override;

 private:
  struct TCounts {
    int Languages = 0, Rows = 0, Locales = 0;
  };
  bool UseEmbedded() const;
  std::unique_ptr<TVxGFDFile> OpenGfd(bool wholeFile);
  std::string Property(std::string_view property);
  const TCounts& EmbeddedCounts();

  std::string componentName_;
  std::string ownerClassName_;
  std::optional<std::string> form_;
  std::optional<std::string> resource_;  // the program's resources do not change while it runs
  std::optional<TCounts> counts_;
};

}  // namespace pd
