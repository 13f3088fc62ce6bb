#pragma once
// A compose map: the two-key sequences that type the accented letters of one code page.
// One 8-bit text file per code page beside the program ("map1252.txt" ...), one line per
// character: the character, a separator (ignored), then its two keys; "??" means the
// character has no sequence. Lines end in CR LF; a bare LF is read too.
#include <optional>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace pd {

// One usable line of a map, decoded from the map's code page.
struct TComposeEntry {
  char16_t Result = 0;
  char16_t Key1 = 0;
  char16_t Key2 = 0;
};

class TComposeMap {
 public:
  // "map1250.txt", "map1252.txt", "map1254.txt" or "map1257.txt"; empty for a code page
  // without a map.
  static std::string FileNameOf(int codePage);
  // The map file of the code page: an edited copy in the user directory first, else the one
  // in the program directory; empty when the code page has none.
  static std::string PathOf(int codePage);
  // Where an edited map goes when the program directory is read-only (beside pdesk.ini).
  static void SetUserDirectory(std::string directory);
  static const std::string& UserDirectory();
  // Where an edited map of the code page is written: the program directory's file when it
  // may be replaced, else the user directory.
  static std::string WritePathOf(int codePage);

  // Loads the map of the code page from the program directory; a code page without a map
  // leaves the map empty. EInOutError naming the file when a map file cannot be read.
  void SetCodePage(int codePage);
  // Loads a map file written in the code page; nothing when the file is the one loaded.
  // An empty name empties the map.
  void LoadFile(const std::string& fileName, int codePage);
  void Clear();

  bool Empty() const { return lines_.empty(); }
  const std::string& FileName() const { return fileName_; }
  int CodePage() const { return codePage_; }

  // The result of the first line, from the top, whose keys are the two keys in either
  // order; lines with "??" never compose.
  std::optional<char16_t> Compose(char16_t key1, char16_t key2) const;
  std::optional<char> Compose(char key1, char key2) const;  // in the map's code page

  // The lines with a sequence, in file order; with a first key, only those whose first key
  // it is (what the composing list offers).
  std::vector<TComposeEntry> Entries(std::optional<char16_t> firstKey = std::nullopt) const;
  // Every line as read, "??" lines included, without line ends.
  const std::vector<AnsiString>& Lines() const { return lines_; }

 private:
  std::string fileName_;
  int codePage_ = 0;
  std::vector<AnsiString> lines_;
  std::vector<TComposeEntry> entries_;  // the lines with a sequence, decoded
  std::vector<std::size_t> entryLines_; // index in lines_ of each entry
};

}  // namespace pd
