#pragma once
// Reader of GFD dictionary files: a 42-byte header, then language, translation and locale
// records and an info block wherever the header's offsets put them. Integers follow the
// header's byte order; strings are 8-bit (code-page files) or UTF-16 code units.
//
// Files come from anywhere, so every count, offset and length is checked against the size
// of the stream before anything is sought or allocated; a damaged file raises an EVxError
// whose message names the file and the place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Context.h"
#include "model/Exceptions.h"
#include "model/Language.h"
#include "model/Locale.h"
#include "model/Translation.h"
#include "platform/Stream.h"
#include "platform/Strings.h"

namespace pd {

inline constexpr int kGfdHeaderSize = 42;
inline constexpr int kGfdMaxVersion = 3;

// Header fields as they are in memory (already in host order).
struct TGfdHeader {
  std::uint8_t Version = 0;
  std::uint8_t ByteOrder = 1;     // 1 little-endian, 0 big-endian
  std::uint8_t CharacterSet = 1;  // 1 code-page strings, 0 UTF-16
  std::uint8_t ContextKind = 0;
  std::uint16_t LanguageCount = 0;
  std::uint32_t LanguageOffset = 0;
  std::uint16_t RowCount = 0;
  std::uint32_t RowOffset = 0;
  std::uint16_t LocaleCount = 0;
  std::uint32_t LocaleOffset = 0;
  std::uint16_t InfoSize = 0;
  std::uint32_t InfoOffset = 0;
};

// The save time of a version-3 file, UTC.
struct TGfdTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  bool operator==(const TGfdTime&) const = default;
};

struct TGfdInfo {
  std::string Description;  // UTF-8
  std::string Text;         // the second text
  std::vector<std::string> Strings;
  bool HasSaveTime = false;
  TGfdTime SaveTime;
};

// A damaged or unreadable GFD file; the message names the file and the place. A stream
// that is no GFD stream at all raises EVxUnknownFormat.
class EVxGFDError : public EVxMulti {
 public:
  using EVxMulti::EVxMulti;
};

// ContextKind of the header ↔ ContextMode (bit 0 first part, bit 1 second part).
int ContextModeOfKind(int contextKind);
int ContextKindOfMode(int contextMode);

class TVxGFDFile {
 public:
  TVxGFDFile();
  virtual ~TVxGFDFile();
  TVxGFDFile(const TVxGFDFile&) = delete;
  TVxGFDFile& operator=(const TVxGFDFile&) = delete;

  // Opens the file read-only, reads the header and language 0.
  void Open(const std::string& fileName);
  // Reads the header of a stream; name goes into messages. With owned the reader frees it.
  void Attach(platform::Stream* stream, bool owned, std::string name = "stream");
  void Attach(std::unique_ptr<platform::Stream> stream, std::string name = "stream");
  void Close();
  bool Attached() const { return stream_ != nullptr; }
  const std::string& Name() const { return name_; }

  const TGfdHeader& Header() const { return header_; }
  int Version() const { return header_.Version; }
  int ByteOrder() const { return header_.ByteOrder; }
  int CharacterSet() const { return header_.CharacterSet; }
  bool AnsiStrings() const { return header_.CharacterSet != 0; }
  int ContextKind() const { return header_.ContextKind; }
  int ContextMode() const { return ContextModeOfKind(header_.ContextKind); }
  int LanguageCount() const { return header_.LanguageCount; }
  int RowCount() const { return header_.RowCount; }
  int LocaleCount() const { return header_.LocaleCount; }
  // The code page of the native strings: language 0's, else the system's.
  int NativeCodePage() const { return nativeCodePage_; }

  // Position at the first record of a section. An empty language or row section needs no
  // offset; SeekLocales of a file without locales raises "No custom locales".
  void SeekLanguages();
  void SeekRows();
  void SeekLocales();

  // The next record; the reader's own object, filled anew by each call.
  const TVxLanguage& ReadLanguage();
  const TVxLocale& ReadLocale();
  // Seeks the section and reads index + 1 records.
  const TVxLanguage& ReadLanguage(int index);
  const TVxLocale& ReadLocale(int index);
  std::vector<TVxLanguage> ReadLanguages();
  std::vector<TVxLocale> ReadLocales();

