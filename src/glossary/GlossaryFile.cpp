/*
 * Reads, edits and creates binary glossary files: a header, a table of languages, and rows of
 * fixed-width cells with one cell per language, the native text first. Open checks the header,
 * loads the language records and indexes the native cells in memory; other cells are read from
 * disk on demand. WriteCell and AppendRow change the open file in place and keep the native index
 * in step with it. Building a new file is a separate path with its own state in writer_:
 * BeginWrite, then AddLanguage for the languages, then AddRow for the rows, then Commit, with
 * Discard to give up.
 */
#include "glossary/GlossaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "glossary/GlossaryText.h"
#include "model/Exceptions.h"
#include "model/Language.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace pd {

namespace {

using platform::CodePage::FromWide;
using platform::CodePage::ToWide;

// The bytes pass through unsigned char so that values from 0x80 up are not sign-extended. Bytes 09
// 04 give 0x0409 when little and 0x0904 otherwise. The caller makes sure that at + 1 lies inside
// b.
std::uint16_t Get16(std::string_view b, std::size_t at, bool little) {
  const auto u = [&](std::size_t i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + i])); };
  return little ? static_cast<std::uint16_t>(u(0) | u(1) << 8) : static_cast<std::uint16_t>(u(1) | u(0) << 8);
}

// The loop takes the most significant byte first, which is at + 3 in little-endian order and at in
// big-endian order.
std::uint32_t Get32(std::string_view b, std::size_t at, bool little) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t byte = static_cast<unsigned char>(b[at + (little ? 3 - i : i)]);
    v = v << 8 | byte;
  }
  return v;
}

void Put16(std::string& b, std::size_t at, std::uint16_t v, bool little) {
  b[at + (little ? 0 : 1)] = static_cast<char>(v & 0xFF);
  b[at + (little ? 1 : 0)] = static_cast<char>(v >> 8);
}

void Put32(std::string& b, std::size_t at, std::uint32_t v, bool little) {
  for (int i = 0; i < 4; ++i) b[at + (little ? i : 3 - i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}

[[noreturn]] void Invalid(const std::string& fileName, const std::string& reason) {
  throw EVxGlossaryFileError(FormatText("Invalid glossary file %s: %s", {fileName, reason}));
}

// The loosest match level's key: every stricter match is among its slots.
WideString IndexKey(std::u16string_view text) { return FoldedKey(NormalizeText(text)); }

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code points of text, each as its UTF-16 units.
std::size_t NextCharEnd(std::u16string_view text, std::size_t i) {
  // A surrogate without its partner counts as a character of one unit, so a walk over malformed
  // text still advances and ends.
  if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) return i + 2;
  return i + 1;
}

// A letter followed by a surrogate pair is three units but two characters.
int CountChars(std::u16string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); i = NextCharEnd(text, i)) ++n;
  return n;
}

// FindNativeCandidates returns a reference, so its empty answer needs an object that outlives the
// call.
const std::vector<std::uint32_t> kNoSlots;

}  // namespace

// The byte order is itself a single byte, so a reader can learn it before it decodes the wider
// fields. Positions not set here, such as 10 and 20 to 27, stay zero. The offsets must match those
// in DecodeGfmHeader.
std::string EncodeGfmHeader(const TGfmHeader& h) {
  std::string b(gfmHeaderSize, '\0');
  const bool little = h.ByteOrder != gfmBigEndian;
  b[0] = 'G';
  b[1] = 'F';
  b[2] = 'M';
  b[3] = static_cast<char>(h.Version);
  b[4] = static_cast<char>(h.ByteOrder);
  b[5] = static_cast<char>(h.CharSet);
  Put16(b, 6, h.Width, little);
  Put16(b, 8, h.LanguageCount, little);
  Put32(b, 12, h.RowCount, little);
  Put32(b, 16, h.SlotCount, little);
  Put32(b, 28, h.LanguageOffset, little);
  Put32(b, 32, h.RowOffset, little);
  return b;
}

