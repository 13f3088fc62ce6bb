#pragma once
// A project's dictionary kept in text files (DictionaryType 0): the language file, the
// translation file (one per language with FileLayout 1, and one per source page with
// FileType 1) and the optional locale file. 8-bit files, or UTF-16 in the byte order they
// were read in.
#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"

namespace pd {

// The state takes the byte order and character set of the language file; every other file
// must be of its character set. Old-format language and locale lines set Converted.
void LoadTextDictionary(TProjectFile& project, TDictionaryContent& content);

// Every file is written to a temporary beside it, and only when all are written are they
// renamed over the old ones, so that a failure leaves the old files a matching set. Rows
// whose characters below 32 an 8-bit file cannot hold are named through the user
// interface after the save.
TStorageLayout SaveTextDictionary(TProjectFile& project, const TDictionaryContent& content);

// Points the project at text files beside its project file.
void UseTextFilesBesideProject(ProjectState& state);

}  // namespace pd
