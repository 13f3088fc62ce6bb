#pragma once
// A Microsoft glossary file (CSV) of one language pair; the language comes from its name.
#include "glossary/Glossary.h"

namespace pd {

class TCSVGlossary : public TCustomTextGlossary {
 public:
  std::string TypeKey() const override { return "CSV"; }
  int DefaultLanguageId() const override;
  void SetLanguage(const TVxLanguage& language) override;
  std::unique_ptr<TGlossary> Clone() const override;
  void LoadFromSettings(const platform::IniFile& ini, const std::string& section, const std::string& prefix) override;
};

}  // namespace pd