// Takes the first bytes of the file and its full size, and throws unless the tables the header
// describes fit into that size. The signature is tested before the length, so a short file of
// another kind is reported as no glossary rather than as a truncated one.
TGfmHeader DecodeGfmHeader(std::string_view b, std::uint64_t fileSize, const std::string& fileName) {
  if (b.size() < 3 || b.substr(0, 3) != "GFM")
    Invalid(fileName, TranslateText("The stream is not a valid glossary stream"));
  if (b.size() < static_cast<std::size_t>(gfmHeaderSize))
    Invalid(fileName, FormatText("the header ends at byte %d of %d", {static_cast<int>(b.size()), gfmHeaderSize}));
  TGfmHeader h;
  h.Version = static_cast<std::uint8_t>(b[3]);
  h.ByteOrder = static_cast<std::uint8_t>(b[4]);
  h.CharSet = static_cast<std::uint8_t>(b[5]);
  // The one-byte fields are checked first because the byte order decides how the numbers after
  // them are read.
  if (h.Version != 1) Invalid(fileName, FormatText("unknown version %d", {static_cast<int>(h.Version)}));
  if (h.ByteOrder > 1) Invalid(fileName, FormatText("unknown byte order %d", {static_cast<int>(h.ByteOrder)}));
  if (h.CharSet > 1) Invalid(fileName, FormatText("unknown character set %d", {static_cast<int>(h.CharSet)}));
  const bool little = h.ByteOrder == gfmLittleEndian;
  h.Width = Get16(b, 6, little);
  h.LanguageCount = Get16(b, 8, little);
  h.RowCount = Get32(b, 12, little);
  h.SlotCount = Get32(b, 16, little);
  h.LanguageOffset = Get32(b, 28, little);
  h.RowOffset = Get32(b, 32, little);
  if (h.Width == 0) Invalid(fileName, TranslateText("the field width is 0"));
  if (h.LanguageCount == 0) Invalid(fileName, TranslateText("the file has no languages"));
  // SlotCount counts the records present and RowCount those in use. Records from RowCount up are
  // spare, and AppendRow fills them before it lengthens the file.
  if (h.RowCount > h.SlotCount)
    Invalid(fileName, FormatText("%d rows in use but %d row records",
                                 {static_cast<long long>(h.RowCount), static_cast<long long>(h.SlotCount)}));
  // The sum is made in 64 bits, since a 32-bit offset near its limit plus the table size would
  // wrap and pass the test.
  const std::uint64_t languagesEnd =
      std::uint64_t{h.LanguageOffset} + std::uint64_t{h.LanguageCount} * gfmLanguageRecordSize;
  if (h.LanguageOffset < gfmHeaderSize || languagesEnd > fileSize)
    Invalid(fileName, FormatText("the language table (offset %d) lies outside the file of %d bytes",
                                 {static_cast<long long>(h.LanguageOffset), static_cast<long long>(fileSize)}));
  // With a width of 100, Unicode cells and 3 languages a row takes 100 * 2 * 3 = 600 bytes.
  const std::uint64_t rowSize = std::uint64_t{h.Width} * (h.CharSet == gfmUnicode ? 2 : 1) * h.LanguageCount;
  const std::uint64_t rowsEnd = std::uint64_t{h.RowOffset} + rowSize * h.SlotCount;
  if (h.RowOffset < gfmHeaderSize || rowsEnd > fileSize)
    Invalid(fileName, FormatText("the row records (offset %d) lie outside the file of %d bytes",
                                 {static_cast<long long>(h.RowOffset), static_cast<long long>(fileSize)}));
  return h;
}

// The low ten bits are the primary language and the rest the sub-language: 1033 (0x409) splits
// into 9 and 1. With primary language 0 there is nothing to derive a code page from, so the
// system's is used, and such a file depends on the machine that reads it.
int GlossaryCodePageOf(std::uint16_t languageId) {
  if ((languageId & 0x3FF) == 0) return platform::CodePage::SystemAnsiCodePage();
  TVxLanguage language;
  language.PrimaryLanguage = languageId & 0x3FF;
  language.SubLanguage = languageId >> 10;
  language.FillDefaults();
  return language.CodePage;
}

