#pragma once
// Java property files (".properties") read as java.util.Properties.load reads them, and
// written as Properties.store writes them: the one reader behind the bundle scanner and
// the bundle storage, so that both see the same keys and values.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Error.h"
#include "platform/Strings.h"

namespace pd {

// A malformed \uxxxx escape, with the line of its entry.
class EPropertyError : public EConvertError {
 public:
  EPropertyError(const std::string& message, int line) : EConvertError(message), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

struct TPropertyEntry {
  WideString Key;
  WideString Value;
  int Line = 0;  // the first line of the entry, from 1
};

// UTF-8 when the whole text is valid UTF-8, else ISO 8859-1, as a resource bundle reads
// its file; never the system code page.
WideString DecodePropertyBytes(std::string_view bytes);

// The entries of the text in file order; a key met again is kept twice (the later one
// wins, as in Properties). EPropertyError naming the file and line for a malformed \u.
std::vector<TPropertyEntry> ReadProperties(std::u16string_view text, const std::string& fileName);
// The same as ReadProperties(DecodePropertyBytes(bytes), fileName), without the decoded copy.
std::vector<TPropertyEntry> ReadPropertyBytes(std::string_view bytes, const std::string& fileName);
// The file's bytes decoded and read; EInOutError when it cannot be read.
std::vector<TPropertyEntry> ReadPropertyFile(const std::string& fileName);

// One logical line (continuations already joined); false for a blank or comment line.
// EConvertError "Malformed \uxxxx encoding" for a bad escape.
bool ParsePropertyLine(std::u16string_view line, WideString& key, WideString& value);

// ASCII forms as Properties.store writes them: \uXXXX beyond ASCII, \t \n \r \f, the
// separators and comment characters escaped; in a key every blank, in a value a leading one.
std::string EscapePropertyKey(std::u16string_view key);
std::string EscapePropertyValue(std::u16string_view value);
// "key=value" lines with the given line end.
std::string WriteProperties(const std::vector<TPropertyEntry>& entries, std::string_view lineEnd = "\n");

}  // namespace pd
