/*
 * Answers lookups of native texts from an in-memory index and holds the state and settings that
 * the glossary kinds share. A list of entries goes through Build into three maps, one per match
 * level, and Lookup asks the map of the question's level. Clear, Assign and the settings methods
 * each call their base version first and then handle their own fields. An index serves one
 * language at a time, so Unload drops Language and the entries together, and a kind has to be
 * prepared again after it.
 */
#include "glossary/Glossary.h"

#include "glossary/GlossaryText.h"

namespace pd {

// The maps hold views into entries_ and keys_, so they are emptied before the strings they point
// to.
void TGlossaryIndex::Clear() {
  exact_.clear();
  normalized_.clear();
  folded_.clear();
  keys_.clear();
  entries_.clear();
}

// The entries are moved in before a key is taken, because the views must point at the strings in
// their final place. entries_ must not grow or change afterwards until the next Build.
void TGlossaryIndex::Build(std::vector<TGlossaryEntry> entries) {
  Clear();
  entries_ = std::move(entries);
  exact_.reserve(entries_.size());
  normalized_.reserve(entries_.size());
  folded_.reserve(entries_.size());
  // A key equal to the text it came from is a view of that text; only the others are kept.
  const auto keep = [this](std::u16string key, std::u16string_view same) -> std::u16string_view {
    if (key == same) return same;
    // keys_ is a deque because emplace_back leaves its earlier strings where they are. In a
    // vector, growth would move short strings and break the views already in the maps.
    return keys_.emplace_back(std::move(key));
  };
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const TGlossaryEntry& e = entries_[i];
    // Skipping here, before the maps are touched, lets a later entry with the same key and a real
    // translation answer.
    if (e.Translation.empty()) continue;
    // emplace keeps the first entry of a key.
    const std::u16string_view native = e.Native;
    exact_.emplace(native, i);
    const std::u16string_view normal = keep(NormalizeText(native), native);
    normalized_.emplace(normal, i);
    // The folded key is compared with the normalized one, so a text that neither step changes is
    // stored once and viewed by all three maps.
    folded_.emplace(keep(FoldedKey(normal), normal), i);
  }
}

// Only levels from 2 up transform the key here; at level 1 it must arrive normalized. The pointer
// leads into entries_ and is valid until the next Build or Clear.
const std::u16string* TGlossaryIndex::Find(int level, std::u16string_view key) const {
  const TMap& map = level <= 0 ? exact_ : (level == 1 ? normalized_ : folded_);
  if (map.empty()) return nullptr;
  const auto it = level >= 2 ? map.find(FoldedKey(key)) : map.find(key);
  return it == map.end() ? nullptr : &entries_[it->second].Translation;
}

int GlossaryLanguageId(const TVxLanguage& language) { return static_cast<int>(language.LanguageId()); }

// The order of the arguments matters. Glossary 9 answers for column 1033 (0x409), whose low ten
// bits are 9, but glossary 1033 does not answer for column 9, since 1033 >> 10 is 1.
bool SameGlossaryLanguage(int glossaryId, int columnId) {
  if (glossaryId == columnId) return true;
  const int primary = glossaryId & 0x3FF;
  return primary != 0 && (glossaryId >> 10) == 0 && (columnId & 0x3FF) == primary;
}

// ---- TGlossary

void TGlossary::Clear() { Description.clear(); }

void TGlossary::Assign(const TGlossary& other) {
  Name = other.Name;
  Description = other.Description;
}

bool TGlossary::HasLanguage(int id) {
  const int n = LanguageCount();
  for (int i = 0; i < n; ++i)
    if (SameGlossaryLanguage(LanguageId(i), id)) return true;
  return false;
}

void TGlossary::Lookup(TGlossaryString& question) {
  if (const std::u16string* t = index_.Find(question.MatchLevel, question.Key)) question.AddResult(*t, this);
}

void TGlossary::SaveToSettings(platform::IniFile& ini, const std::string& section, const std::string& prefix) const {
  TBaseGlossary::SaveToSettings(ini, section, prefix);
  if (!Description.empty()) ini.WriteString(section, prefix + "Description", Description);
  ini.WriteString(section, prefix + "Type", TypeKey());
}