// Returns the cell's bytes without padding, and in Cut the number of characters that did not fit.
// The width counts UTF-16 units in a Unicode file and bytes in a code page file.
TCutText EncodeCell(std::u16string_view text, bool unicode, int codePage, int width) {
  // A cell's text ends at its first zero character.
  if (const auto zero = text.find(u'\0'); zero != std::u16string_view::npos) text = text.substr(0, zero);
  TCutText out;
  if (unicode) {
    std::size_t end = 0;
    while (end < text.size()) {
      const std::size_t next = NextCharEnd(text, end);
      // A surrogate pair is kept or dropped whole. With width 3, two letters, a pair and another
      // letter keep only the two letters, as the pair would end at 4; Cut is then 2.
      if (next > static_cast<std::size_t>(width)) break;
      end = next;
    }
    out.Cut = CountChars(text.substr(end));
    // Units are stored low byte first whatever byte order the header names, and DecodeCell reads
    // them the same way.
    out.Bytes.resize(end * 2);
    for (std::size_t i = 0; i < end; ++i) {
      out.Bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
      out.Bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return out;
  }
  // Here one character is one byte, so the text can be cut by length without a conversion:
  // "glossary" at width 5 becomes "gloss" with Cut 3.
  if (platform::CodePage::IsAscii(text) && platform::CodePage::IsAsciiCompatible(codePage)) {
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(width));
    out.Bytes.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end));
    out.Cut = static_cast<int>(text.size() - end);
    return out;
  }
  std::string all = FromWide(text, codePage);
  // Converting back and comparing reveals characters the code page cannot hold, even in a part
  // that would be cut off. The exception carries no text because the callers catch it and name the
  // cell.
  if (ToWide(all, codePage) != text) throw EVxGlossaryCharset(std::string());
  if (all.size() <= static_cast<std::size_t>(width)) {
    out.Bytes = std::move(all);
    return out;
  }
  // Longer than the cell: whole characters only, so that no double-byte one is split.
  std::size_t i = 0;
  // Converting character by character shows how many bytes each one needs. Three double-byte
  // characters at width 5 keep two, 4 bytes in all, and give Cut 1.
  while (i < text.size()) {
    const std::size_t next = NextCharEnd(text, i);
    const std::string one = FromWide(text.substr(i, next - i), codePage);
    if (out.Bytes.size() + one.size() > static_cast<std::size_t>(width)) break;
    out.Bytes += one;
    i = next;
  }
  out.Cut = CountChars(text.substr(i));
  return out;
}

// The reverse of EncodeCell. A text that fills its cell has no terminating zero, so the end of
// bytes also ends the text.
WideString DecodeCell(std::string_view bytes, bool unicode, int codePage) {
  if (unicode) {
    WideString out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const auto c = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8);
      if (c == 0) break;
      out.push_back(c);
    }
    return out;
  }
  // The cut at the zero comes before the conversion, so that the padding is not converted along
  // with the text.
  const auto zero = bytes.find('\0');
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  if (platform::CodePage::IsAscii(bytes) && platform::CodePage::IsAsciiCompatible(codePage))
    return WideString(bytes.begin(), bytes.end());
  return ToWide(bytes, codePage);
}

// The state of a file under construction. Position is the offset where the next record goes and
// starts behind the header; CodePages runs parallel to the languages added so far, with 0 for each
// in a Unicode file.
struct TVxGlossaryFile::Writer {
  std::unique_ptr<platform::AtomicFile> File;
  TGfmHeader Header;
  std::vector<int> CodePages;
  std::uint64_t Position = gfmHeaderSize;
};

// Defined here rather than in the header because writer_ owns a Writer, whose full type is known
// only in this file.
TVxGlossaryFile::TVxGlossaryFile() = default;

TVxGlossaryFile::~TVxGlossaryFile() {
  Close();
}

