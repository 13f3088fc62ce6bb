#pragma once
// A dictionary file as a glossary: its languages after the native column answer.
#include <memory>

#include "glossary/Glossary.h"
#include "storage/GFDFile.h"

namespace pd {

class TGFDGlossary : public TGlottaformGlossary {
 public:
  TGFDGlossary();
  ~TGFDGlossary() override;

  std::string TypeKey() const override { return "GFD"; }
  int LanguageCount() override;
  int LanguageId(int index) override;
  void SetLanguage(const TVxLanguage& language) override;
  std::unique_ptr<TGlossary> Clone() const override;
  void Open() override;
  void Close() override;
  void Unload() override;

 private:
  // The file's languages, read once per open.
  const std::vector<TVxLanguage>& Languages();
  std::unique_ptr<TVxGFDFile> file_;
  std::vector<TVxLanguage> languages_;
  bool languagesRead_ = false;
};

}  // namespace pd