void TGlossary::LoadFromSettings(const platform::IniFile& ini, const std::string& section, const std::string& prefix) {
  TBaseGlossary::LoadFromSettings(ini, section, prefix);
  Description = ini.ReadString(section, prefix + "Description", "");
}

// ---- TFileGlossary

void TFileGlossary::Unload() {
  Language = nullptr;
  index_.Clear();
}

std::string TFileGlossary::GetName() const { return Name.empty() ? FileName : Name; }

// Any two file kinds with the same FileName match; the names are compared as plain text, without
// resolving paths.
bool TFileGlossary::SameSource(const TGlossary& other) const {
  const auto* f = dynamic_cast<const TFileGlossary*>(&other);
  return f && f->FileName == FileName;
}

void TFileGlossary::Clear() {
  TGlossary::Clear();
  Unload();
  FileName.clear();
}

// Neither Language nor the index is copied, so the copy answers nothing until it is prepared
// itself.
void TFileGlossary::Assign(const TGlossary& other) {
  TGlossary::Assign(other);
  if (const auto* f = dynamic_cast<const TFileGlossary*>(&other)) FileName = f->FileName;
}

void TFileGlossary::SaveToSettings(platform::IniFile& ini, const std::string& section,
                                   const std::string& prefix) const {
  TGlossary::SaveToSettings(ini, section, prefix);
  ini.WriteString(section, prefix + "FileName", FileName);
}

void TFileGlossary::LoadFromSettings(const platform::IniFile& ini, const std::string& section,
                                     const std::string& prefix) {
  TGlossary::LoadFromSettings(ini, section, prefix);
  FileName = ini.ReadString(section, prefix + "FileName", "");
}

// ---- TGlottaformGlossary

void TGlottaformGlossary::Unload() {
  TFileGlossary::Unload();
  Column = 0;
  CodePage = 0;
}

void TGlottaformGlossary::Clear() {
  TFileGlossary::Clear();
  Column = 0;
  CodePage = 0;
}

void TGlottaformGlossary::Assign(const TGlossary& other) {
  TFileGlossary::Assign(other);
  if (const auto* g = dynamic_cast<const TGlottaformGlossary*>(&other)) {
    Column = g->Column;
    CodePage = g->CodePage;
  }
}

// ---- TCustomTextGlossary

void TCustomTextGlossary::Clear() {
  TFileGlossary::Clear();
  NativeLangId = 9;
  LangId = 0;
}

void TCustomTextGlossary::Assign(const TGlossary& other) {
  TFileGlossary::Assign(other);
  if (const auto* t = dynamic_cast<const TCustomTextGlossary*>(&other)) {
    NativeLangId = t->NativeLangId;
    LangId = t->LangId;
  }
}

void TCustomTextGlossary::SaveToSettings(platform::IniFile& ini, const std::string& section,
                                         const std::string& prefix) const {
  TFileGlossary::SaveToSettings(ini, section, prefix);
  // A value equal to its default is left out, and LoadFromSettings puts the same default back. The
  // defaults in both methods must therefore change together.
  if (NativeLangId != 9) ini.WriteInteger(section, prefix + "NativeLangId", NativeLangId);
  if (LangId != DefaultLanguageId()) ini.WriteInteger(section, prefix + "LangId", LangId);
}

void TCustomTextGlossary::LoadFromSettings(const platform::IniFile& ini, const std::string& section,
                                           const std::string& prefix) {
  TFileGlossary::LoadFromSettings(ini, section, prefix);
  NativeLangId = static_cast<int>(ini.ReadInteger(section, prefix + "NativeLangId", 9));
  LangId = static_cast<int>(ini.ReadInteger(section, prefix + "LangId", DefaultLanguageId()));
}

// Unloading first means that a refused language leaves no answers of the previous one. On true the
// index is still empty and the caller has to build it; the language object must outlive its use
// here.
bool TCustomTextGlossary::Prepares(const TVxLanguage& language) {
  Unload();
  if (language.IsTest() || !SameGlossaryLanguage(LangId, GlossaryLanguageId(language))) return false;
  Language = &language;
  return true;
}

}  // namespace pd