// pread may deliver less than asked for, so the loop continues from where it stopped and repeats a
// call broken by a signal. The end of the file counts as an error: the caller gets all of size or
// an exception.
void TVxGlossaryFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
  auto* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw EInOutError(FormatText("Could not read %d bytes at offset %d of the glossary file %s",
                                   {static_cast<long long>(size), static_cast<long long>(offset), fileName_}));
    done += static_cast<std::size_t>(n);
  }
}

// Writes directly into the open file, so a failure part of the way can leave some of the bytes
// changed. If Open got only read access, this is where an edit fails.
void TVxGlossaryFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, p + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw EInOutError(FormatText("Could not write the glossary file %s: %s", {fileName_, std::strerror(errno)}));
    done += static_cast<std::size_t>(n);
  }
}

// Loads in dependent steps: header, language records, then the native cells, which need the code
// page of language 0. Width matters only when the file has to be created; an existing file keeps
// its own.
void TVxGlossaryFile::Open(const std::string& fileName, int width, bool createMissing) {
  Close();
  if (!platform::FileExists(fileName)) {
    if (!createMissing) throw EInOutError(FormatText("Cannot open file %s", {fileName}));
    CreateDefault(fileName, width);
  }
  int fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
  // A file that may not be written can still be opened for lookups.
  if (fd < 0) fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError(FormatText("Cannot open file %s", {fileName}));
  fd_ = fd;
  fileName_ = fileName;
  try {
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    // The buffer never exceeds the real file size, so a short file reaches DecodeGfmHeader and
    // gets its message instead of a read error. A failed seek gives -1, which becomes an empty
    // head and is rejected there too.
    std::string head(static_cast<std::size_t>(std::min<off_t>(std::max<off_t>(size, 0), gfmHeaderSize)), '\0');
    ReadAt(0, head.data(), head.size());
    header_ = DecodeGfmHeader(head, static_cast<std::uint64_t>(size), fileName_);
    const bool little = header_.ByteOrder == gfmLittleEndian;
    std::string records(std::size_t{header_.LanguageCount} * gfmLanguageRecordSize, '\0');
    ReadAt(header_.LanguageOffset, records.data(), records.size());
    for (int i = 0; i < header_.LanguageCount; ++i) {
      TGfmLanguage l;
      l.Id = Get16(records, static_cast<std::size_t>(i) * gfmLanguageRecordSize, little);
      l.Codes = records.substr(static_cast<std::size_t>(i) * gfmLanguageRecordSize + 2, 4);
      languages_.push_back(l);
      codePages_.push_back(Unicode() ? 0 : GlossaryCodePageOf(l.Id));
    }
    // The native cells, read a block of slots at a time.
    natives_.assign(header_.RowCount, WideString());
    const std::uint64_t cell = CellSize();
    const std::uint64_t rowSize = cell * header_.LanguageCount;
    // Blocks hold about 4 MiB: rows of 600 bytes are read 6990 at a time. A row larger than that
    // still makes a block of one.
    const std::uint64_t perBlock = std::max<std::uint64_t>(1, (std::uint64_t{4} << 20) / rowSize);
    std::string block;
    for (std::uint64_t first = 0; first < header_.RowCount; first += perBlock) {
      const std::uint64_t count = std::min<std::uint64_t>(perBlock, header_.RowCount - first);
      // For a single row only its native cell is read, which spares loading the other languages of
      // a very wide row.
      if (count == 1) {
        block.resize(cell);
        ReadAt(header_.RowOffset + first * rowSize, block.data(), cell);
      } else {
        block.resize(count * rowSize);
        ReadAt(header_.RowOffset + first * rowSize, block.data(), block.size());
      }
      for (std::uint64_t i = 0; i < count; ++i) {
        const std::string_view bytes(block.data() + (count == 1 ? 0 : i * rowSize), cell);
        IndexNative(static_cast<std::uint32_t>(first + i), DecodeCell(bytes, Unicode(), codePages_[0]));
      }
    }
  } catch (...) {
    // Close also empties what was loaded so far, so after an exception the object is plainly
    // closed, not half open.
    Close();
    throw;
  }
}

