/*
 * Reads GFD dictionary files: a fixed header that points to sections of languages, translation
 * rows, locales and an info block. Open or Attach reads the header; a Seek method then checks a
 * section and moves to it, and the Read methods take its records one after another. All of them
 * share one position, pos_, served from a buffered window, so passes over different sections
 * cannot be interleaved freely. Consume checks reads against the end of the file and of the
 * current record. Strings are stored as 8-bit text or UTF-16, as the header says, and are
 * converted while being read. Guard adds the file name and the record to errors.
 */
#include "storage/GFDFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/CodePage.h"

namespace pd {
namespace CP = platform::CodePage;
namespace {

// Gives the system code page its real number, so that two code pages can be compared as numbers.
int Resolve(int codePage) { return codePage == platform::CP_ACP ? CP::SystemAnsiCodePage() : codePage; }

// A code page the file names but this system cannot convert: its strings are read in the
// system code page rather than refusing the whole file.
int Usable(int codePage) {
  codePage = Resolve(codePage);
  return CP::IsAvailable(codePage) ? codePage : CP::SystemAnsiCodePage();
}

// The bytes 34 12 give 0x1234 in a little-endian file and 0x3412 in a big-endian one, whatever the
// host's own order.
std::uint16_t Get16(const std::uint8_t* p, bool little) {
  return little ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t Get32(const std::uint8_t* p, bool little) {
  if (little)
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

}  // namespace

// Kind 1 has both contexts and gives 3, kind 2 has just the second and gives 2, kind 3 has just
// the first and gives 1. A kind out of range counts as no context.
int ContextModeOfKind(int contextKind) {
  static constexpr int kModes[4] = {0, 3, 2, 1};
  return contextKind >= 0 && contextKind < 4 ? kModes[contextKind] : 0;
}

// The same table serves both directions, because it swaps 1 with 3 and keeps 0 and 2. The mask
// drops higher bits, so a mode of 6 is taken as 2.
int ContextKindOfMode(int contextMode) {
  static constexpr int kKinds[4] = {0, 3, 2, 1};
  return kKinds[contextMode & 3];
}

TVxGFDFile::TVxGFDFile() = default;
TVxGFDFile::~TVxGFDFile() = default;

void TVxGFDFile::Fail(const std::string& message) const {
  throw EVxGFDError(name_ + ": " + message + PlaceText());
}

void TVxGFDFile::FailFormat(const std::string& message) const { throw EVxUnknownFormat(name_ + ": " + message); }

// Record numbers count from 0, so the first language is "language record 0".
std::string TVxGFDFile::PlaceText() const {
  const std::string n = std::to_string(placeIndex_);
  switch (place_) {
    case TPlace::Language: return " (language record " + n + ")";
    case TPlace::Row: return " (translation record " + n + ")";
    case TPlace::Locale: return " (locale record " + n + ")";
    case TPlace::Info: return " (info block)";
    default: return " (header)";
  }
}

// Errors of the stream and of conversions get the file name and the place; ours have them.
template <class F>
auto TVxGFDFile::Guard(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const EVxGFDError&) {
    throw;
  } catch (const EVxUnknownFormat&) {
    throw;
  } catch (const EVxError& e) {
    // Fail throws, so no path leaves here without a result.
    Fail(e.what());
  }
}

// The old file is closed first, so a failed open leaves the object closed, not on its former file.
// The name is kept for messages.
void TVxGFDFile::Open(const std::string& fileName) {
  Close();
  name_ = fileName;
  owned_ = std::make_unique<platform::FileStream>(fileName);
  stream_ = owned_.get();
  try {
    Guard([&] {
      ReadHeader();
      // The native texts of the rows are in the first language's code page. Attach does not read
      // it; there LanguageCodePages supplies it before the first row.
      if (header_.LanguageCount > 0) nativeCodePage_ = ReadLanguage(0).CodePage;
    });
  } catch (...) {
    Close();
    throw;
  }
}

// With owned set, the stream belongs to this object from here on and is freed even when the header
// is refused, so the caller must not free it after an exception. Otherwise the caller has to keep
// it alive until Close.
void TVxGFDFile::Attach(platform::Stream* stream, bool owned, std::string name) {
  Close();
  name_ = std::move(name);
  stream_ = stream;
  if (owned) owned_.reset(stream);
  try {
    Guard([&] { ReadHeader(); });
  } catch (...) {
    Close();
    throw;
  }
}

void TVxGFDFile::Attach(std::unique_ptr<platform::Stream> stream, std::string name) {
  Attach(stream.release(), true, std::move(name));
}

// Returns every field to its state before opening. The code page cache has to go too, or the next
// file's rows would be converted with this file's code pages. An empty window also makes the next
// file start with a small read.
void TVxGFDFile::Close() {
  stream_ = nullptr;
  owned_.reset();
  header_ = {};
  nativeCodePage_ = 0;
  codePages_.clear();
  codePagesRead_ = false;
  // -1 means that no record limit applies, which differs from 0, a record used up.
  recordLeft_ = -1;
  rowsRead_ = 0;
  pos_ = size_ = 0;
  window_.clear();
  window_.shrink_to_fit();
  windowStart_ = 0;
  windowSize_ = 0;
  SetPlace(TPlace::Header, 0);
}

// Reads straight from the stream, not through the window, and stores the result in header_ only at
// the end, so a refused header leaves no counts behind.
void TVxGFDFile::ReadHeader() {
  SetPlace(TPlace::Header, 0);
  size_ = stream_->Size();
  stream_->Seek(0);
  pos_ = 0;
  std::uint8_t b[kGfdHeaderSize] = {};
  const std::size_t got = stream_->Read(b, sizeof b);
  pos_ = got;
  // The signature is tested before the length, so a short file of another kind is reported as an
  // unknown format, while one that starts with "GFD" and then breaks off is reported as damaged.
  if (got < 3 || std::memcmp(b, "GFD", 3) != 0) FailFormat("The stream is not a valid GFD stream");
  if (got < sizeof b) Fail("Stream read error: the file ends inside its header");
  TGfdHeader h;
  h.Version = b[3];
  if (h.Version == 0) Fail("Unknown GFD version 0");
  // Any value but 0 means little-endian. This has to be known before the counts and offsets below
  // are decoded.
  h.ByteOrder = b[4] == 0 ? 0 : 1;
  const bool little = h.ByteOrder != 0;
  // Version 1 kept the character set at offset 7 and had no info block.
  const std::uint8_t charset = h.Version == 1 ? b[7] : b[5];
  h.CharacterSet = charset == 0 ? 0 : 1;
  h.ContextKind = b[6];
  // The kind later serves as an index into tables of four, so larger values stop here.
  if (h.ContextKind > 3) Fail("Unknown context kind " + std::to_string(h.ContextKind));
  // Each section takes six bytes, a 16-bit count and then a 32-bit offset: languages at 12, rows
  // at 18, locales at 24.
  h.LanguageCount = Get16(b + 12, little);
  h.LanguageOffset = Get32(b + 14, little);
  h.RowCount = Get16(b + 18, little);
  h.RowOffset = Get32(b + 20, little);
  h.LocaleCount = Get16(b + 24, little);
  h.LocaleOffset = Get32(b + 26, little);
  if (h.Version > 1) {
    h.InfoSize = Get16(b + 30, little);
    h.InfoOffset = Get32(b + 32, little);
  }
  header_ = h;
}

// The stream itself is sought when the window is next filled.
void TVxGFDFile::SeekTo(std::uint64_t position) {
  // The end itself is allowed, as the place after the last record; a read of one byte there fails
  // in Consume.
  if (position > size_) Fail("Seek past the end of the file (offset " + std::to_string(position) + ")");
  pos_ = position;
}

// A section must fit in the file with records of at least their smallest size, so that
// no count can make us loop or allocate beyond what the file holds.
void TVxGFDFile::CheckSection(std::uint32_t offset, std::uint32_t count, std::uint64_t minRecord,
                              const char* what) const {
  // The first test keeps the subtraction from wrapping, and the product is taken in 64 bits so
  // that it cannot overflow. In a file of 1000 bytes with offset 900, 20 records of at least 6
  // bytes need 120 and are refused, while 16 need 96 and pass.
  if (offset > size_ || static_cast<std::uint64_t>(count) * minRecord > size_ - offset)
    Fail(std::string("The ") + what + " section (" + std::to_string(count) + " records at offset " +
         std::to_string(offset) + ") does not fit in the file of " + std::to_string(size_) + " bytes");
}

// Has to follow the fields ReadLanguage reads, each string counted as its length word alone.
// Version 1 gives 16 bytes; version 3 gives 26 with 8-bit text and 30 with UTF-16. Too high a
// value would refuse good files.
std::uint64_t TVxGFDFile::MinLanguageRecord() const {
  const std::uint64_t u = UnitSize();
  // primary, sub, sub-languages, code page, flags, three names, font size
  std::uint64_t n = 2 + 2 + 2 + 2 + 1 + 3 * 2 + 1;
  if (Version() >= 2) n += 4 * u + 2;  // two fixed codes, countries
  if (Version() >= 3) n += 2 + 2;      // record size, character set
  return n;
}

// Has to stay in step with ReadLocale in the same way. Version 1 with 8-bit text gives 120 bytes,
// version 3 with UTF-16 gives 136.
std::uint64_t TVxGFDFile::MinLocaleRecord() const {
  const std::uint64_t u = UnitSize();
  // primary, sub, code page, flag; six names; measure; currency symbol; three formats; three
  // separators; two date formats; time separator; two designators; seven bytes; 38 names
  std::uint64_t n = 2 + 2 + 2 + 1 + 6 * 2 + 1 + 2 + 3 + 3 * u + 2 * 2 + u + 2 * 2 + 7 + 38 * 2;
  if (Version() >= 2) n += 4 * u;
  if (Version() >= 3) n += 2 + 2;
  return n;
}

// Indexed by context kind, not by mode: kind 1 stores two strings, kinds 2 and 3 one each.
int TVxGFDFile::ContextStringCount() const {
  static constexpr int kCounts[4] = {0, 2, 1, 1};
  return kCounts[header_.ContextKind & 3];
}

// Two bytes for the length word of each string. Three languages with both contexts give 2 * (3 +
// 2) = 10. A row has a native string even when the file lists no languages, hence the minimum of
// 1.
std::uint64_t TVxGFDFile::MinRow() const {
  return 2ull * (static_cast<std::uint64_t>(std::max(LanguageCount(), 1)) + ContextStringCount());
}

void TVxGFDFile::SeekLanguages() {
  if (!stream_) throw EVxGFDError("No GFD stream attached");
  Guard([&] {
    SetPlace(TPlace::Language, 0);
    if (header_.LanguageCount == 0) return;
    if (header_.LanguageOffset == 0) Fail("Invalid language offset");
    CheckSection(header_.LanguageOffset, header_.LanguageCount, MinLanguageRecord(), "language");
    SeekTo(header_.LanguageOffset);
  });
}

// Starts a pass over the rows and has to come before the first ReadRow. The row count is reset
// even when there are no rows, so ReadRow then reports that there are no more.
void TVxGFDFile::SeekRows() {
  if (!stream_) throw EVxGFDError("No GFD stream attached");
  Guard([&] {
    SetPlace(TPlace::Row, 0);
    rowsRead_ = 0;
    if (header_.RowCount == 0) return;
    if (header_.RowOffset == 0) Fail("Invalid translation offset");
    CheckSection(header_.RowOffset, header_.RowCount, MinRow(), "translation");
    SeekTo(header_.RowOffset);
  });
}

void TVxGFDFile::SeekLocales() {
  if (!stream_) throw EVxGFDError("No GFD stream attached");
  Guard([&] {
    SetPlace(TPlace::Locale, 0);
    // Unlike the other two sections, asking for locales in a file without them is an error;
    // ReadLocales tests the count first to avoid it.
    if (header_.LocaleCount == 0) Fail("No custom locales");
    if (header_.LocaleOffset == 0) Fail("Invalid locale offset");
    CheckSection(header_.LocaleOffset, header_.LocaleCount, MinLocaleRecord(), "locale");
    SeekTo(header_.LocaleOffset);
  });
}

// Checks and charges the bytes but does not move pos_; the callers do that. As pos_ stays within
// the file, the subtraction cannot wrap.
void TVxGFDFile::Consume(std::uint64_t bytes) {
  if (bytes > size_ - pos_) Fail("Stream read error: the file ends early");
  if (recordLeft_ >= 0) {
    if (static_cast<std::uint64_t>(recordLeft_) < bytes) Fail("The record is shorter than its fields");
    recordLeft_ -= static_cast<std::int64_t>(bytes);
  }
}

namespace {
// The window starts small, so that opening a file for its header and languages reads little,
// and doubles with each refill.
constexpr std::size_t kFirstWindow = 16 * 1024;
// Limits reading ahead, not a single request: a longer string still gets a window of its own size.
constexpr std::size_t kWindowSize = 256 * 1024;
}  // namespace

// The pointer goes into the window and holds until the next refill, so callers copy or convert the
// bytes before reading on. With a window of 50 bytes from 100, a request for 20 at 140 would end
// at 160, past 150, and refills from 140.
inline const std::uint8_t* TVxGFDFile::Take(std::size_t bytes) {
  Consume(bytes);
  if (pos_ < windowStart_ || pos_ + bytes > windowStart_ + windowSize_) Fill(bytes);
  const std::uint8_t* p = window_.data() + (pos_ - windowStart_);
  pos_ += bytes;
  return p;
}

// Consume has made sure that the file holds the bytes asked for.
void TVxGFDFile::Fill(std::size_t bytes) {
  const std::size_t window = window_.empty() ? kFirstWindow : std::min(2 * window_.size(), kWindowSize);
  // Reads ahead up to the window size or the end of the file, but at least what was asked for.
  const std::size_t want =
      std::max<std::size_t>(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(window, size_ - pos_)));
  if (window_.size() < want) window_.resize(want);
  // The window counts as empty while it is overwritten, so a read that throws cannot leave old
  // bytes passing for new ones.
  windowSize_ = 0;
  windowStart_ = pos_;
  stream_->Seek(pos_);
  std::size_t got = 0;
  // A stream may return less than was asked for, so reading goes on until it returns nothing.
  while (got < want) {
    const std::size_t n = stream_->Read(window_.data() + got, want - got);
    if (n == 0) break;
    got += n;
  }
  windowSize_ = got;
  // Falling short of the read-ahead is accepted; only the bytes asked for have to be there.
  if (got < bytes) throw EInOutError("Stream read error");
}

void TVxGFDFile::ReadRaw(void* buffer, std::size_t bytes) {
  if (bytes) std::memcpy(buffer, Take(bytes), bytes);
}

std::uint8_t TVxGFDFile::ReadByte() { return *Take(1); }

std::uint16_t TVxGFDFile::ReadWord() { return Get16(Take(2), header_.ByteOrder != 0); }

std::uint32_t TVxGFDFile::ReadDWord() { return Get32(Take(4), header_.ByteOrder != 0); }

// The length counts characters in the file's own unit, so a length of 5 takes 5 bytes in an 8-bit
// file and 10 in a UTF-16 one.
std::uint16_t TVxGFDFile::ReadLength() { return ReadWord(); }

// Only the string of the file's character set is filled.
void TVxGFDFile::ReadUnits(AnsiString* ansi, WideString* wide, std::size_t count) {
  const std::size_t bytes = count * static_cast<std::size_t>(UnitSize());
  const std::uint8_t* p = Take(bytes);  // checked against the file before anything is allocated
  if (AnsiStrings()) {
    ansi->assign(reinterpret_cast<const char*>(p), count);
    return;
  }
  wide->resize(count);
  if (bytes) std::memcpy(wide->data(), p, bytes);
  const bool hostLittle = std::endian::native == std::endian::little;
  // UTF-16 units were copied as they lay in the file, so they are swapped when its byte order
  // differs from the host's: 0x3412 becomes 0x1234.
  if (hostLittle != (header_.ByteOrder != 0))
    for (auto& c : *wide) c = static_cast<char16_t>((c >> 8) | (c << 8));
}

// Moves the position without touching the window, so a long skipped text need not be read. The
// limits of file and record still apply.
void TVxGFDFile::SkipString() {
  const std::uint64_t bytes = static_cast<std::uint64_t>(ReadLength()) * UnitSize();
  Consume(bytes);
  pos_ += bytes;
}

// 8-bit text comes out byte for byte, in whatever code page it was stored; codePage matters only
// for UTF-16 files, as the target of the conversion.
void TVxGFDFile::ReadAnsi(AnsiString& out, int codePage) {
  const std::size_t n = ReadLength();
  if (AnsiStrings()) {
    ReadUnits(&out, nullptr, n);
    return;
  }
  WideString w;
  ReadUnits(nullptr, &w, n);
  out = CP::FromWide(w, Usable(codePage));
}

AnsiString TVxGFDFile::ReadAnsi(int codePage) {
  AnsiString out;
  ReadAnsi(out, codePage);
  return out;
}

// The reverse of ReadAnsi: here codePage is the source and matters only for 8-bit files.
void TVxGFDFile::ReadWide(WideString& out, int codePage) {
  const std::size_t n = ReadLength();
  if (!AnsiStrings()) {
    ReadUnits(nullptr, &out, n);
    return;
  }
  const char* p = reinterpret_cast<const char*>(Take(n));
  CP::ToWide(std::string_view(p, n), Usable(codePage), out);
}

std::string TVxGFDFile::ReadUtf8(int codePage) {
  const std::size_t n = ReadLength();
  if (AnsiStrings()) {
    const char* p = reinterpret_cast<const char*>(Take(n));
    return CP::ToUtf8(std::string_view(p, n), Usable(codePage));
  }
  WideString w;
  ReadUnits(nullptr, &w, n);
  return CP::WideToUtf8(w);
}

// A string in the run time's code page; 8-bit text already in it stays as it is.
void TVxGFDFile::ReadIn(std::string& out, int sourceCodePage, int targetCodePage) {
  const std::size_t n = ReadLength();
  if (AnsiStrings()) {
    const std::string_view a(reinterpret_cast<const char*>(Take(n)), n);
    if (n == 0) {
      out.clear();
      return;
    }
    // Both sides are resolved before they are compared, so a target given as the system code page
    // matches a source that names the same page by number, and the text is copied without
    // conversion.
    const int target = Resolve(targetCodePage);
    const int source = Usable(sourceCodePage);
    if (source == target)
      out.assign(a);
    else if (target == platform::CP_UTF8)
      out = CP::ToUtf8(a, source);
    else
      out = CP::FromWide(CP::ToWide(a, source), target);
    return;
  }
  WideString w;
  ReadUnits(nullptr, &w, n);
  if (n == 0) {
    out.clear();
    return;
  }
  const int target = Resolve(targetCodePage);
  out = target == platform::CP_UTF8 ? CP::WideToUtf8(w) : CP::FromWide(w, target);
}

// Exactly two characters; padding zeros stay.
std::string TVxGFDFile::ReadFixedCode() {
  AnsiString a;
  WideString w;
  ReadUnits(&a, &w, 2);
  return AnsiStrings() ? CP::ToUtf8(a, Usable(platform::CP_ACP)) : CP::WideToUtf8(w);
}

// One character; character 0 stands for none.
std::string TVxGFDFile::ReadCharacter(int codePage) {
  AnsiString a;
  WideString w;
  ReadUnits(&a, &w, 1);
  if (AnsiStrings()) return a[0] == 0 ? std::string() : CP::ToUtf8(a, Usable(codePage));
  return w[0] == 0 ? std::string() : CP::WideToUtf8(w);
}

void TVxGFDFile::BeginRecord() {
  // Cleared first, so that a limit left by a record that failed halfway is not applied to the size
  // word read below.
  recordLeft_ = -1;
  if (Version() < 3) return;
  const std::uint64_t start = pos_;
  // The size includes its own two bytes: a size of 40 leaves 38 for the fields. Versions before 3
  // store no size, and just the end of the file limits their records.
  const std::uint16_t size = ReadWord();
  if (size < 2 || size > size_ - start) Fail("Invalid record size " + std::to_string(size));
  recordLeft_ = size - 2;
}

// Whatever a later version appended to the record is skipped unread.
void TVxGFDFile::EndRecord() {
  // If the fields took 30 of 38 bytes, the remaining 8 are passed over, and the next record starts
  // in the right place.
  if (recordLeft_ > 0) SeekTo(pos_ + static_cast<std::uint64_t>(recordLeft_));
  recordLeft_ = -1;
}

// Reads the record at the current position, so SeekLanguages has to come first. The reference is
// to one shared member that the next language read overwrites; copy it to keep it. The order of
// the reads is the file format and must not change.
const TVxLanguage& TVxGFDFile::ReadLanguage() {
  if (!stream_) throw EVxGFDError("No GFD stream attached");
  return Guard([&]() -> const TVxLanguage& {
    auto& l = language_;
    l = TVxLanguage();
    BeginRecord();
    l.PrimaryLanguage = ReadWord();
    if (Version() >= 2) l.LanguageCode = ReadFixedCode();
    l.SubLanguage = ReadWord();
    l.CurrentSubLanguage = l.SubLanguage;
    if (Version() >= 2) l.CountryCode = ReadFixedCode();
    l.SetSubLanguagesText(ReadUtf8(platform::CP_ACP));
    if (Version() >= 2) l.SetCountriesText(ReadUtf8(platform::CP_ACP));
    // Stored as a word, of which the low byte is kept.
    if (Version() >= 3) l.Charset = static_cast<std::uint8_t>(ReadWord());
    l.CodePage = ReadWord();
    l.Flags = ReadByte();
    l.Name = ReadUtf8(platform::CP_ACP);
    // The one text here in the language's own code page, which is why the code page has to be read
    // before it. The others are in the system code page.
    l.NativeName = ReadUtf8(l.CodePage);
    l.FontName = ReadUtf8(platform::CP_ACP);
    l.FontSize = ReadByte();
    EndRecord();
    ++placeIndex_;
    return l;
  });
}

const TVxLanguage& TVxGFDFile::ReadLanguage(int index) {
  if (index < 0 || index >= LanguageCount()) throw ERangeError("Out of language range");
  SeekLanguages();
  // Records vary in length, so the earlier ones have to be read to find this one.
  for (int i = 0; i < index; ++i) ReadLanguage();
  return ReadLanguage();
}

std::vector<TVxLanguage> TVxGFDFile::ReadLanguages() {
  std::vector<TVxLanguage> out;
  SeekLanguages();
  // SeekLanguages has already checked the count against the file size, so a false count cannot
  // reserve too much.
  out.reserve(static_cast<std::size_t>(LanguageCount()));
  for (int i = 0; i < LanguageCount(); ++i) out.push_back(ReadLanguage());
  return out;
}

// Works like ReadLanguage, with one shared member and a fixed order of reads, and needs
// SeekLocales first. English names and abbreviations are in the system code page, native names,
// symbols and formats in the locale's own.
const TVxLocale& TVxGFDFile::ReadLocale() {
  if (!stream_) throw EVxGFDError("No GFD stream attached");
  return Guard([&]() -> const TVxLocale& {
    auto& l = locale_;
    l = TVxLocale();
    const int acp = platform::CP_ACP;
    BeginRecord();
    l.PrimaryLanguage = ReadWord();
    if (Version() >= 2) l.LanguageCode = ReadFixedCode();
    l.SubLanguage = ReadWord();
    if (Version() >= 2) l.CountryCode = ReadFixedCode();
    if (Version() >= 3) l.Charset = static_cast<std::uint8_t>(ReadWord());
    l.CodePage = ReadWord();
    const int cp = l.CodePage;
    l.Flag = ReadByte();
    l.EnglishLanguageName = ReadUtf8(acp);
    l.EnglishCountryName = ReadUtf8(acp);
    l.NativeLanguageName = ReadUtf8(cp);
    l.NativeCountryName = ReadUtf8(cp);
    l.AbbreviatedLanguageName = ReadUtf8(acp);
    l.CountryName = ReadUtf8(acp);
    l.Measure = ReadByte();
    l.CurrencySymbol = ReadUtf8(cp);
    l.CurrencyFormat = ReadByte();
    l.NegativeCurrencyFormat = ReadByte();
    l.CurrencyDigits = ReadByte();
    l.ThousandSeparator = ReadCharacter(cp);
    l.DecimalSeparator = ReadCharacter(cp);
    l.DateSeparator = ReadCharacter(cp);
    l.ShortDateFormat = ReadUtf8(cp);
    l.LongDateFormat = ReadUtf8(cp);
    l.TimeSeparator = ReadCharacter(cp);
    l.TimeAMString = ReadUtf8(cp);
    l.TimePMString = ReadUtf8(cp);
    l.LeadingZero = ReadByte();
    l.TimeFormat = ReadByte();
    l.TimeMarkerPosition = ReadByte();
    l.CalendarType = ReadByte();
    l.OptionalCalendar = ReadByte();
    l.FirstDayOfWeek = ReadByte();
    l.FirstWeekOfYear = ReadByte();
    for (auto& s : l.ShortMonthNames) s = ReadUtf8(cp);
    for (auto& s : l.LongMonthNames) s = ReadUtf8(cp);
    for (auto& s : l.ShortDayNames) s = ReadUtf8(cp);
    for (auto& s : l.LongDayNames) s = ReadUtf8(cp);
    EndRecord();
    ++placeIndex_;
    return l;
  });
}

const TVxLocale& TVxGFDFile::ReadLocale(int index) {
  if (index < 0 || index >= LocaleCount()) throw ERangeError("Out of locale range");
  SeekLocales();
  for (int i = 0; i < index; ++i) ReadLocale();
  return ReadLocale();
}

std::vector<TVxLocale> TVxGFDFile::ReadLocales() {
  std::vector<TVxLocale> out;
  if (LocaleCount() == 0) return out;
  SeekLocales();
  out.reserve(static_cast<std::size_t>(LocaleCount()));
  for (int i = 0; i < LocaleCount(); ++i) out.push_back(ReadLocale());
  return out;
}

// Read once per file and then kept. The list is built aside and stored only when complete, so
// after a failure the next call starts over.
const std::vector<int>& TVxGFDFile::LanguageCodePages() {
  if (codePagesRead_) return codePages_;
  // Reading the languages moves the stream; rows read on from where they were.
  const std::uint64_t pos = pos_;
  const TPlace place = place_;
  const int index = placeIndex_;
  std::vector<int> pages;
  SeekLanguages();
  for (int i = 0; i < LanguageCount(); ++i) pages.push_back(ReadLanguage().CodePage);
  if (!pages.empty()) nativeCodePage_ = pages[0];
  Guard([&] { SeekTo(pos); });
  SetPlace(place, index);
  codePages_ = std::move(pages);
  codePagesRead_ = true;
  return codePages_;
}

// Reads one row and keeps a single translation. Language 0 gives the native text as the
// translation; an index out of range leaves it empty. After a failure the position may be inside a
// row, so start again with SeekRows.
void TVxGFDFile::ReadRow(int language, int codePage, TVxTranslation& row) {
  if (!stream_) throw EVxGFDError("No GFD stream attached");
  const int count = LanguageCount();
  // Has to come before the first string is read, because it also sets the native code page for an
  // attached stream.
  const auto& pages = LanguageCodePages();
  const int languageCodePage = language > 0 && language < count ? pages[static_cast<size_t>(language)] : 0;
  Guard([&] {
    SetPlace(TPlace::Row, rowsRead_);
    if (rowsRead_ >= RowCount()) Fail("No more translation records");
    ReadIn(row.Native, nativeCodePage_, codePage);
    ReadContext(row.Context1, row.Context2, [&](std::string& out, int source) { ReadIn(out, source, codePage); });
    row.Translation.clear();
    // Rows have no size word, so unwanted strings have to be passed over one by one. With four
    // languages and language 2, strings 1 and 3 are skipped and 2 is read.
    for (int i = 1; i < count; ++i) {
      if (i == language)
        ReadIn(row.Translation, languageCodePage, codePage);
      else
        SkipString();
    }
    if (language == 0) row.Translation = row.Native;
    ++rowsRead_;
  });
}

namespace {

// A negative count keeps all strings. With three strings, a count of 5 adds two empty ones and a
// count of 2 drops the last.
template <class S>
void Fit(std::vector<S>& strings, int columns) {
  if (columns >= 0) strings.resize(static_cast<std::size_t>(columns));
}

}  // namespace

// Contexts lie between the native text and the translations, the first before the second. One that
// the file lacks is cleared, since the caller's strings may still hold those of the previous row.
template <class Read>
void TVxGFDFile::ReadContext(std::string& context1, std::string& context2, Read read) {
  const int acp = platform::CP_ACP;
  switch (ContextKind()) {
    case 1:
      read(context1, acp);
      read(context2, acp);
      break;
    case 2:
      context1.clear();
      read(context2, acp);
      break;
    case 3:
      read(context1, acp);
      context2.clear();
      break;
    default:
      context1.clear();
      context2.clear();
      break;
  }
}

// Shared by both forms of ReadRow that return every language; read converts to the string type
// wanted. As in the single-language form, the code pages are fetched before the row is touched.
template <class S, class Read>
void TVxGFDFile::ReadAllStrings(std::vector<S>& strings, TVxContext& context, int columns, Read read) {
  if (!stream_) throw EVxGFDError("No GFD stream attached");
  const std::vector<int>& pages = LanguageCodePages();
  Guard([&] {
    SetPlace(TPlace::Row, rowsRead_);
    if (rowsRead_ >= RowCount()) Fail("No more translation records");
    const auto count = static_cast<std::size_t>(std::max(LanguageCount(), 1));
    // Into the strings of the previous row, whose buffers are reused.
    strings.resize(count);
    read(strings[0], nativeCodePage_);
    // Contexts of UTF-16 rows are UTF-8, so that no character is lost on the way through
    // the system code page.
    if constexpr (std::is_same_v<S, WideString>)
      ReadContext(context.Context1, context.Context2,
                  [&](std::string& out, int codePage) { out = ReadUtf8(codePage); });
    else
      ReadContext(context.Context1, context.Context2,
                  [&](std::string& out, int codePage) { ReadAnsi(out, codePage); });
    for (std::size_t i = 1; i < count; ++i) read(strings[i], pages.empty() ? 0 : pages[i]);
    // Done after all strings are read, so that asking for fewer columns still leaves the position
    // at the next row.
    Fit(strings, columns);
    ++rowsRead_;
  });
}

void TVxGFDFile::ReadRow(std::vector<AnsiString>& strings, TVxContext& context, int columns) {
  ReadAllStrings(strings, context, columns, [this](AnsiString& out, int codePage) { ReadAnsi(out, codePage); });
}

void TVxGFDFile::ReadRow(std::vector<WideString>& strings, TVxContext& context, int columns) {
  ReadAllStrings(strings, context, columns, [this](WideString& out, int codePage) { ReadWide(out, codePage); });
}

// Version 1 files and files without an info offset give an empty result, not an error. The
// position is left after the block, so a pass over the rows has to be restarted with SeekRows
// afterwards.
TGfdInfo TVxGFDFile::ReadInfo() {
  if (!stream_) throw EVxGFDError("No GFD stream attached");
  TGfdInfo info;
  if (Version() < 2 || header_.InfoOffset == 0) return info;
  Guard([&] {
    SetPlace(TPlace::Info, 0);
    SeekTo(header_.InfoOffset);
    const int acp = platform::CP_ACP;
    info.Description = ReadUtf8(acp);
    info.Text = ReadUtf8(acp);
    const int n = ReadWord();
    // Each string takes at least its length word.
    if (static_cast<std::uint64_t>(n) * 2 > size_ - pos_) Fail("Stream read error: the file ends early");
    info.Strings.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) info.Strings.push_back(ReadUtf8(acp));
    if (Version() >= 3) {
      TGfdTime& t = info.SaveTime;
      t.Day = ReadByte();
      t.Month = ReadByte();
      t.Year = ReadWord();
      t.Hour = ReadByte();
      t.Minute = ReadByte();
      t.Second = ReadByte();
      // Set last, once every part of the time has been read.
      info.HasSaveTime = true;
    }
  });
  return info;
}

}  // namespace pd
