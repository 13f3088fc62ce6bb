#pragma once
// A project's dictionary kept in GFD files: one file, or one file per language (file
// layout 1), and with file type 1 a file per source page besides the main one.
#include <string>
#include <vector>

#include "editor/DictionaryContent.h"
#include "editor/ProjectFile.h"

namespace pd {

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

// The per-language name part: "_" + language code, and "_" + its first further country.
std::string LanguageFileSuffix(const TVxLanguage& language);
// The suffix of each column (index 0, the native column, empty): a column whose suffix an
// earlier one took adds its own country code instead ("_de_CH"), and a number when that
// is taken too ("_de_2"), so that no two columns share a file.
std::vector<std::string> LanguageFileSuffixes(const std::vector<TVxLanguage>& languages);
// The language list beside a per-language dictionary.
std::string LanguageListFileName(const std::string& dictionaryName);

}  // namespace pd
