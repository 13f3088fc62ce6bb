/*
 * Turns texts and numbers into wire bytes, and received bytes back into replies and fields, in
 * either encoding. TGftpWriter joins the fields of a request and adds the terminator in Message.
 * In the other direction TGftpFrame gathers chunks up to the terminator, ParseReply takes the
 * status off its Body, and TGftpReader cuts the data into fields. Body and the reader hand out
 * views, so the bytes under them must stay alive and unchanged.
 */
#include "server/GftpCodec.h"

#include <charconv>

#include "model/Translate.h"
#include "platform/CodePage.h"
#include "server/GftpError.h"

namespace pd {

namespace cp = platform::CodePage;

std::string WideToWire(std::u16string_view text) {
  std::string out;
  out.resize(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[2 * i] = static_cast<char>(text[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return out;
}

// An odd last byte is dropped: 5 bytes give 2 units. Without the casts to unsigned char, sign
// extension could turn byte 0xE9 into 0xFFE9.
WideString WireToWide(std::string_view bytes) {
  WideString out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return out;
}

std::string Utf8ToWire(std::string_view text, TMessageType type, int codePage) {
  if (type == mtUnicode) return WideToWire(cp::Utf8ToWide(text));
  if (cp::IsAscii(text)) return std::string(text);
  return cp::FromUtf8(text, codePage);
}

std::string WireToUtf8(std::string_view bytes, TMessageType type, int codePage) {
  if (type == mtUnicode) return cp::WideToUtf8(WireToWide(bytes));
  if (cp::IsAscii(bytes)) return std::string(bytes);
  return cp::ToUtf8(bytes, codePage);
}

std::string AsciiToWire(std::string_view text, TMessageType type) {
  if (type != mtUnicode) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// Compares whole units, so U+017F, sent as 7F 01, gives 0x017F and passes, while 7F 00 gives 127
// and is caught.
bool HasReservedUnit(std::string_view bytes, TMessageType type) {
  const std::size_t unit = UnitSize(type);
  for (std::size_t i = 0; i + unit <= bytes.size(); i += unit) {
    unsigned v = static_cast<unsigned char>(bytes[i]);
    if (unit == 2) v |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (v == 0 || v == kGftpSeparator) return true;
  }
  return false;
}

TGftpWriter& TGftpWriter::Command(std::string_view words) {
  body_ += AsciiToWire(words, type_);
  afterCommand_ = true;
  return *this;
}

// Flags, not an empty body_, choose the joint, so an empty first field still counts: without a
// command, Field("") then Field("x") gives DEL and x. wireText must already be in the writer's
// encoding.
TGftpWriter& TGftpWriter::Field(std::string_view wireText) {
  if (afterCommand_) {
    body_ += AsciiToWire(" ", type_);
    afterCommand_ = false;
  } else if (!first_) {
    body_ += AsciiToWire("\x7F", type_);
  }
  first_ = false;
  body_ += wireText;
  return *this;
}

TGftpWriter& TGftpWriter::Int(long long value) { return Field(AsciiToWire(std::to_string(value), type_)); }

std::string TGftpWriter::Message() const {
  std::string m = body_;
  m.append(UnitSize(type_), '\0');
  return m;
}

std::string_view TGftpReader::Field() {
  if (pos_ >= data_.size()) return {};
  const std::size_t unit = UnitSize(type_);
  std::size_t i = pos_;
  for (; i + unit <= data_.size(); i += unit) {
    bool sep = static_cast<unsigned char>(data_[i]) == kGftpSeparator && (unit == 1 || data_[i + 1] == '\0');
    if (sep) break;
  }
  // No separator was found, so the field runs to the end of the data. An odd last byte stays in
  // it, and AsciiOfWire reports that through ok.
  if (i + unit > data_.size()) i = data_.size();
  std::string_view field = data_.substr(pos_, i - pos_);
  pos_ = i >= data_.size() ? data_.size() : i + unit;
  return field;
}

// In Unicode mode an odd length or a unit above 127 clears ok, yet the low bytes are still
// returned, so callers must test ok first.
std::string AsciiOfWire(std::string_view bytes, TMessageType type, bool& ok) {
  ok = true;
  if (type != mtUnicode) return std::string(bytes);
  std::string out;
  if (bytes.size() % 2) ok = false;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    if (bytes[i + 1] != '\0' || static_cast<unsigned char>(bytes[i]) >= 128) ok = false;
    out.push_back(bytes[i]);
  }
  return out;
}

long long ParseGftpInt(std::string_view s) {
  long long v = 0;
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars takes a leading minus but no plus, so the plus is skipped. An empty text, leftovers
  // as in "12x" and a value beyond long long all raise the error below.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  if (s.empty() || ec != std::errc() || p != e)
    throw EConvertError(FormatText("'%s' is not a valid integer value", {std::string(s)}));
  return v;
}

bool ParseGftpBool(std::string_view s) {
  if (s == "0" || SameTextAscii(s, "false") || SameTextAscii(s, "no")) return false;
  if (s == "1" || SameTextAscii(s, "true") || SameTextAscii(s, "yes")) return true;
  throw EConvertError(std::string(s) + TranslateText(" is not a boolean value"));
}

long long TGftpReader::Int() {
  bool ok = true;
  std::string ascii = AsciiOfWire(Field(), type_, ok);
  if (!ok) throw EConvertError(TranslateText("A number field holds characters that are no digits"));
  return ParseGftpInt(ascii);
}

bool TGftpReader::Bool() {
  bool ok = true;
  std::string_view field = Field();
  std::string ascii = AsciiOfWire(field, type_, ok);
  if (!ok) throw EConvertError(WireToUtf8(field, type_) + TranslateText(" is not a boolean value"));
  return ParseGftpBool(ascii);
}

std::string TGftpReader::Char(int codePage) {
  std::string_view f = Field();
  return WireToUtf8(f.substr(0, std::min(f.size(), UnitSize(type_))), type_, codePage);
}

// Rounding from down to a whole unit finds a terminator split between chunks: with 41 00 00 held
// and 00 arriving, Feed passes 3, the search starts at 2 and matches there.
std::size_t FindTerminator(std::string_view bytes, TMessageType type, std::size_t from) {
  const std::size_t unit = UnitSize(type);
  for (std::size_t i = from - from % unit; i + unit <= bytes.size(); i += unit)
    if (bytes[i] == '\0' && (unit == 1 || bytes[i + 1] == '\0')) return i;
  return std::string_view::npos;
}

TGftpFrame::TState TGftpFrame::Feed(std::string_view bytes) {
  if (complete_) {
    if (!bytes.empty()) throw EVxSocketError(TranslateText("The server sent data that answers no request"));
    return fsComplete;
  }
  const std::size_t unit = UnitSize(type_);
  std::size_t start = bytes_.size();
  bytes_.append(bytes);
  // Only whole units at even offsets can be the terminator.
  std::size_t i = FindTerminator(bytes_, type_, start);
  if (i != std::string_view::npos) {
    // The terminator must be the last unit held: a frame takes one reply, and bytes behind it
    // would answer no request.
    if (i + unit != bytes_.size()) throw EVxSocketError(TranslateText("The server sent data that answers no request"));
    complete_ = true;
    return fsComplete;
  }
  if (bytes_.size() > limit_) throw EVxSocketError(TranslateText("The server's reply is too long"));
  return fsPartial;
}

std::string_view TGftpFrame::Body() const {
  std::string_view b = bytes_;
  if (complete_) b.remove_suffix(UnitSize(type_));
  return b;
}

void TGftpFrame::Reset() {
  bytes_.clear();
  complete_ = false;
}

TGftpReply ParseReply(std::string_view body, TMessageType type) {
  const std::size_t unit = UnitSize(type);
  std::size_t space = body.size();
  for (std::size_t i = 0; i + unit <= body.size(); i += unit)
    if (body[i] == ' ' && (unit == 1 || body[i + 1] == '\0')) {
      space = i;
      break;
    }
  bool ok = true;
  std::string status = AsciiOfWire(body.substr(0, space), type, ok);
  TGftpReply reply;
  // At most nine digits keep the value, up to 999999999, inside an int. Testing each character
  // also refuses the signs that ParseGftpInt accepts.
  bool digits = ok && !status.empty() && status.size() <= 9;
  for (char c : status) digits = digits && c >= '0' && c <= '9';
  if (!digits) throw EVxSocketError(TranslateText("The server's reply does not begin with a status"));
  reply.Status = static_cast<int>(ParseGftpInt(status));
  if (space < body.size()) reply.Data = std::string(body.substr(space + unit));
  return reply;
}

// A leading command letter G comes as 47 00 in UTF-16, but as 47 and another letter in ANSI. Fewer
// than two bytes give mtAnsi, so the caller needs two for a real answer.
TMessageType DetectMessageType(std::string_view firstBytes) {
  if (firstBytes.size() >= 2 && firstBytes[0] != '\0' && firstBytes[1] == '\0') return mtUnicode;
  return mtAnsi;
}

// Codes and flags are numbered differently: 3 (both bits) becomes 1, 1 becomes 3 and 2 stays 2.
// Higher bits are masked off. Keep this the inverse of ContextCodeToFlags.
int ContextFlagsToCode(int flags) {
  switch (flags & 3) {
    case 3: return 1;
    case 2: return 2;
    case 1: return 3;
    default: return 0;
  }
}

int ContextCodeToFlags(int code) {
  switch (code) {
    case 0: return 0;
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    default: return -1;
  }
}

}  // namespace pd