  // The next row for the run time: native string and context converted to codePage, and
  // the string of one language (0: the native string) too; the others are skipped.
  void ReadRow(int language, int codePage, TVxTranslation& row);
  // The next row with all its strings, 8-bit (each in its language's code page) or UTF-16,
  // cut or padded with empty strings to columns (columns < 0: as stored). The context parts
  // are 8-bit in the system code page for 8-bit rows and UTF-8 for UTF-16 rows.
  void ReadRow(std::vector<AnsiString>& strings, TVxContext& context, int columns = -1);
  void ReadRow(std::vector<WideString>& strings, TVxContext& context, int columns = -1);

  // The info block; an empty one for version 1 or a file without it.
  TGfdInfo ReadInfo();

  // Code page of each language, read once from the language section.
  const std::vector<int>& LanguageCodePages();

 protected:
  enum class TPlace { Header, Language, Row, Locale, Info };

  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void FailFormat(const std::string& message) const;
  void SetPlace(TPlace place, int index) {
    place_ = place;
    placeIndex_ = index;
  }
  std::string PlaceText() const;
  int UnitSize() const { return AnsiStrings() ? 1 : 2; }

  TGfdHeader header_;

 private:
  void ReadHeader();
  void CheckSection(std::uint32_t offset, std::uint32_t count, std::uint64_t minRecord, const char* what) const;
  std::uint64_t MinLanguageRecord() const;
  std::uint64_t MinLocaleRecord() const;
  std::uint64_t MinRow() const;
  int ContextStringCount() const;

  // Primitive reads, counted against the current sized record.
  void Consume(std::uint64_t bytes);
  // The next bytes of the stream, through the read window; valid until the next read.
  const std::uint8_t* Take(std::size_t bytes);
  [[gnu::noinline]] void Fill(std::size_t bytes);
  void ReadRaw(void* buffer, std::size_t bytes);
  std::uint8_t ReadByte();
  std::uint16_t ReadWord();
  std::uint32_t ReadDWord();
  // The string's raw units: bytes of a code-page file, or UTF-16 code units.
  void ReadUnits(AnsiString* ansi, WideString* wide, std::size_t count);
  std::uint16_t ReadLength();
  void SkipString();
  // Each into a string whose buffer is reused.
  void ReadAnsi(AnsiString& out, int codePage);  // 8-bit in codePage
  void ReadWide(WideString& out, int codePage);  // UTF-16; codePage for a code-page file
  AnsiString ReadAnsi(int codePage);
  std::string ReadUtf8(int codePage);  // model text
  void ReadIn(std::string& out, int sourceCodePage, int targetCodePage);
  std::string ReadFixedCode();
  std::string ReadCharacter(int codePage);
  void BeginRecord();
  void EndRecord();
  template <class F>
  auto Guard(F&& f) -> decltype(f());
  // The context strings that ContextKind declares, each as read(code page) gives it.
  template <class Read>
  void ReadContext(std::string& context1, std::string& context2, Read read);
  // A whole row, every string as read(code page) gives it.
  template <class S, class Read>
  void ReadAllStrings(std::vector<S>& strings, TVxContext& context, int columns, Read read);

  void SeekTo(std::uint64_t position);

  platform::Stream* stream_ = nullptr;
  std::unique_ptr<platform::Stream> owned_;
  // Our own account of the stream, so that bounds checks cost no virtual calls.
  std::uint64_t pos_ = 0;
  std::uint64_t size_ = 0;
  // Bytes of the stream from windowStart_ on: rows are many small fields, read from here
  // instead of one stream call each.
  std::vector<std::uint8_t> window_;
  std::uint64_t windowStart_ = 0;
  std::size_t windowSize_ = 0;
  std::string name_;
  int nativeCodePage_ = 0;
  TVxLanguage language_;
  TVxLocale locale_;
  // Bytes left in the current sized record, -1 outside one.
  std::int64_t recordLeft_ = -1;
  std::vector<int> codePages_;
  bool codePagesRead_ = false;
  int rowsRead_ = 0;
  TPlace place_ = TPlace::Header;
  int placeIndex_ = 0;
};

}  // namespace pd