// Works on an object that was never opened as well. It leaves writer_ alone, so a file being
// written survives a Close or another Open.
void TVxGlossaryFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  header_ = TGfmHeader();
  languages_.clear();
  codePages_.clear();
  UnindexAll();
}

void TVxGlossaryFile::UnindexAll() {
  natives_.clear();
  folded_.clear();
  firstFree_ = 0;
}

// Replaces the native text of a slot in natives_ and folded_ together. The old text's key is
// removed first, because it can only be worked out while that text is still stored. Empty natives
// are never put into folded_.
void TVxGlossaryFile::IndexNative(std::uint32_t slot, WideString native) {
  // AppendRow passes a slot one past the end when it adds a row.
  if (slot >= natives_.size()) natives_.resize(slot + 1);
  WideString& old = natives_[slot];
  if (!old.empty()) {
    auto it = folded_.find(IndexKey(old));
    if (it != folded_.end()) {
      std::erase(it->second, slot);
      if (it->second.empty()) folded_.erase(it);
    }
  }
  old = std::move(native);
  if (old.empty()) {
    // firstFree_ is a lower bound: no slot in use below it is empty. Emptying slot 3 while it
    // stands at 7 moves it back to 3; filling a slot does not raise it, as AppendRow walks it
    // forward when needed.
    firstFree_ = std::min(firstFree_, slot);
    return;
  }
  auto& slots = folded_[IndexKey(old)];
  // The slots of a key stay in ascending order, so that a search meets the earliest row first.
  slots.insert(std::lower_bound(slots.begin(), slots.end(), slot), slot);
}

std::uint64_t TVxGlossaryFile::CellSize() const {
  return std::uint64_t{header_.Width} * (Unicode() ? 2 : 1);
}

// Rows follow each other and hold their cells in language order. With RowOffset 64, cells of 200
// bytes and 3 languages, language 2 of slot 5 starts at 64 + 200 * (2 + 5 * 3) = 3464.
std::uint64_t TVxGlossaryFile::CellOffset(int language, std::uint32_t slot) const {
  return header_.RowOffset + CellSize() * (static_cast<std::uint64_t>(language) +
                                           std::uint64_t{slot} * header_.LanguageCount);
}

void TVxGlossaryFile::CheckCell(int language, std::uint32_t slot) const {
  if (!IsOpen()) throw EVxGlossaryFileError(TranslateText("The glossary file is not open"));
  // The limit is SlotCount, not RowCount, so spare records can be addressed as well.
  if (language < 0 || language >= header_.LanguageCount || slot >= header_.SlotCount)
    throw ERangeError(FormatText("No cell %d of row %d in the glossary file %s",
                                 {language, static_cast<long long>(slot), fileName_}));
}

const TGfmLanguage& TVxGlossaryFile::ReadLanguage(int index) const {
  if (index < 0 || index >= static_cast<int>(languages_.size()))
    throw ERangeError(FormatText("No language %d in the glossary file %s", {index, fileName_}));
  return languages_[static_cast<std::size_t>(index)];
}

int TVxGlossaryFile::CodePageOf(int language) const {
  // Called only for its range check, which throws before the vector is indexed.
  ReadLanguage(language);
  return codePages_[static_cast<std::size_t>(language)];
}

WideString TVxGlossaryFile::ReadCell(int language, std::uint32_t slot) const {
  CheckCell(language, slot);
  // Native texts of rows in use come from memory; those of spare records are not held there and
  // are read from the file.
  if (language == 0 && slot < natives_.size()) return natives_[slot];
  std::string bytes(CellSize(), '\0');
  ReadAt(CellOffset(language, slot), bytes.data(), bytes.size());
  return DecodeCell(bytes, Unicode(), codePages_[static_cast<std::size_t>(language)]);
}

