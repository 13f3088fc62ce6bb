#pragma once
// The map file beside a project file: one line per dictionary row, in table order, with
// the row's flags, its comment and the places where it was found.
//
// After the row lines a map may end with a stamp line (";stamp", never read as a row by a
// reader that stops at the end of its table): the stamp of the dictionary files it was
// written for, its line count, a key of each line's row (native text and the context parts
// the files keep) and the places where a load meets a row again. A map whose stamp differs
// from what was loaded is matched to the rows by those keys, never by position.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/DictionaryContent.h"
#include "editor/StringTable.h"

namespace pd {

// The project file's path and base name with ".pdm"; OldMapFileName the ".dem" of older
// projects.
std::string MapFileName(std::string_view projectFileName);
std::string OldMapFileName(std::string_view projectFileName);
// Where the lines of a map that belonged to another dictionary are kept.
std::string UnmatchedMapFileName(std::string_view projectFileName);

struct TMapReadResult {
  bool Found = false;  // a ".pdm" or ".dem" file was read
  bool Old = false;    // of the older form, or with lines that could not be read
  // The stamp did not match the dictionary: lines were matched by their rows' keys.
  bool Mismatch = false;
  int Matched = 0;   // lines applied to the row of their key
  int SetAside = 0;  // lines no row could take, kept in UnmatchedMapFileName
};

// Line i fills row i until the file or the table ends. Comments and location files are
// decoded; the files of source kinds come back absolute. With contextMode 1 a form location
// names the row's first context part when that is empty. With the layout a load reported,
// a stamped map first drops the rows the files hold twice, and a map stamped for other
// files is matched by key.
TMapReadResult ReadMapFile(std::string_view projectFileName, TStringTable& table, int contextMode = 0,
                           const TStorageLayout* loaded = nullptr);
// Written atomically, the files of source kinds relative to the project directory. With
// the layout a save reported: its rows in its order, and the stamp line.
void WriteMapFile(std::string_view projectFileName, const TStringTable& table, const TStorageLayout* saved = nullptr);

// One line of the current form, without its line end.
std::string MapLine(const TRowInfo& row, std::string_view projectDirectory);

// The key of a row for the stamp line: its native text and the context parts of mask.
std::uint64_t RowKey(const TStringTable& table, int row, int contextMask);

}  // namespace pd
