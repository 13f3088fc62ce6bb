#pragma once
// A glossary of two columns in a comma- or semicolon-separated text file whose name begins
// with a two-letter language code. The first line is a header; every further non-empty
// line holds a native text and its translation. A file that starts with a UTF-8 or UTF-16
// byte order mark is Unicode text; any other is 8-bit text read as bytes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pd {

class TVxCSVFile {
 public:
  // Reads the file and goes past its header; EInOutError when it cannot be read.
  void Open(const std::string& fileName);
  // The same over bytes in memory.
  void OpenBytes(std::string_view bytes, const std::string& fileName);
  const std::string& FileName() const { return fileName_; }
  bool Unicode() const { return unicode_; }

  // The next pair; false at the end of the file. Trim removes the spaces (character 32) at
  // both ends of both texts. The 8-bit form gives the bytes of an 8-bit file and UTF-8 of
  // a Unicode one; the wide form gives UTF-16 of a Unicode file (an 8-bit file's bytes are
  // taken as Latin-1).
  bool ReadPair(AnsiString& native, AnsiString& translation, bool trim);
  bool ReadPair(WideString& native, WideString& translation, bool trim);

  // The language identifier of the name's two-letter prefix (primary + sub-language ×
  // 1024); 0 for a name that is empty, a file that does not exist, or another prefix.
  static int LanguageOfFileName(const std::string& fileName);
  // The same without asking whether the file exists.
  static int LanguageOfPrefix(std::string_view fileName);

 private:
  std::string fileName_;
  bool unicode_ = false;
  std::vector<AnsiString> ansi_;
  std::vector<WideString> wide_;
  std::size_t next_ = 0;
};

// One line split: the native text and the translation (see the rules in the source).
template <class S>
void SplitCsvLine(const S& line, S& native, S& translation);

}  // namespace pd
