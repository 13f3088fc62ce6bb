#pragma once
// The run-time dictionary over a dictionary file: it keeps the translations of the selected
// language only, sorted by key, and finds a text by binary search.
#include <string>
#include <string_view>
#include <vector>

#include "model/Dictionary.h"
#include "model/Translation.h"
#include "platform/CodePage.h"

namespace pd {

enum TVxStorage : int { vxsFile, vxsEmbedded, vxsResource };

class TVxCustomFileDictionary : public TVxDictionary {
 public:
  explicit TVxCustomFileDictionary(std::string name = {});

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name) { fileName_ = std::move(name); }
  TVxStorage Storage() const { return storage_; }
  void SetStorage(TVxStorage storage) { storage_ = storage; }
  // The code page of the texts handed out and looked up; the program itself uses UTF-8.
  int TargetCodePage() const { return targetCodePage_; }
  void SetTargetCodePage(int codePage) { targetCodePage_ = codePage; }

  // The full path of a vxsFile dictionary: the name expanded; when that file does not
  // exist and the name has no directory, the one in the program directory.
  static std::string ResolveFileName(const std::string& name);

  void Changed(bool languageChanged, bool localeChanged) override;
  std::string TranslateContext(std::string_view native, std::string_view context1, std::string_view context2,
                               bool& found) override;
  std::string Translate(std::string_view native, bool& found) override;

  // The sorted list of the selected language.
  const std::vector<TVxTranslation>& Translations() const { return translations_; }

 protected:
  // Fills the list with every row's native string, context and translation in the selected
  // language (language 0: the native string), converted to the target code page.
  virtual void LoadTranslations(std::vector<TVxTranslation>& rows) = 0;
  void RebuildTranslations();

 private:
  std::string KeyOf(const TVxTranslation& t) const;

  std::string fileName_;
  TVxStorage storage_ = vxsFile;
  int targetCodePage_ = platform::CP_UTF8;
  std::vector<TVxTranslation> translations_;
  std::vector<std::string> keys_;  // parallel to translations_
};

}  // namespace pd
