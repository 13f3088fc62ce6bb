#pragma once
// Path helpers for the names the project files store. Stored paths travel between
// machines: both "\" and "/" separate, a path that starts with a separator or has a drive
// letter is absolute, and paths inside the project directory are kept relative to it.
// A path that starts with "/" is a name of this system (typed on the command line, picked
// in a dialog, found on disk): only "/" separates in it and a "\" stays part of a name.
#include <string>
#include <string_view>

namespace pd {

// "\" becomes "/", except in a name of this system.
std::string UnifySeparators(std::string_view path);
// Not empty, no leading separator, no drive letter.
bool IsRelativePath(std::string_view path);
// A relative path is taken from the directory; others only get their separators unified.
std::string ExpandPath(std::string_view path, std::string_view directory);
// The part after "directory/" when the path lies inside the directory, else the path.
std::string RelativePath(std::string_view path, std::string_view directory);

std::string ExtractFileDir(std::string_view path);
std::string ExtractFileName(std::string_view path);
// The path without the extension of its last component.
std::string RemoveFileExt(std::string_view path);
// Case-insensitive (Unicode case folding of UTF-8 names), as the stored forms compare.
bool SameFileName(std::string_view a, std::string_view b);
// The case-folded name: equal for names SameFileName calls equal.
std::string FoldFileName(std::string_view name);

}  // namespace pd
