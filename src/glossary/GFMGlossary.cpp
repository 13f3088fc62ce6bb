/*
 * Answers from a glossary file in two steps: ReadGlossaryFile with column 0 gives the language
 * identifiers, and with the matching column its rows for the index. While it returns false the
 * identifiers stay empty and SetLanguage ends without an index.
 */
#include "glossary/GFMGlossary.h"

namespace pd {

// The glossary file reader plugs in here, and only here.
bool GlossaryFileReaderAvailable() { return false; }

bool ReadGlossaryFile(const std::string& /*fileName*/, int /*column*/, TGlossaryFileContent& content) {
  // Emptied on false too, so a caller that reuses its content does not see earlier entries.
  content = {};
  return false;
}

bool TGFMGlossary::Available() const { return GlossaryFileReaderAvailable(); }

std::unique_ptr<TGlossary> TGFMGlossary::Clone() const {
  auto g = std::make_unique<TGFMGlossary>();
  g->Assign(*this);
  return g;
}

void TGFMGlossary::Close() {
  languagesRead_ = false;
  languageIds_.clear();
  TGlottaformGlossary::Close();
}

const std::vector<int>& TGFMGlossary::LanguageIds() {
  if (!languagesRead_) {
    TGlossaryFileContent content;
    if (ReadGlossaryFile(FileName, 0, content)) languageIds_ = std::move(content.LanguageIds);
    // Set after a false result as well, so the file is not tried again until Close.
    languagesRead_ = true;
  }
  return languageIds_;
}

int TGFMGlossary::LanguageCount() { return static_cast<int>(LanguageIds().size()); }

int TGFMGlossary::LanguageId(int index) {
  const auto& ids = LanguageIds();
  return index >= 0 && index < static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(index)] : 0;
}

void TGFMGlossary::SetLanguage(const TVxLanguage& language) {
  Unload();
  if (language.IsTest()) return;
  const auto& ids = LanguageIds();
  const int id = GlossaryLanguageId(language);
  // Record 0 is the native column and is skipped, which lets Column 0 mean no match below.
  for (std::size_t i = 1; i < ids.size(); ++i)
    if (SameGlossaryLanguage(ids[i], id)) {
      Column = static_cast<int>(i);
      break;
    }
  if (Column == 0) return;
  TGlossaryFileContent content;
  if (!ReadGlossaryFile(FileName, Column, content)) return;
  Language = &language;
  index_.Build(std::move(content.Entries));
}

}  // namespace pd
