#pragma once
// Splits one line into fields at a separator (TAB unless given) and converts fields.
// Two separators in a row give an empty field; a separator at the very end gives none.
#include <algorithm>
#include <string>

#include "platform/Strings.h"

namespace pd {

template <class S>
class TVxBasicParser {
 public:
  using Char = typename S::value_type;

  explicit TVxBasicParser(Char separator = Char('\t')) : separator_(separator) {}
  TVxBasicParser(S text, Char separator) : text_(std::move(text)), separator_(separator) {}

  void SetText(S text) {
    text_ = std::move(text);
    pos_ = 0;
  }
  const S& Text() const { return text_; }
  // 1-based index of the next character, and the length plus one.
  int Position() const { return static_cast<int>(pos_) + 1; }
  int Size() const { return static_cast<int>(text_.size()) + 1; }
  Char Separator() const { return separator_; }
  bool Convert() const { return convert_; }
  void SetConvert(bool convert) { convert_ = convert; }

  bool Eof() const { return pos_ >= text_.size(); }
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == Char(' ') || text_[pos_] == Char('\t'))) ++pos_;
  }
  Char ReadChar() { return pos_ < text_.size() ? text_[pos_++] : Char(0); }
  Char PeekChar() const { return pos_ < text_.size() ? text_[pos_] : Char(0); }

  S ReadString() {
    const std::size_t end = std::min(text_.find(separator_, pos_), text_.size());
    S field = text_.substr(pos_, end - pos_);
    pos_ = end < text_.size() ? end + 1 : end;
    if (convert_ && field.find(Char('#')) != S::npos) field = DecodeControls(field);
    return field;
  }
  Char ReadFirstChar() {
    const S field = ReadString();
    return field.empty() ? Char(0) : field[0];
  }
  // EConvertError when the field is no decimal integer.
  int ReadInteger();
  int ReadIntegerDef(int defaultValue);
  // "0", "false", "no" and "1", "true", "yes" in any case; else EConvertError
  // "<field> is not a boolean value".
  bool ReadBoolean();
  bool ReadBooleanDef(bool defaultValue) { return Eof() ? defaultValue : ReadBoolean(); }

 private:
  S text_;
  std::size_t pos_ = 0;
  Char separator_;
  bool convert_ = false;
};

extern template class TVxBasicParser<AnsiString>;
extern template class TVxBasicParser<WideString>;

class TVxStringParser : public TVxBasicParser<AnsiString> {
 public:
  using TVxBasicParser<AnsiString>::TVxBasicParser;
};

class TVxAnsiParser : public TVxStringParser {
 public:
  using TVxStringParser::TVxStringParser;
};

}  // namespace pd
