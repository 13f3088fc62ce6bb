/*
 * Turns a CSV glossary file into the index used for lookups. The file name supplies the default
 * language, and SetLanguage reads the whole file, widens 8-bit text to UTF-16, drops pairs without
 * a translation and builds the index in one go.
 */
#include "glossary/CSVGlossary.h"

#include "model/Charset.h"
#include "platform/CodePage.h"
#include "storage/CSVFile.h"

namespace pd {

int TCSVGlossary::DefaultLanguageId() const {
  // Without a file name there is nothing to derive a language from, so the answer is 0.
  return FileName.empty() ? 0 : TVxCSVFile::LanguageOfFileName(FileName);
}

std::unique_ptr<TGlossary> TCSVGlossary::Clone() const {
  auto g = std::make_unique<TCSVGlossary>();
  g->Assign(*this);
  return g;
}

void TCSVGlossary::LoadFromSettings(const platform::IniFile& ini, const std::string& section,
                                    const std::string& prefix) {
  // The default language comes from the file name, so the name is read first.
  FileName = ini.ReadString(section, prefix + "FileName", "");
  TCustomTextGlossary::LoadFromSettings(ini, section, prefix);
}

void TCSVGlossary::SetLanguage(const TVxLanguage& language) {
  // When Prepares returns false, the file is not opened and index_ is not rebuilt here.
  if (!Prepares(language)) return;
  TVxCSVFile file;
  file.Open(FileName);
  std::vector<TGlossaryEntry> entries;
  if (file.Unicode()) {
    WideString native, translation;
    while (file.ReadPair(native, translation, true))
      if (!translation.empty()) entries.push_back({native, translation});
  } else {
    // An 8-bit file is in the code page of its language.
    const int codePage = CodePageOfLocale(static_cast<LCID>(LangId));
    AnsiString native, translation;
    while (file.ReadPair(native, translation, true))
      if (!translation.empty())
        entries.push_back({platform::CodePage::ToWide(native, codePage), platform::CodePage::ToWide(translation, codePage)});
  }
  index_.Build(std::move(entries));
}

}  // namespace pd
