/*
 * Encodes dictionary records in the byte order, version and string width given to BeginWrite and
 * streams them to disk. BeginWrite puts a provisional header into buffer_. The Add calls then
 * encode a record, place it at Position() and raise the matching count in header_, the first
 * record of a table also fixing that table's offset. Flush moves buffer_ to file_ in blocks, and
 * Commit writes the final header over the provisional one before posting the file. state_ enforces
 * the order: BeginWrite first, languages before rows, and rows in one unbroken run.
 */
#include "storage/WriteableGFDFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace pd {
namespace CP = platform::CodePage;
namespace {

// 262144 bytes. The test comes after a record is added, so the buffer can exceed this by one
// record before it is flushed.
constexpr std::size_t kFlushSize = 1 << 18;

// Resolves the code page used for a conversion: CP_ACP, and a page this system does not have, both
// end at the system page. Only the conversion is redirected; the code page number stored in a
// language or locale record stays the one the model gave.
int Usable(int codePage) {
  const int cp = codePage == platform::CP_ACP ? CP::SystemAnsiCodePage() : codePage;
  return CP::IsAvailable(cp) ? cp : CP::SystemAnsiCodePage();
}

// Takes the bytes of v from the lowest up and mirrors the index for big-endian. 0x01020304 is
// stored as 04 03 02 01 when little is set, and as 01 02 03 04 otherwise. The host's own byte
// order plays no part.
void Put32(std::uint8_t* p, std::uint32_t v, bool little) {
  for (int i = 0; i < 4; ++i) p[little ? i : 3 - i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Put16(std::uint8_t* p, std::uint16_t v, bool little) {
  p[little ? 0 : 1] = static_cast<std::uint8_t>(v);
  p[little ? 1 : 0] = static_cast<std::uint8_t>(v >> 8);
}

// tm counts years from 1900 and months from 0, hence the two additions.
TGfdTime NowUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

TVxWriteableGFDFile::TVxWriteableGFDFile() = default;
TVxWriteableGFDFile::~TVxWriteableGFDFile() = default;

// Static, so a caller can test the totals before BeginWrite creates anything. With the default
// limits 65535 rows pass and 65536 throw. Zero and negative counts pass, and testing for them
// first keeps the cast to unsigned from turning -1 into a huge count.
void TVxWriteableGFDFile::CheckCounts(int languages, int rows, int locales, const TGfdLimits& limits) {
  const auto check = [&](int count, const char* what) {
    if (count > 0 && static_cast<std::uint32_t>(count) > limits.MaxCount)
      throw EVxGFDError("The dictionary has too many " + std::string(what) + " for a GFD file: " +
                        std::to_string(count) + ", at most " + std::to_string(limits.MaxCount));
  };
  check(languages, "languages");
  check(rows, "rows");
  check(locales, "locales");
}

// Adds the target name and the place last given to SetPlace, as in "(row 12)"; an index of -1
// leaves the number out. Indexes are the counts before the record is added, so the first row is
// row 0.
void TVxWriteableGFDFile::Refuse(const std::string& message) const {
  std::string place;
  if (placeWhat_) place = " (" + std::string(placeWhat_) + (placeIndex_ >= 0 ? " " + std::to_string(placeIndex_) : "") + ")";
  throw EVxGFDError(target_ + ": " + message + place);
}

// Drops a write that was not committed and resets what belongs to one file. limits_ and saveTime_
// are kept, so they may be set before this call and hold for later files too. state_ changes last,
// after the file has been opened without an exception.
void TVxWriteableGFDFile::BeginWrite(const std::string& fileName, int byteOrder, int version, int contextMode,
                                     bool ansiStrings) {
  file_.reset();
  target_ = fileName;
  buffer_.clear();
  written_ = 0;
  codePages_.clear();
  SetPlace(nullptr);
  header_ = {};
  header_.Version = static_cast<std::uint8_t>(std::clamp(version, 1, kGfdMaxVersion));
  header_.ByteOrder = byteOrder == 0 ? 0 : 1;
  header_.CharacterSet = ansiStrings ? 1 : 0;
  // Depends on the clamped version, so Version has to be assigned before this line.
  header_.ContextKind = header_.Version < 3 ? 0 : static_cast<std::uint8_t>(ContextKindOfMode(contextMode));
  file_ = std::make_unique<platform::AtomicFile>(fileName);
  // The header is rewritten by Commit, when the counts and offsets are known.
  buffer_ = HeaderBytes();
  state_ = TState::Writing;
}

// Called first by each record method. A row moves the state to Rows, and the next call for another
// record moves it on to AfterRows, where further rows are refused. The run must be unbroken
// because the header describes the rows by a single offset and a count. Locales and the info block
// may come on either side of it.
void TVxWriteableGFDFile::CheckWriting(bool row) {
  if (state_ == TState::Idle) throw EVxInvalidParameter("BeginWrite was not called");
  if (row) {
    if (state_ == TState::AfterRows) Refuse("Rows must not be interleaved with other records");
    state_ = TState::Rows;
  } else if (state_ == TState::Rows) {
    state_ = TState::AfterRows;
  }
}

// Tests the count before the new record is added, hence >=. With a limit of 65535 the last record
// accepted has index 65534 and brings the count to exactly 65535, the most a 16-bit field holds.
void TVxWriteableGFDFile::CheckCount(std::uint32_t count, const char* what) const {
  if (count >= limits_.MaxCount)
    Refuse("Too many " + std::string(what) + " for a GFD file: at most " + std::to_string(limits_.MaxCount));
}

// The size is tested before anything is inserted, so a refused record leaves the buffer and
// Position() as they were.
void TVxWriteableGFDFile::Append(const Bytes& bytes) {
  if (Position() + bytes.size() > limits_.MaxFileSize)
    Refuse("The GFD file would grow past " + std::to_string(limits_.MaxFileSize) +
           " bytes, more than its 32-bit offsets address");
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  if (buffer_.size() >= kFlushSize) Flush();
}

// written_ grows by exactly what leaves buffer_, so Position() gives the same value before and
// after a flush, and offsets already noted stay right.
void TVxWriteableGFDFile::Flush() {
  if (buffer_.empty()) return;
  file_->Write(buffer_.data(), buffer_.size());
  written_ += buffer_.size();
  buffer_.clear();
}

void TVxWriteableGFDFile::PutWord(Bytes& out, std::uint16_t v) const {
  std::uint8_t b[2];
  Put16(b, v, header_.ByteOrder != 0);
  out.insert(out.end(), b, b + 2);
}

// Writes a 16-bit length and then the characters without a terminator. Only one of the two
// arguments is read, chosen by AnsiStrings(); callers pass the other one empty. The length counts
// units, not bytes: "abc" in UTF-16 stores 3 and takes 2 + 6 = 8 bytes, and an empty string is
// just a zero length word.
void TVxWriteableGFDFile::PutUnits(Bytes& out, const AnsiString& ansi, const WideString& wide) const {
  const std::size_t n = AnsiStrings() ? ansi.size() : wide.size();
  if (n > limits_.MaxLength)
    Refuse("A string is too long for a GFD file: " + std::to_string(n) + " characters, at most " +
           std::to_string(limits_.MaxLength));
  // The length word and the units in one step: a row file holds millions of strings.
  const std::size_t at = out.size();
  const std::size_t unit = AnsiStrings() ? 1 : 2;
  out.resize(at + 2 + unit * n);
  std::uint8_t* p = out.data() + at;
  const bool little = header_.ByteOrder != 0;
  Put16(p, static_cast<std::uint16_t>(n), little);
  p += 2;
  if (AnsiStrings()) {
    if (n) std::memcpy(p, ansi.data(), n);
    return;
  }
  // When the file's byte order is also the host's, the UTF-16 units can be copied as a block.
  // Otherwise the loop below places the two bytes of each unit one by one.
  if (little == (std::endian::native == std::endian::little)) {
    if (n) std::memcpy(p, wide.data(), 2 * n);
    return;
  }
  for (const char16_t c : wide) {
    const auto u = static_cast<std::uint16_t>(c);
    p[little ? 0 : 1] = static_cast<std::uint8_t>(u & 0xFF);
    p[little ? 1 : 0] = static_cast<std::uint8_t>(u >> 8);
    p += 2;
  }
}

// For texts of the model. The code page matters only in files with 8-bit strings; UTF-16 files
// ignore it.
void TVxWriteableGFDFile::PutUtf8(Bytes& out, const std::string& text, int codePage) const {
  if (AnsiStrings())
    PutUnits(out, CP::FromUtf8(text, Usable(codePage)), {});
  else
    PutUnits(out, {}, CP::Utf8ToWide(text));
}

// The text must already be in codePage. Files with 8-bit strings get its bytes unchanged, while
// UTF-16 files need the page to decode them. PutWide is the mirror case, where the page is used
// for encoding.
void TVxWriteableGFDFile::PutAnsi(Bytes& out, const AnsiString& text, int codePage) const {
  if (AnsiStrings())
    PutUnits(out, text, {});
  else
    PutUnits(out, {}, CP::ToWide(text, Usable(codePage)));
}

void TVxWriteableGFDFile::PutWide(Bytes& out, const WideString& text, int codePage) const {
  if (AnsiStrings())
    PutUnits(out, CP::FromWide(text, Usable(codePage)), {});
  else
    PutUnits(out, {}, text);
}

// Exactly two characters, a shorter code padded with zeros.
void TVxWriteableGFDFile::PutFixedCode(Bytes& out, const std::string& code) const {
  // Codes carry no length word, so the width has to be constant: two bytes here, two 16-bit units
  // below. resize also cuts a longer code, and an empty one becomes two zeros.
  if (AnsiStrings()) {
    AnsiString a = CP::FromUtf8(code, Usable(platform::CP_ACP));
    a.resize(2, '\0');
    out.insert(out.end(), a.begin(), a.end());
    return;
  }
  WideString w = CP::Utf8ToWide(code);
  w.resize(2, u'\0');
  for (const char16_t c : w) PutWord(out, static_cast<std::uint16_t>(c));
}

// Stores one unit without a length, so the field keeps its width even when the text is empty,
// which gives 0. Of a longer text only the first byte or UTF-16 unit is stored.
void TVxWriteableGFDFile::PutCharacter(Bytes& out, const std::string& character, int codePage) const {
  if (AnsiStrings()) {
    const AnsiString a = CP::FromUtf8(character, Usable(codePage));
    out.push_back(a.empty() ? 0 : static_cast<std::uint8_t>(a[0]));
    return;
  }
  const WideString w = CP::Utf8ToWide(character);
  PutWord(out, w.empty() ? 0 : static_cast<std::uint16_t>(w[0]));
}

// Reserves the first two bytes of out, so out must still be empty here. EndRecord patches those
// same bytes by position.
void TVxWriteableGFDFile::BeginRecord(Bytes& out) const {
  if (Version() >= 3) PutWord(out, 0);  // the size, filled in by EndRecord
}

void TVxWriteableGFDFile::EndRecord(Bytes& out) const {
  if (Version() < 3) return;
  // The stored size includes the size word itself: 50 bytes of fields give 52. The largest record
  // is therefore 65535 bytes in total.
  if (out.size() > 0xFFFF) Refuse("A record is too long for a GFD file: " + std::to_string(out.size()) + " bytes");
  Put16(out.data(), static_cast<std::uint16_t>(out.size()), header_.ByteOrder != 0);
}

// Builds the whole record in r first, so a refused field leaves the file, the count and codePages_
// untouched. Version 2 adds the two fixed codes and the countries text, version 3 the size word
// and the charset. The order of the Put calls is the file layout and must not change.
void TVxWriteableGFDFile::AddLanguage(const TVxLanguage& l) {
  CheckWriting(false);
  if (state_ == TState::AfterRows) Refuse("Languages must be written before the rows");
  SetPlace("language", header_.LanguageCount);
  CheckCount(header_.LanguageCount, "languages");
  const int acp = platform::CP_ACP;
  Bytes r;
  BeginRecord(r);
  PutWord(r, static_cast<std::uint16_t>(l.PrimaryLanguage));
  if (Version() >= 2) PutFixedCode(r, l.LanguageCode);
  PutWord(r, static_cast<std::uint16_t>(l.SubLanguage));
  if (Version() >= 2) PutFixedCode(r, l.CountryCode);
  PutUtf8(r, l.SubLanguagesText(), acp);
  if (Version() >= 2) PutUtf8(r, l.CountriesText(), acp);
  if (Version() >= 3) PutWord(r, l.Charset);
  PutWord(r, static_cast<std::uint16_t>(l.CodePage));
  PutByte(r, l.Flags);
  PutUtf8(r, l.Name, acp);
  // The native name is the one text here encoded in the language's own page; the others use the
  // system page.
  PutUtf8(r, l.NativeName, l.CodePage);
  PutUtf8(r, l.FontName, acp);
  PutByte(r, static_cast<std::uint8_t>(l.FontSize));
  EndRecord(r);
  // Taken before Append, which moves Position() past the record.
  const std::uint64_t offset = Position();
  Append(r);
  if (header_.LanguageCount == 0) header_.LanguageOffset = static_cast<std::uint32_t>(offset);
  ++header_.LanguageCount;
  // WriteRow looks up the page of string i at codePages_[i], so this list grows in step with
  // LanguageCount.
  codePages_.push_back(l.CodePage);
  SetPlace(nullptr);
}

// Works like AddLanguage but is also accepted after the rows, where it ends their run. English and
// abbreviated names are encoded in the system page; native names, formats, separators, and month
// and day names use the locale's own page.
void TVxWriteableGFDFile::AddLocale(const TVxLocale& l) {
  CheckWriting(false);
  SetPlace("locale", header_.LocaleCount);
  CheckCount(header_.LocaleCount, "locales");
  const int acp = platform::CP_ACP, cp = l.CodePage;
  Bytes r;
  BeginRecord(r);
  PutWord(r, static_cast<std::uint16_t>(l.PrimaryLanguage));
  if (Version() >= 2) PutFixedCode(r, l.LanguageCode);
  PutWord(r, static_cast<std::uint16_t>(l.SubLanguage));
  if (Version() >= 2) PutFixedCode(r, l.CountryCode);
  if (Version() >= 3) PutWord(r, l.Charset);
  PutWord(r, static_cast<std::uint16_t>(l.CodePage));
  PutByte(r, l.Flag);
  PutUtf8(r, l.EnglishLanguageName, acp);
  PutUtf8(r, l.EnglishCountryName, acp);
  PutUtf8(r, l.NativeLanguageName, cp);
  PutUtf8(r, l.NativeCountryName, cp);
  PutUtf8(r, l.AbbreviatedLanguageName, acp);
  PutUtf8(r, l.CountryName, acp);
  PutByte(r, l.Measure);
  PutUtf8(r, l.CurrencySymbol, cp);
  PutByte(r, l.CurrencyFormat);
  PutByte(r, l.NegativeCurrencyFormat);
  PutByte(r, l.CurrencyDigits);
  PutCharacter(r, l.ThousandSeparator, cp);
  PutCharacter(r, l.DecimalSeparator, cp);
  PutCharacter(r, l.DateSeparator, cp);
  PutUtf8(r, l.ShortDateFormat, cp);
  PutUtf8(r, l.LongDateFormat, cp);
  PutCharacter(r, l.TimeSeparator, cp);
  PutUtf8(r, l.TimeAMString, cp);
  PutUtf8(r, l.TimePMString, cp);
  for (const std::uint8_t b : {l.LeadingZero, l.TimeFormat, l.TimeMarkerPosition, l.CalendarType, l.OptionalCalendar,
                               l.FirstDayOfWeek, l.FirstWeekOfYear})
    PutByte(r, b);
  for (const auto& s : l.ShortMonthNames) PutUtf8(r, s, cp);
  for (const auto& s : l.LongMonthNames) PutUtf8(r, s, cp);
  for (const auto& s : l.ShortDayNames) PutUtf8(r, s, cp);
  for (const auto& s : l.LongDayNames) PutUtf8(r, s, cp);
  EndRecord(r);
  const std::uint64_t offset = Position();
  Append(r);
  if (header_.LocaleCount == 0) header_.LocaleOffset = static_cast<std::uint32_t>(offset);
  ++header_.LocaleCount;
  SetPlace(nullptr);
}

// Writes the native string, then the context parts chosen by ContextKind(), then the remaining
// languages. Rows have no size word. The number of strings follows codePages_, not the argument:
// with three languages and two strings given, the third is written as an empty string, and a
// fourth would be dropped. Without languages the native string is still written.
template <class S>
void TVxWriteableGFDFile::WriteRow(const std::vector<S>& strings, const TVxContext& context) {
  CheckWriting(true);
  SetPlace("row", header_.RowCount);
  CheckCount(header_.RowCount, "rows");
  const int acp = platform::CP_ACP;
  const std::size_t count = std::max<std::size_t>(codePages_.size(), 1);
  const auto put = [&](Bytes& out, std::size_t i) {
    const int cp = i < codePages_.size() ? codePages_[i] : acp;
    static const S kEmpty;
    const S& s = i < strings.size() ? strings[i] : kEmpty;
    if constexpr (std::is_same_v<S, AnsiString>)
      PutAnsi(out, s, cp);
    else
      PutWide(out, s, cp);
  };
  // The strings of a row lie apart in memory: fetched all at once, not one after another.
  for (const S& s : strings) __builtin_prefetch(s.data());
  // Straight into the buffer; a row refused halfway is taken out again.
  const std::uint64_t offset = Position();
  // No flush happens between here and the catch block, so cutting buffer_ back to this size
  // removes exactly the bytes of this row. Count and offset change only after the try block and
  // need no undoing.
  const std::size_t at = buffer_.size();
  Bytes& r = buffer_;
  try {
    put(r, 0);
    const auto putContext = [&](const std::string& part) {
      if constexpr (std::is_same_v<S, AnsiString>)
        PutAnsi(r, part, acp);
      else
        PutUtf8(r, part, acp);  // UTF-16 rows keep their contexts in UTF-8
    };
    switch (ContextKind()) {
      case 1:
        putContext(context.Context1);
        putContext(context.Context2);
        break;
      case 2: putContext(context.Context2); break;
      case 3: putContext(context.Context1); break;
      default: break;
    }
    for (std::size_t i = 1; i < count; ++i) put(r, i);
    // The row is already in buffer_, so Position() includes it. Append's test adds the record's
    // size because it runs before the insertion.
    if (Position() > limits_.MaxFileSize)
      Refuse("The GFD file would grow past " + std::to_string(limits_.MaxFileSize) +
             " bytes, more than its 32-bit offsets address");
  } catch (...) {
    buffer_.resize(at);
    throw;
  }
  if (buffer_.size() >= kFlushSize) Flush();
  if (header_.RowCount == 0) header_.RowOffset = static_cast<std::uint32_t>(offset);
  ++header_.RowCount;
  SetPlace(nullptr);
}

void TVxWriteableGFDFile::AddRow(const std::vector<AnsiString>& strings, const TVxContext& context) {
  WriteRow(strings, context);
}

void TVxWriteableGFDFile::AddRow(const std::vector<WideString>& strings, const TVxContext& context) {
  WriteRow(strings, context);
}

// Checks the state before the version, so even a version 1 call, which writes nothing, ends a run
// of rows. The block has no size word of its own; its size and offset go into the header.
void TVxWriteableGFDFile::WriteInfo(const std::string& description, const std::string& text,
                                    const std::vector<std::string>& strings) {
  CheckWriting(false);
  if (Version() < 2) return;
  SetPlace("info block");
  if (strings.size() > limits_.MaxCount) Refuse("Too many info strings for a GFD file");
  const int acp = platform::CP_ACP;
  Bytes r;
  PutUtf8(r, description, acp);
  PutUtf8(r, text, acp);
  PutWord(r, static_cast<std::uint16_t>(strings.size()));
  for (const auto& s : strings) PutUtf8(r, s, acp);
  if (Version() >= 3) {
    // A time given to SetSaveTime makes the output repeatable; otherwise two saves of the same
    // dictionary differ in these bytes.
    const TGfdTime t = saveTime_ ? *saveTime_ : NowUtc();
    PutByte(r, static_cast<std::uint8_t>(t.Day));
    PutByte(r, static_cast<std::uint8_t>(t.Month));
    PutWord(r, static_cast<std::uint16_t>(t.Year));
    PutByte(r, static_cast<std::uint8_t>(t.Hour));
    PutByte(r, static_cast<std::uint8_t>(t.Minute));
    PutByte(r, static_cast<std::uint8_t>(t.Second));
  }
  const std::uint64_t offset = Position();
  Append(r);
  header_.InfoOffset = static_cast<std::uint32_t>(offset);
  header_.InfoSize = static_cast<std::uint16_t>(r.size());  // the low 16 bits, as the field is defined
  SetPlace(nullptr);
}

// Called twice: by BeginWrite to reserve the space, so that the first record starts at
// kGfdHeaderSize, and by Commit with the final values. Both results have the same length, so the
// second covers the first exactly. Bytes not set here stay zero.
TVxWriteableGFDFile::Bytes TVxWriteableGFDFile::HeaderBytes() const {
  Bytes b(kGfdHeaderSize, 0);
  const bool little = header_.ByteOrder != 0;
  b[0] = 'G';
  b[1] = 'F';
  b[2] = 'D';
  b[3] = header_.Version;
  b[4] = header_.ByteOrder;
  // Version 1 readers take the character set from offset 7.
  b[header_.Version == 1 ? 7 : 5] = header_.CharacterSet;
  b[6] = header_.ContextKind;
  Put16(&b[12], header_.LanguageCount, little);
  Put32(&b[14], header_.LanguageOffset, little);
  Put16(&b[18], header_.RowCount, little);
  Put32(&b[20], header_.RowOffset, little);
  Put16(&b[24], header_.LocaleCount, little);
  Put32(&b[26], header_.LocaleOffset, little);
  // Version 1 has no info block, so these six bytes stay zero.
  if (header_.Version > 1) {
    Put16(&b[30], header_.InfoSize, little);
    Put32(&b[32], header_.InfoOffset, little);
  }
  return b;
}

// The flush must come first: in a small file even the provisional header is still in buffer_, and
// flushing it later would not leave the final header at offset 0. After success or a reported
// failure the state is Idle, and another write needs BeginWrite again.
void TVxWriteableGFDFile::Commit() {
  if (state_ == TState::Idle || !file_) throw EVxInvalidParameter("BeginWrite was not called");
  try {
    Flush();
    const Bytes h = HeaderBytes();
    file_->WriteAt(0, h.data(), h.size());
    file_->Commit();
  } catch (const EVxError& e) {
    file_.reset();  // drops the temporary file
    state_ = TState::Idle;
    throw EInOutError("Could not post the GFD file " + target_ + ": " + e.what());
  }
  file_.reset();
  state_ = TState::Idle;
}

}  // namespace pd