// Fetches the whole row with one read and splits it into cells, where calling ReadCell for each
// language would read once per cell.
std::vector<WideString> TVxGlossaryFile::ReadRow(std::uint32_t slot) const {
  CheckCell(0, slot);
  std::string bytes(CellSize() * header_.LanguageCount, '\0');
  ReadAt(CellOffset(0, slot), bytes.data(), bytes.size());
  std::vector<WideString> out;
  for (int a = 0; a < header_.LanguageCount; ++a)
    out.push_back(DecodeCell(std::string_view(bytes).substr(CellSize() * static_cast<std::size_t>(a), CellSize()),
                             Unicode(), codePages_[static_cast<std::size_t>(a)]));
  return out;
}

// Returns how many characters were cut off, 0 when the text fitted. The text is encoded before
// anything is written, so one the code page cannot hold leaves the file as it was.
int TVxGlossaryFile::WriteCell(int language, std::uint32_t slot, std::u16string_view text) {
  CheckCell(language, slot);
  TCutText cut;
  try {
    cut = EncodeCell(text, Unicode(), codePages_[static_cast<std::size_t>(language)], header_.Width);
  } catch (const EVxGlossaryCharset&) {
    throw EVxGlossaryCharset(FormatText("Code page %d of language %d cannot hold the text \"%s\"",
                                        {codePages_[static_cast<std::size_t>(language)],
                                         static_cast<int>(languages_[static_cast<std::size_t>(language)].Id),
                                         platform::CodePage::WideToUtf8(text)}));
  }
  // The cell is filled up with zeros so that no tail of a longer earlier text remains behind the
  // new one.
  cut.Bytes.resize(CellSize(), '\0');
  WriteAt(CellOffset(language, slot), cut.Bytes.data(), cut.Bytes.size());
  // The index takes the text decoded from the stored bytes, which may be shorter than the one
  // passed in. It is updated after the write, so a failed write does not change it. Spare records
  // stay out of the index.
  if (language == 0 && slot < header_.RowCount)
    IndexNative(slot, DecodeCell(cut.Bytes, Unicode(), codePages_[0]));
  return cut.Cut;
}

// Looks for an exact match and returns the lowest slot that has it, or -1. An empty text finds
// nothing, because an empty native marks a free row.
std::int64_t TVxGlossaryFile::FindNative(std::u16string_view text) const {
  if (text.empty()) return -1;
  for (std::uint32_t slot : FindNativeCandidates(text))
    if (natives_[slot] == text) return slot;
  return -1;
}

// Gives the slots whose natives agree with text at the loosest level; a caller that needs a
// stricter match compares them itself. The reference must not be kept across a change of the index
// or a Close.
const std::vector<std::uint32_t>& TVxGlossaryFile::FindNativeCandidates(std::u16string_view text) const {
  const auto it = folded_.find(IndexKey(text));
  return it == folded_.end() ? kNoSlots : it->second;
}

void TVxGlossaryFile::WriteHeader() {
  const std::string bytes = EncodeGfmHeader(header_);
  WriteAt(0, bytes.data(), bytes.size());
}

