#pragma once
// The glossary list: the user's ordered sources, with the custom glossary asked first. It is
// kept in the settings section "Glossaries".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glossary/Glossary.h"

namespace pd {

class TGlossaries {
 public:
  // The custom glossary is asked before the list (not owned; may be none).
  TBaseGlossary* CustomGlossary = nullptr;
  // The custom glossary's own file, left out of discovery.
  std::string CustomGlossaryFile;
  // The program's directory: discovery's default, and its pdesk.gfd is not a glossary.
  std::string ProgramDirectory;
  // After each glossary prepared or read from the settings.
  std::function<void()> OnProgress;
  const TVxLanguage* Language = nullptr;
  bool Loaded = false;

  // The list's size; while it is empty, the settings' "Count" (to size the first load).
  int Count(const platform::IniFile* ini = nullptr) const;
  TGlossary& Items(int index) { return *items_[static_cast<std::size_t>(index)]; }
  const std::vector<std::unique_ptr<TGlossary>>& List() const { return items_; }
  void Add(std::unique_ptr<TGlossary> glossary);
  void Clear() { items_.clear(); }

  void OpenAll();
  // Closes every glossary, also when one fails (the first error is raised after).
  void CloseAll();
  void SetLanguage(const TVxLanguage& language);
  void Lookup(TGlossaryString& question);

  // Appends the directory's GFD, GFM and CSV files (extensions in any case, names in order).
  void AddDefaultGlossaries(const std::string& directory);
  void SaveToSettings(platform::IniFile& ini) const;
  // Reads the list; without entries it is discovered in the program directory and saved
  // (returns true then, so that the caller writes the settings file).
  bool LoadFromSettings(platform::IniFile& ini);

  // A glossary of the settings' type ("GFD", "CSV", ...; any case), none for another.
  static std::unique_ptr<TGlossary> Create(const std::string& type);

 private:
  std::vector<std::unique_ptr<TGlossary>> items_;
};

}  // namespace pd
