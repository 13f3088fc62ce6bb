/*
 * Answers from one dictionary file, whose column 0 is the native text and whose later columns are
 * translations. The languages are read once and kept until Close. SetLanguage finds the column
 * that matches and reads all rows into the index, so lookups do not need the file.
 */
#include "glossary/GFDGlossary.h"

namespace pd {

TGFDGlossary::TGFDGlossary() : file_(std::make_unique<TVxGFDFile>()) {}
TGFDGlossary::~TGFDGlossary() = default;

std::unique_ptr<TGlossary> TGFDGlossary::Clone() const {
  auto g = std::make_unique<TGFDGlossary>();
  g->Assign(*this);
  return g;
}

void TGFDGlossary::Open() {
  if (!file_->Attached()) file_->Open(FileName);
}

void TGFDGlossary::Close() {
  file_->Close();
  languagesRead_ = false;
  languages_.clear();
  Unload();
}

void TGFDGlossary::Unload() { TGlottaformGlossary::Unload(); }

const std::vector<TVxLanguage>& TGFDGlossary::Languages() {
  if (!languagesRead_) {
    // A question about the languages alone leaves the file open or closed as it found it.
    const bool wasOpen = file_->Attached();
    Open();
    try {
      languages_ = file_->ReadLanguages();
    } catch (...) {
      // Closes only what this call opened; languagesRead_ stays false, so the next call tries
      // again.
      if (!wasOpen) file_->Close();
      throw;
    }
    languagesRead_ = true;
    if (!wasOpen) file_->Close();
  }
  return languages_;
}

int TGFDGlossary::LanguageCount() {
  const int n = static_cast<int>(Languages().size());
  return n > 0 ? n - 1 : 0;
}

int TGFDGlossary::LanguageId(int index) {
  const auto& languages = Languages();
  if (index < 0 || index + 1 >= static_cast<int>(languages.size())) return 0;
  return GlossaryLanguageId(languages[static_cast<std::size_t>(index) + 1]);
}

void TGFDGlossary::SetLanguage(const TVxLanguage& language) {
  Unload();
  if (language.IsTest()) return;
  // Opened before Languages(), which would otherwise close the file again before the rows are
  // read.
  Open();
  const auto& languages = Languages();
  const int id = GlossaryLanguageId(language);
  for (std::size_t i = 1; i < languages.size(); ++i) {
    // A test language holds made-up texts, no translations.
    if (languages[i].IsTest() || !SameGlossaryLanguage(GlossaryLanguageId(languages[i]), id)) continue;
    Column = static_cast<int>(i);
    CodePage = languages[i].CodePage;
    break;
  }
  if (Column == 0) return;
  Language = &language;
  const int rows = file_->RowCount();
  std::vector<TGlossaryEntry> entries;
  entries.reserve(static_cast<std::size_t>(rows));
  file_->SeekRows();
  std::vector<WideString> strings;
  TVxContext context;
  for (int r = 0; r < rows; ++r) {
    // Column is an index, so reaching its cell takes Column + 1 columns: for Column 2, strings[0]
    // and strings[2] are used.
    file_->ReadRow(strings, context, Column + 1);
    entries.push_back({std::move(strings[0]), std::move(strings[static_cast<std::size_t>(Column)])});
  }
  index_.Build(std::move(entries));
}

}  // namespace pd