// Adds a row with a native text and empty translations and returns its slot. Encoding comes first,
// so a text that cannot be stored changes nothing. A native too long for its cell is shortened
// without notice to the caller.
std::uint32_t TVxGlossaryFile::AppendRow(std::u16string_view native) {
  if (!IsOpen()) throw EVxGlossaryFileError(TranslateText("The glossary file is not open"));
  const TCutText cut = [&] {
    try {
      return EncodeCell(native, Unicode(), codePages_[0], header_.Width);
    } catch (const EVxGlossaryCharset&) {
      throw EVxGlossaryCharset(FormatText("Code page %d of the native column cannot hold the text \"%s\"",
                                          {codePages_[0], platform::CodePage::WideToUtf8(native)}));
    }
  }();
  // This also stops a text that begins with a zero character or whose first character is wider
  // than the cell. Stored, it would look like a free row.
  if (cut.Bytes.empty()) throw EVxGlossaryFileError(TranslateText("An empty native text cannot be added to the glossary"));
  // An unused slot among the rows in use, else the next record, else a new one at the end.
  std::uint32_t slot = header_.RowCount;
  while (firstFree_ < header_.RowCount && !natives_[firstFree_].empty()) ++firstFree_;
  if (firstFree_ < header_.RowCount) slot = firstFree_;
  // The full row is written, not just the native cell, so translations left in a reused slot are
  // wiped.
  std::string row(CellSize() * header_.LanguageCount, '\0');
  std::copy(cut.Bytes.begin(), cut.Bytes.end(), row.begin());
  WriteAt(CellOffset(0, slot), row.data(), row.size());
  // The new counts are built in a copy, and header_ takes them only after both writes succeeded.
  // The row goes out before the header, so the header on disk does not count a row that is not
  // there yet.
  TGfmHeader next = header_;
  if (slot == header_.RowCount) {
    ++next.RowCount;
    // With 5 rows in use and 8 records, the new row takes slot 5 and only RowCount rises, to 6.
    // With 5 and 5 the file grows and both become 6.
    if (slot == header_.SlotCount) ++next.SlotCount;
  }
  const std::string bytes = EncodeGfmHeader(next);
  WriteAt(0, bytes.data(), bytes.size());
  header_ = next;
  IndexNative(slot, DecodeCell(cut.Bytes, Unicode(), codePages_[0]));
  return slot;
}

bool TVxGlossaryFile::Writing() const {
  return writer_ != nullptr;
}

// Starts a new file for target and drops one still being written, though not when the width is
// refused. writer_ is set last, so if creating the file fails no writing is under way.
void TVxGlossaryFile::BeginWrite(const std::string& target, std::uint8_t byteOrder, std::uint8_t charSet, int width) {
  if (width < 1 || width > gfmMaxWidth)
    throw EVxInvalidParameter(FormatText("The field width %d is not between 1 and %d", {width, gfmMaxWidth}));
  Discard();
  auto w = std::make_unique<Writer>();
  w->Header.ByteOrder = byteOrder == gfmBigEndian ? gfmBigEndian : gfmLittleEndian;
  w->Header.CharSet = charSet == gfmUnicode ? gfmUnicode : gfmCodePage;
  w->Header.Width = static_cast<std::uint16_t>(width);
  w->File = std::make_unique<platform::AtomicFile>(target);
  // This header only reserves the space; its counts and offsets are still unset and Commit writes
  // it again.
  w->File->Write(EncodeGfmHeader(w->Header));
  writer_ = std::move(w);
}

void TVxGlossaryFile::AddLanguage(std::uint16_t id, std::string_view codes) {
  if (!writer_) throw EVxGlossaryFileError(TranslateText("No glossary file is being written"));
  // Rows start right behind the language table and their size depends on the number of languages,
  // so the table is fixed once a row exists. The count itself is a 16-bit field.
  if (writer_->Header.SlotCount > 0 || writer_->Header.LanguageCount == 0xFFFF)
    throw EVxGlossaryFileError(TranslateText("Languages go before the rows of a glossary file"));
  std::string record(gfmLanguageRecordSize, ' ');
  const bool little = writer_->Header.ByteOrder == gfmLittleEndian;
  Put16(record, 0, id, little);
  // Codes are cut or padded to four characters, and a zero becomes a space: "en" is stored as "en"
  // and two spaces.
  for (std::size_t i = 0; i < 4 && i < codes.size(); ++i) record[2 + i] = codes[i] ? codes[i] : ' ';
  if (writer_->Header.LanguageCount == 0) writer_->Header.LanguageOffset = static_cast<std::uint32_t>(writer_->Position);
  writer_->File->Write(record);
  writer_->Position += gfmLanguageRecordSize;
  ++writer_->Header.LanguageCount;
  // Moves along with each language, so it ends up just past the last record, where the first row
  // will go.
  writer_->Header.RowOffset = static_cast<std::uint32_t>(writer_->Position);
  writer_->CodePages.push_back(writer_->Header.CharSet == gfmUnicode ? 0 : GlossaryCodePageOf(id));
}

