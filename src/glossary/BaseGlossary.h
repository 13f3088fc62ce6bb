#pragma once
// A glossary source, and the question a lookup carries with its answers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace pd {

class TBaseGlossary;

struct TGlossaryTranslation {
  std::u16string Text;
  const TBaseGlossary* Glossary = nullptr;  // the source that gave it (not owned)
};

// One question: the key in a target language at one match level, and its answers.
struct TGlossaryString {
  std::uint16_t TargetLanguageId = 0;
  int MatchLevel = 0;  // 0 exact, 1 normalised, 2 normalised and any letter case
  std::u16string Key;  // the native itself at level 0, NormalizeText of it at 1 and 2
  std::vector<TGlossaryTranslation> Results;  // in the order found, no two with one text

  // Adds an answer unless it is empty or already there.
  void AddResult(std::u16string_view text, const TBaseGlossary* glossary) {
    if (text.empty()) return;
    for (const auto& r : Results)
      if (r.Text == text) return;
    Results.push_back({std::u16string(text), glossary});
  }
};

class TBaseGlossary {
 public:
  virtual ~TBaseGlossary() = default;
  std::string Name;

  virtual std::string GetName() const { return Name; }
  // Adds the answers this source holds for the question's key and language.
  virtual void Lookup(TGlossaryString& question) = 0;
  virtual void SaveToSettings(platform::IniFile& ini, const std::string& section, const std::string& prefix) const {
    if (!Name.empty()) ini.WriteString(section, prefix + "Name", Name);
  }
  virtual void LoadFromSettings(const platform::IniFile& ini, const std::string& section, const std::string& prefix) {
    Name = ini.ReadString(section, prefix + "Name", "");
  }

  // Adds translation when native answers the question: equal to the key at level 0, its
  // normalised form equal to the key at level 1, and equal after folding case at level 2.
  void MatchEntry(TGlossaryString& question, std::u16string_view native, std::u16string_view translation) const;
};

}  // namespace pd
