#pragma once
// The base of the source scanners: walks an 8-bit source line by line, takes the lines the
// user's function names and tags select, and reports each string literal of them through
// OnString. The language scanners say what a comment, a literal and code are.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scanning/AnsiReader.h"

namespace pd {

class TCustomScanner;

using TScanStringEvent =
    std::function<void(TCustomScanner& sender, const AnsiString& str, const std::string& fileName)>;

// Steps of Skip.
enum TSkipStep : unsigned { ssBlanks = 1, ssComments = 2, ssCode = 4 };
inline constexpr unsigned kSkipToLiteral = ssBlanks | ssComments | ssCode;
inline constexpr unsigned kSkipToToken = ssBlanks | ssComments;

class TCustomScanner : public TVxAnsiReader {
 public:
  int LineNumber() const { return lineNumber_; }
  const AnsiString& Current() const { return current_; }
  std::string_view Rest() const { return std::string_view(line_).substr(restPos_); }

  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive) { caseSensitive_ = caseSensitive; }
  // Neither list is owned; either may be absent.
  void SetFunctions(const std::vector<AnsiString>* functions) { functions_ = functions; }
  void SetTags(const std::vector<AnsiString>* tags) { tags_ = tags; }
  bool AllButTagged() const { return allButTagged_; }
  void SetAllButTagged(bool allButTagged) { allButTagged_ = allButTagged; }
  void SetOnString(TScanStringEvent onString) { onString_ = std::move(onString); }

  virtual void Scan();

  // The whole file is read and decoded here (SourceDecoding); lines come from memory.
  void Open() override;
  bool Eof() override;
  void ReadLine(AnsiString& line) override;
  // The code page of the text being scanned (0 system, 65001 UTF-8).
  int CodePage() const { return codePage_; }
  // The code page of the string just reported; a string may need more than the file's.
  virtual int StringCodePage() const { return codePage_; }

 protected:
  // Removes everything before the next literal or comment; whether anything was removed.
  virtual bool SkipCode() = 0;
  // Reads and removes the literal at the front of Rest.
  virtual void ReadString(AnsiString& s) = 0;
  virtual void CollectString();
  virtual void NextLine(AnsiString& line);
  // Removes one comment at the front of Rest; whether there was one.
  virtual bool SkipComment() = 0;

  void Skip(unsigned steps);
  // The next line of the file into Rest; false at the end of the file.
  bool NextRestLine() {
    if (held_) [[unlikely]]
      return TakeHeld();
    if (hasAhead_) [[unlikely]] {
      TakeLookAhead();
      return true;
    }
    return ReadRestLine();
  }
  // The line after the current one, read ahead without leaving the current line; null at
  // the end of the file. TakeLookAhead makes it the current line; otherwise the next
  // NextRestLine delivers it.
  const AnsiString* LookAhead();
  void TakeLookAhead();
  void Drop(std::size_t count) { restPos_ = std::min(restPos_ + count, line_.size()); }
  void ClearRest() { restPos_ = line_.size(); }
  bool RestStartsWith(std::string_view s) const { return !s.empty() && Rest().substr(0, s.size()) == s; }
  bool RestStartsWith(char c) const { return restPos_ < line_.size() && line_[restPos_] == c; }
  // Removes characters up to and including the marker, reading further lines as needed;
  // the end of the file ends the search.
  void DropThrough(std::string_view marker);
  // Gives back what is left of the line: the next NextRestLine delivers it again, counted
  // once, so that a line read ahead still passes its own function and tag tests.
  void UnreadRest();
  // Whether a call of a function name counts after this character.
  virtual bool CallMayFollow(char c) const;
  std::string_view Line() const { return line_; }
  std::size_t RestOffset() const { return restPos_; }
  bool Held() const { return held_; }
  void SetCodePage(int codePage) { codePage_ = codePage; }

  AnsiString current_;

 private:
  bool ReadRestLine();
  bool TakeHeld();
  bool FunctionsSelect() const;
  bool Tagged() const;
  void Extract();

  int lineNumber_ = 0;
  AnsiString line_;
  std::size_t restPos_ = 0;
  AnsiString ahead_;
  bool hasAhead_ = false;
  bool caseSensitive_ = false;
  const std::vector<AnsiString>* functions_ = nullptr;
  const std::vector<AnsiString>* tags_ = nullptr;
  std::vector<AnsiString> calls_;  // each name with its "(", lowered unless case-sensitive
  std::vector<AnsiString> lowerTags_;
  bool allButTagged_ = false;
  TScanStringEvent onString_;
  AnsiString text_;
  std::size_t textPos_ = 0;
  int codePage_ = 0;
  bool held_ = false;
};

}  // namespace pd