// Texts are matched to languages by position: missing ones leave empty cells and surplus ones are
// ignored. Returns the characters cut over the whole row.
int TVxGlossaryFile::AddRow(const std::vector<WideString>& texts) {
  if (!writer_) throw EVxGlossaryFileError(TranslateText("No glossary file is being written"));
  Writer& w = *writer_;
  if (w.Header.LanguageCount == 0) throw EVxGlossaryFileError(TranslateText("The glossary file has no languages"));
  const std::size_t cell = std::size_t{w.Header.Width} * (w.Header.CharSet == gfmUnicode ? 2 : 1);
  const std::uint64_t rowSize = std::uint64_t{cell} * w.Header.LanguageCount;
  // Offsets in the header are 32-bit numbers, so the file has to stay within their range.
  if (w.Position + rowSize > 0xFFFFFFFFull || w.Header.SlotCount == 0xFFFFFFFFu)
    throw EVxGlossaryFileError(TranslateText("The glossary file would grow past 4 GB"));
  std::string row(rowSize, '\0');
  int cutTotal = 0;
  for (std::size_t a = 0; a < w.Header.LanguageCount && a < texts.size(); ++a) {
    TCutText cut;
    try {
      cut = EncodeCell(texts[a], w.Header.CharSet == gfmUnicode, w.CodePages[a], w.Header.Width);
    } catch (const EVxGlossaryCharset&) {
      // Rows are counted from 1 in the message and languages from 0: with 4 rows written, the
      // failing one is row 5.
      throw EVxGlossaryCharset(FormatText("Row %d, language %d: code page %d cannot hold the text \"%s\"",
                                          {static_cast<long long>(w.Header.SlotCount) + 1, static_cast<int>(a),
                                           w.CodePages[a], platform::CodePage::WideToUtf8(texts[a])}));
    }
    std::copy(cut.Bytes.begin(), cut.Bytes.end(), row.begin() + static_cast<std::ptrdiff_t>(a * cell));
    cutTotal += cut.Cut;
  }
  // Written only once all cells are encoded, so a row that fails leaves the file and the counts as
  // they were, and the caller can go on with the next one.
  w.File->Write(row);
  w.Position += rowSize;
  ++w.Header.RowCount;
  ++w.Header.SlotCount;
  return cutTotal;
}

void TVxGlossaryFile::Commit() {
  if (!writer_) throw EVxGlossaryFileError(TranslateText("No glossary file is being written"));
  // Taking the writer out of the member ends the writing whatever happens next; after a failed
  // Commit the file has to be begun anew.
  std::unique_ptr<Writer> w = std::move(writer_);
  if (w->Header.LanguageCount == 0) throw EVxGlossaryFileError(TranslateText("The glossary file has no languages"));
  if (w->Header.SlotCount == 0) w->Header.RowOffset = static_cast<std::uint32_t>(w->Position);
  const std::string header = EncodeGfmHeader(w->Header);
  try {
    // The counts and offsets are known only now, so the reserved header is overwritten before the
    // file is put in place.
    w->File->WriteAt(0, header.data(), header.size());
    w->File->Commit();
  } catch (const EVxError& e) {
    throw EVxGlossaryFileError(TranslateText("Could not post the glossary file") + ": " + e.what());
  }
}

void TVxGlossaryFile::Discard() {
  writer_.reset();  // the temporary file goes with its writer
}

// Builds the file with a separate object, so a writing under way in the caller's is not disturbed.
// The first language, id 0, is the native column and uses the system code page; the second is 9.
// Commit has to finish before Open can open the file by its name.
void TVxGlossaryFile::CreateDefault(const std::string& fileName, int width) {
  TVxGlossaryFile file;
  file.BeginWrite(fileName, gfmLittleEndian, gfmCodePage, width);
  file.AddLanguage(0, "    ");
  file.AddLanguage(9, "en  ");
  file.Commit();
}

}  // namespace pd
