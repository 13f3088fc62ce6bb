#pragma once
// The GFM glossary file: a 44-byte header, a table of 6-byte language records and a block of
// fixed-width row records, one cell per language, cell 0 the native text. Header integers and
// language identifiers follow the header's byte order; UTF-16 cells are always little-endian.
// An 8-bit file keeps each language's cells in the code page of that language (the native
// column in the system code page).
//
// The file is updated in place by AppendRow and WriteCell (the slot first, the header last) and
// replaced as a whole through a temporary file beside it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Error.h"
#include "platform/Strings.h"

namespace pd {

class EVxGlossaryFileError : public EVxError {
 public:
  using EVxError::EVxError;
};

// A text that a cell of an 8-bit file cannot hold in its language's code page.
class EVxGlossaryCharset : public EVxGlossaryFileError {
 public:
  using EVxGlossaryFileError::EVxGlossaryFileError;
};

inline constexpr std::uint8_t gfmBigEndian = 0;
inline constexpr std::uint8_t gfmLittleEndian = 1;
inline constexpr std::uint8_t gfmUnicode = 0;
inline constexpr std::uint8_t gfmCodePage = 1;
inline constexpr int gfmHeaderSize = 44;
inline constexpr int gfmLanguageRecordSize = 6;
inline constexpr int gfmMaxWidth = 65535;

struct TGfmLanguage {
  std::uint16_t Id = 0;
  std::string Codes = "    ";  // ISO 639 then ISO 3166, two characters each, spaces when none
};

struct TGfmHeader {
  std::uint8_t Version = 1;
  std::uint8_t ByteOrder = gfmLittleEndian;
  std::uint8_t CharSet = gfmCodePage;
  std::uint16_t Width = 128;
  std::uint16_t LanguageCount = 0;
  std::uint32_t RowCount = 0;
  std::uint32_t SlotCount = 0;
  std::uint32_t LanguageOffset = 0;
  std::uint32_t RowOffset = 0;
};

// The header as bytes, and back with every check of opening (fileSize: the file's length).
std::string EncodeGfmHeader(const TGfmHeader& header);
TGfmHeader DecodeGfmHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& fileName);

// The code page an 8-bit cell of a language is kept in.
int GlossaryCodePageOf(std::uint16_t languageId);

// Cuts a text to at most width characters of the cell's coding without splitting a
// character; cut counts the characters (code points) dropped.
struct TCutText {
  std::string Bytes;  // the cell's bytes, without padding
  int Cut = 0;
};
TCutText EncodeCell(std::u16string_view text, bool unicode, int codePage, int width);
WideString DecodeCell(std::string_view bytes, bool unicode, int codePage);

class TVxGlossaryFile {
 public:
  TVxGlossaryFile();
  ~TVxGlossaryFile();
  TVxGlossaryFile(const TVxGlossaryFile&) = delete;
  TVxGlossaryFile& operator=(const TVxGlossaryFile&) = delete;

  // Creates a default file of the width when it does not exist (unless told not to: then a
  // missing file is an error naming it), then opens it for reading
  // and writing, checks its header and builds the native index.
  void Open(const std::string& fileName, int width = 128, bool createMissing = true);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& FileName() const { return fileName_; }

  const TGfmHeader& Header() const { return header_; }
  bool Unicode() const { return header_.CharSet == gfmUnicode; }
  int Width() const { return header_.Width; }
  int LanguageCount() const { return header_.LanguageCount; }
  std::uint32_t RowCount() const { return header_.RowCount; }
  std::uint32_t SlotCount() const { return header_.SlotCount; }

  const TGfmLanguage& ReadLanguage(int index) const;
  // The code page of a language's cells (65001-free: 8-bit files only; 0 for UTF-16 files).
  int CodePageOf(int language) const;

  WideString ReadCell(int language, std::uint32_t slot) const;
  // All cells of a slot in one read.
  std::vector<WideString> ReadRow(std::uint32_t slot) const;
  // Returns the characters cut to fit the width. EVxGlossaryCharset when an 8-bit cell's code
  // page cannot hold the text.
  int WriteCell(int language, std::uint32_t slot, std::u16string_view text);

  // The slot whose native is exactly text, or -1.
  std::int64_t FindNative(std::u16string_view text) const;
  // The used slots whose native has text's loosest key (normalised, one letter case),
  // ascending: the candidates of every match level.
  const std::vector<std::uint32_t>& FindNativeCandidates(std::u16string_view text) const;
  // An unused slot below the row count, else a new slot at the end; the native text and empty
  // cells are written, then the header. A native that cuts to nothing is refused.
  std::uint32_t AppendRow(std::u16string_view native);

  // ---- Writing a new file beside the target
  void BeginWrite(const std::string& target, std::uint8_t byteOrder, std::uint8_t charSet, int width);
  void AddLanguage(std::uint16_t id, std::string_view codes);
  // One text per language; returns the characters cut. EVxGlossaryCharset names the language.
  int AddRow(const std::vector<WideString>& texts);
  void Commit();
  void Discard();
  bool Writing() const;

  // Little-endian, 8-bit, languages neutral and English, no rows.
  static void CreateDefault(const std::string& fileName, int width = 128);

 private:
  void ReadAt(std::uint64_t offset, void* data, std::size_t size) const;
  void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  void WriteHeader();
  std::uint64_t CellSize() const;
  std::uint64_t CellOffset(int language, std::uint32_t slot) const;
  void CheckCell(int language, std::uint32_t slot) const;
  void IndexNative(std::uint32_t slot, WideString native);
  void UnindexAll();

  std::string fileName_;
  int fd_ = -1;
  TGfmHeader header_;
  std::vector<TGfmLanguage> languages_;
  std::vector<int> codePages_;
  std::vector<WideString> natives_;  // by slot, the first row-count slots; empty: unused
  std::unordered_map<WideString, std::vector<std::uint32_t>> folded_;  // by the native's loosest key
  std::uint32_t firstFree_ = 0;  // no unused slot below this one

  struct Writer;
  std::unique_ptr<Writer> writer_;
};

}  // namespace pd
