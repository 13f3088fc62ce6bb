#pragma once
// The map file beside a project file: one line per dictionary row, in table order, with
// the row's flags, its comment and the places where it was found.
#include <string>
#include <string_view>

#include "editor/StringTable.h"

namespace pd {

// The project file's path and base name with ".pdm"; OldMapFileName the ".dem" of older
// projects.
std::string MapFileName(std::string_view projectFileName);
std::string OldMapFileName(std::string_view projectFileName);

struct TMapReadResult {
  bool Found = false;  // a ".pdm" or ".dem" file was read
  bool Old = false;    // of the older form, or with lines that could not be read
};

// Line i fills row i until the file or the table ends. Comments and location files are
// decoded; the files of source kinds come back absolute. With contextMode 1 a form location
// names the row's first context part when that is empty.
TMapReadResult ReadMapFile(std::string_view projectFileName, TStringTable& table, int contextMode = 0);
// Written atomically, the files of source kinds relative to the project directory.
void WriteMapFile(std::string_view projectFileName, const TStringTable& table);

// One line of the current form, without its line end.
std::string MapLine(const TRowInfo& row, std::string_view projectDirectory);

}  // namespace pd
