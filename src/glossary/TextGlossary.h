#pragma once
// A delimited text file of one language pair: a header line, then one native text and its
// translation per line.
#include "glossary/Glossary.h"
#include "platform/Strings.h"

namespace pd {

class TTextGlossary : public TCustomTextGlossary {
 public:
  char16_t Delimiter = u'\t';
  bool EncloseInQuotes = false;

  std::string TypeKey() const override { return "Text"; }
  void SetLanguage(const TVxLanguage& language) override;
  std::unique_ptr<TGlossary> Clone() const override;
  void Clear() override;
  void Assign(const TGlossary& other) override;
  void SaveToSettings(platform::IniFile& ini, const std::string& section, const std::string& prefix) const override;
  void LoadFromSettings(const platform::IniFile& ini, const std::string& section, const std::string& prefix) override;

  // The pairs of a file's text (header skipped): a line without the delimiter gives none.
  static std::vector<TGlossaryEntry> ParseLines(std::u16string_view text, char16_t delimiter, bool quotes);
  // The file's bytes as text: a byte order mark means Unicode, else the code page.
  static WideString DecodeFile(std::string_view bytes, int codePage);
};

}  // namespace pd
