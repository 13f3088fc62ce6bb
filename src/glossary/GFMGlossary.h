#pragma once
// A glossary file (.gfm) in the glossary list.
//
// The glossary file reader plugs in at ReadGlossaryFile (GFMGlossary.cpp), the one place
// that reads such a file; until it does, the kind keeps its entry and answers nothing.
#include "glossary/Glossary.h"

namespace pd {

// What the list needs of a glossary file: its language identifiers (record 0, the native
// column, first) and, for a column above 0, the rows as native text and that column's text.
struct TGlossaryFileContent {
  std::vector<int> LanguageIds;
  std::vector<TGlossaryEntry> Entries;
};

// Whether a glossary file reader is wired in; without one the kind answers nothing and its
// page in the Glossary dialog is disabled.
bool GlossaryFileReaderAvailable();
// Fills content from the file (the entries only for a column above 0); false while no reader
// is wired in. A damaged file raises the reader's error.
bool ReadGlossaryFile(const std::string& fileName, int column, TGlossaryFileContent& content);

class TGFMGlossary : public TGlottaformGlossary {
 public:
  std::string TypeKey() const override { return "GFM"; }
  int LanguageCount() override;
  int LanguageId(int index) override;
  void SetLanguage(const TVxLanguage& language) override;
  std::unique_ptr<TGlossary> Clone() const override;
  bool Available() const override;
  void Close() override;

 private:
  const std::vector<int>& LanguageIds();
  std::vector<int> languageIds_;
  bool languagesRead_ = false;
};

}  // namespace pd
