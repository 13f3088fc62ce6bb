#pragma once
// A project's dictionary kept in GFD files: one file, or one file per language (file
// layout 1), and with file type 1 a file per source page besides the main one.
#include <string>
#include <vector>

#include "editor/DictionaryContent.h"
#include "editor/DictionarySplit.h"
#include "editor/ProjectFile.h"

namespace pd {

// The rows one GFD file holds.
inline constexpr int kGfdMaxRows = 65535;

// A GFD file opened on its own: the state takes its byte order, character set, version,
// description and save date; a file below version 2 comes back Converted.
void OpenGfdDictionaryFile(const std::string& fileName, ProjectState& state, TDictionaryContent& content);

// The project's GFD dictionary (DictionaryType 4) by its FileLayout. The state takes the
// byte order, character set and version of the first file read.
void LoadGfdDictionary(TProjectFile& project, TDictionaryContent& content);

// Writes the dictionary by FileType and FileLayout. With FileType 1 the project's
// translation file list becomes the files of the source pages written. Every file goes
// through a temporary file; an error leaves the files not yet replaced as they were, and a
// file that may not be replaced is refused before any is written. Rows without text are
// left out. Tells where the rows went, for the map file.
TStorageLayout SaveGfdDictionary(TProjectFile& project, const TDictionaryContent& content);

// The language list beside a per-language dictionary.
std::string LanguageListFileName(const std::string& dictionaryName);

}  // namespace pd
