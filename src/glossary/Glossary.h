#pragma once
// The members of the glossary list: sources that answer from an index built once per
// SetLanguage, and the bases of the file and text kinds.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "glossary/BaseGlossary.h"
#include "model/Language.h"

namespace pd {

struct TGlossaryEntry {
  std::u16string Native;
  std::u16string Translation;
};

// The prepared entries of one language with a key index per match level. Of entries with
// equal keys the first in file order answers; an empty translation answers nothing.
class TGlossaryIndex {
 public:
  void Clear();
  void Build(std::vector<TGlossaryEntry> entries);
  // The translation that answers key at the level (key as TGlossaryString holds it).
  const std::u16string* Find(int level, std::u16string_view key) const;
  std::size_t Size() const { return entries_.size(); }
  const std::vector<TGlossaryEntry>& Entries() const { return entries_; }

 private:
  // Keys are views of the entries' natives, or of the keys kept when they differ.
  using TMap = std::unordered_map<std::u16string_view, std::uint32_t>;
  std::vector<TGlossaryEntry> entries_;
  std::deque<std::u16string> keys_;
  TMap exact_, normalized_, folded_;
};

class TGlossary : public TBaseGlossary {
 public:
  // The language answers are prepared for (not owned); none before SetLanguage found it.
  const TVxLanguage* Language = nullptr;
  std::string Description;

  // The settings' "Type" of the kind.
  virtual std::string TypeKey() const = 0;
  virtual int LanguageCount() = 0;
  virtual int LanguageId(int index) = 0;
  // Prepares the answers for the language; a test language gets none.
  virtual void SetLanguage(const TVxLanguage& language) = 0;
  virtual void Clear();
  virtual std::unique_ptr<TGlossary> Clone() const = 0;
  virtual void Assign(const TGlossary& other);
  virtual bool SameSource(const TGlossary& other) const = 0;
  virtual void Open() {}
  virtual void Close() {}
  // Whether the kind reads its source in this build; one that does not keeps its entry but
  // answers nothing.
  virtual bool Available() const { return true; }

  bool HasLanguage(int id);
  void Lookup(TGlossaryString& question) override;
  void SaveToSettings(platform::IniFile& ini, const std::string& section, const std::string& prefix) const override;
  void LoadFromSettings(const platform::IniFile& ini, const std::string& section, const std::string& prefix) override;

  const TGlossaryIndex& Index() const { return index_; }

 protected:
  TGlossaryIndex index_;
};

class TFileGlossary : public TGlossary {
 public:
  std::string FileName;

  virtual void Unload();
  std::string GetName() const override;
  bool SameSource(const TGlossary& other) const override;
  void Clear() override;
  void Close() override { Unload(); }
  void Assign(const TGlossary& other) override;
  void SaveToSettings(platform::IniFile& ini, const std::string& section, const std::string& prefix) const override;
  void LoadFromSettings(const platform::IniFile& ini, const std::string& section, const std::string& prefix) override;
};

// The kinds read from the program's own binary files.
class TGlottaformGlossary : public TFileGlossary {
 public:
  int Column = 0;    // the prepared language's index in the file, 0 none
  int CodePage = 0;  // of the prepared translations

  void Unload() override;
  void Clear() override;
  void Assign(const TGlossary& other) override;
};

// A text file of one language pair.
class TCustomTextGlossary : public TFileGlossary {
 public:
  int NativeLangId = 9;
  int LangId = 0;

  virtual int DefaultLanguageId() const { return 0; }
  int LanguageCount() override { return 1; }
  int LanguageId(int) override { return LangId; }
  void Clear() override;
  void Assign(const TGlossary& other) override;
  void SaveToSettings(platform::IniFile& ini, const std::string& section, const std::string& prefix) const override;
  void LoadFromSettings(const platform::IniFile& ini, const std::string& section, const std::string& prefix) override;

 protected:
  // SetLanguage's test: the language is the file's translation language.
  bool Prepares(const TVxLanguage& language);
};

// The identifier a glossary compares with its languages' identifiers.
int GlossaryLanguageId(const TVxLanguage& language);
// Whether a glossary's language answers for a column's: the same identifier, or the
// glossary's names the column's primary language alone (sub-language 0).
bool SameGlossaryLanguage(int glossaryId, int columnId);

}  // namespace pd
