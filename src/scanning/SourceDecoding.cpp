/*
 * Loads source files, settles which code page their text is in, and offers byte-level helpers for
 * double-byte and UTF-8 text. ReadSourceFile collects the raw bytes and passes them to
 * DecodeSourceBytes, which tries the byte order marks, then UTF-8 validity, then settles for the
 * system code page. IsDoubleByteCodePage and IsLeadByte resolve code page 0 to the system's before
 * they compare.
 */
#include "scanning/SourceDecoding.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {

namespace cp = platform::CodePage;

namespace {

// Eight bytes at a time: most sources are ASCII throughout.
bool HasMultiByte(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    // Copying avoids an unaligned read. The mask tests the top bit of each byte, so the machine's
    // byte order does not matter.
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) return true;
  }
  // Checks the up to seven bytes left after the last full word.
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
  return false;
}

AnsiString Utf16ToUtf8(std::string_view bytes, bool littleEndian) {
  WideString wide;
  wide.reserve(bytes.size() / 2);
  // An odd last byte is dropped: five bytes give two units. Surrogate pairs pass through as two
  // units.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    wide += static_cast<char16_t>(littleEndian ? (a | b << 8) : (b | a << 8));
  }
  return cp::WideToUtf8(wide);
}

}  // namespace

TDecodedSource DecodeSourceBytes(std::string bytes) {
  TDecodedSource out;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // The marks come first because a UTF-8 mark is itself valid multi-byte UTF-8; the general test
  // below would accept it and leave it in the text.
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    out.Text = bytes.substr(3);
    out.CodePage = platform::CP_UTF8;
  } else if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    out.Text = Utf16ToUtf8(std::string_view(bytes).substr(2), at(0) == 0xFF);
    out.CodePage = platform::CP_UTF8;
  } else if (HasMultiByte(bytes) && cp::IsValidUtf8(bytes)) {
    out.Text = std::move(bytes);
    out.CodePage = platform::CP_UTF8;
  } else {
    // Pure ASCII ends up here as well, since it holds no multi-byte sequence.
    out.Text = std::move(bytes);
    out.CodePage = platform::CP_ACP;
  }
  return out;
}

TDecodedSource ReadSourceFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError("Could not open the file " + fileName);
  std::string bytes;
  struct stat info {};
  // The size is only a hint for the reservation. If it is zero or unavailable, the loop still
  // reads to the end.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    // Straight into the string when its size is known; a pipe or a growing file by blocks.
    const std::size_t room = bytes.capacity() - bytes.size();
    ssize_t got;
    // Once the string is full, room is 0 and the next read goes to the buffer, so finding the end
    // of the file does not enlarge the string.
    if (room > 0) {
      const std::size_t at = bytes.size();
      bytes.resize(bytes.capacity());
      got = ::read(fd, bytes.data() + at, room);
      // Cuts the string back to the bytes that arrived, which after a failed read is its former
      // length, so a retry loses nothing.
      bytes.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
    } else {
      got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (got < 0 && errno == EINTR) continue;
    // The descriptor has no owning object and must be closed by hand before the throw.
    if (got < 0) {
      ::close(fd);
      throw EInOutError("Could not read the file " + fileName);
    }
    if (got == 0) break;
  }
  ::close(fd);
  return DecodeSourceBytes(std::move(bytes));
}

bool IsDoubleByteCodePage(int codePage) {
  if (codePage == platform::CP_ACP) codePage = cp::SystemAnsiCodePage();
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

bool IsLeadByte(int codePage, unsigned char c) {
  if (codePage == platform::CP_ACP) codePage = cp::SystemAnsiCodePage();
  switch (codePage) {
    // The gap from 0xA0 to 0xDF includes the single-byte half-width katakana, which must not
    // swallow the byte after them.
    case 932: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950: return c >= 0x81 && c <= 0xFE;
    default: return false;
  }
}

bool EndsWithBackslash(std::string_view text, int codePage) {
  if (text.empty() || text.back() != '\\') return false;
  // In the other code pages, UTF-8 included, a backslash byte is never part of a longer character.
  if (!IsDoubleByteCodePage(codePage)) return true;
  std::size_t i = 0;
  while (i + 1 < text.size()) i += IsLeadByte(codePage, static_cast<unsigned char>(text[i])) ? 2 : 1;
  // Trail bytes can only be told apart by walking from the start. In 932 the bytes 83 5C step from
  // 0 to 2, past the last index 1, so the answer is false; "a" and a backslash stop at 1, so it is
  // true.
  return i == text.size() - 1;
}

void AppendUtf8(char32_t c, AnsiString& out) {
  // Surrogates and values above the Unicode range have no UTF-8 form and become U+FFFD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC gives E2 82 AC: the top four bits, then two groups of six.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool EncodeChar(char32_t c, int codePage, AnsiString& out) {
  if (codePage == platform::CP_UTF8) {
    AppendUtf8(c, out);
    return true;
  }
  if (c < 0x80) {
    out += static_cast<char>(c);
    return true;
  }
  AnsiString utf8;
  AppendUtf8(c, utf8);
  const WideString wide = cp::Utf8ToWide(utf8);
  AnsiString bytes;
  try {
    bytes = cp::FromWide(wide, codePage);
    // A conversion may substitute a similar character or a question mark, so only a character that
    // survives the way back counts as encodable. Until then out is untouched, and a false result
    // leaves it as it was.
    if (cp::ToWide(bytes, codePage) != wide) return false;
  } catch (const EConvertError&) {
    return false;
  }
  out += bytes;
  return true;
}

}  // namespace pd
