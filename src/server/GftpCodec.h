#pragma once
// The one GFTP codec, shared by the client and by gfds: framing of a message with its
// terminator, the reply's status, and the DEL-separated fields of either encoding.
//
// A message on the wire is kept as bytes in both encodings: ANSI mode bytes are the 8-bit
// text, Unicode mode bytes are UTF-16 code units in little-endian order. Fields are cut at
// whole units only, so a DEL or NUL byte inside a UTF-16 unit never splits anything.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pd {

enum TMessageType : std::uint8_t { mtInvalid = 0, mtUnicode = 1, mtAnsi = 2 };

inline constexpr char16_t kGftpSeparator = 127;
// Replies above this size are refused: a peer cannot make the client take all memory.
inline constexpr std::size_t kGftpMaxMessage = 64u * 1024u * 1024u;

inline std::size_t UnitSize(TMessageType type) { return type == mtUnicode ? 2 : 1; }

// Wire form of texts. Unicode mode converts from and to UTF-16; ANSI mode converts
// between the program's UTF-8 and the given code page (0: the system's ANSI code page).
std::string WideToWire(std::u16string_view text);
WideString WireToWide(std::string_view bytes);
std::string Utf8ToWire(std::string_view text, TMessageType type, int codePage = 0);
std::string WireToUtf8(std::string_view bytes, TMessageType type, int codePage = 0);
// An ASCII text (command words, numbers) in the wire form.
std::string AsciiToWire(std::string_view text, TMessageType type);
// Whether a wire text holds a separator or a terminator unit, which the protocol cannot
// carry: it would shift the fields or end the message.
bool HasReservedUnit(std::string_view bytes, TMessageType type);

// Fields of one message, joined by DEL.
class TGftpWriter {
 public:
  explicit TGftpWriter(TMessageType type) : type_(type) {}
  // The command words; the first field follows after one space.
  TGftpWriter& Command(std::string_view words);
  TGftpWriter& Field(std::string_view wireText);
  TGftpWriter& Text(std::string_view utf8, int codePage = 0) { return Field(Utf8ToWire(utf8, type_, codePage)); }
  TGftpWriter& Int(long long value);
  TGftpWriter& Bool(bool value) { return Int(value ? 1 : 0); }
  // The message with its terminator.
  std::string Message() const;
  const std::string& Body() const { return body_; }
  TMessageType Type() const { return type_; }

 private:
  TMessageType type_;
  std::string body_;
  bool afterCommand_ = false;
  bool first_ = true;
};

// Reads positional fields; past the end every field is empty.
class TGftpReader {
 public:
  TGftpReader(std::string_view data, TMessageType type) : data_(data), type_(type) {}
  bool AtEnd() const { return pos_ >= data_.size(); }
  std::string_view Field();
  std::string Text(int codePage = 0) { return WireToUtf8(Field(), type_, codePage); }
  // A decimal integer; anything else raises EConvertError naming the text.
  long long Int();
  // "0", "false", "no" / "1", "true", "yes" in any case; else "X is not a boolean value".
  bool Bool();
  // The first character of the field; an empty field gives an empty text.
  std::string Char(int codePage = 0);
  TMessageType Type() const { return type_; }

 private:
  std::string_view data_;
  TMessageType type_;
  std::size_t pos_ = 0;
};

std::string AsciiOfWire(std::string_view bytes, TMessageType type, bool& ok);
long long ParseGftpInt(std::string_view ascii);
bool ParseGftpBool(std::string_view ascii);

// The offset of the first terminator unit at or after `from` (a unit boundary), or npos.
std::size_t FindTerminator(std::string_view bytes, TMessageType type, std::size_t from = 0);

// Collects the bytes of one message up to its terminator. Bytes after the terminator, a
// message above the size limit, or a status that is not a number are protocol errors.
class TGftpFrame {
 public:
  enum TState { fsPartial, fsComplete };
  explicit TGftpFrame(TMessageType type, std::size_t limit = kGftpMaxMessage) : type_(type), limit_(limit) {}
  // Appends what the network delivered; raises EVxSocketError on a protocol error.
  TState Feed(std::string_view bytes);
  bool Complete() const { return complete_; }
  // The message without its terminator.
  std::string_view Body() const;
  std::size_t Size() const { return bytes_.size(); }
  void Reset();

 private:
  TMessageType type_;
  std::size_t limit_;
  std::string bytes_;
  bool complete_ = false;
};

struct TGftpReply {
  int Status = 0;
  std::string Data;  // wire bytes
};

// Splits "STATUS DATA"; a status that is not a decimal number raises EVxSocketError.
TGftpReply ParseReply(std::string_view body, TMessageType type);
// The message type of a first request: UTF-16 when its second byte is zero.
TMessageType DetectMessageType(std::string_view firstBytes);

// ContextFlags (bit 1 form, bit 2 component) and the ContextCode of the wire.
int ContextFlagsToCode(int flags);
// -1 for a code outside 0 to 3.
int ContextCodeToFlags(int code);

}  // namespace pd
