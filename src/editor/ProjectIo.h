#pragma once
// Opening and saving a project below the window: the project file, its dictionary in the
// storage its type names, and the map file. The window adds the dialogs, the recent list
// and the status bar.
#include <functional>
#include <string>
#include <vector>

#include "editor/DictionaryContent.h"
#include "editor/MapFile.h"
#include "editor/ProjectFile.h"

namespace pd {

class TUserInterface;

// 3 when DictionaryFormat is set, else 1 for FileType 1, else 0.
int ProjectContextMode(const ProjectState& state);

// What opening found besides the rows.
struct TOpenReport {
  TMapReadResult Map;
  int LocalesAdded = 0;
};

// Reads the project file and then its dictionary and map file. The project is marked
// modified when anything was converted on the way.
TOpenReport OpenProject(const std::string& fileName, TProjectFile& project, TDictionaryContent& content,
                        const std::vector<std::string>& includeSetNames = {});

// The rows from the storage of the project's dictionary type, then the map file, then
// the locales of the languages the list lacks (for application types that keep locales).
TOpenReport LoadDictionary(TProjectFile& project, TDictionaryContent& content);

// Adds a locale for each language and each of its sub-languages that the list lacks.
int AddLanguageLocales(TDictionaryContent& content);

// Languages of the same primary language and code page with one sub-language each get
// distinct sub-languages.
void FixLanguageIdentities(std::vector<TVxLanguage>& languages);

// The version 40 and old map questions after a read; Yes runs update (when given).
void AskUpgradeQuestions(const TProjectFile& project, int contextMode, const TOpenReport& report,
                         TUserInterface& ui, const std::function<void(bool duplicates)>& update);

struct TSaveHooks {
  // Status bar text (already translated by the caller's ShowMessage) and its duration.
  std::function<void(const std::string&, int)> ShowMessage;
  TUserInterface* Ui = nullptr;
};

// Writes the rows by dictionary type, falling back to a binary file where the storage
// fails, then the project file and the map file.
void SaveDictionary(TProjectFile& project, TDictionaryContent& content, const TSaveHooks& hooks);
// After a failed save to a database or server: says why and saves to a ".gfd" beside the
// project file instead.
void FallbackToBinary(TProjectFile& project, TDictionaryContent& content, const TSaveHooks& hooks,
                      const std::string& reason);
// A dictionary file opened on its own (mode pmDictionaryFile), saved back as GFD.
void SaveDictionaryFile(TProjectFile& project, const TDictionaryContent& content, const TSaveHooks& hooks);

}  // namespace pd
