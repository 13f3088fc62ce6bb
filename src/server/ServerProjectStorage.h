#pragma once
// The dtServer kind of the dictionary storages: a project's dictionary on gfds, loaded
// whole and saved in one transaction (EDIT DICTIONARY ... POST, CANCEL on any failure).
#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"
#include "server/GDSLink.h"

namespace pd {

// Requires a logged-in link.
void LoadFromServer(TVxGDSLink& link, TProjectFile& project, TDictionaryContent& content);
void SaveToServer(TVxGDSLink& link, TProjectFile& project, const TDictionaryContent& content);

// Adds the server to the storages by dictionary type.
void RegisterServerStorage();

}  // namespace pd
