#pragma once
// Writer of GFD dictionary files. The file is built in a temporary file beside the target
// and renamed over it by Commit, so the old dictionary survives every failure. Counts and
// string lengths are 16 bits and offsets 32 bits wide: whatever would not fit is refused
// before it is written, instead of being stored wrapped.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/GFDFile.h"

namespace pd {

namespace platform {
class AtomicFile;
}

struct TGfdLimits {
  std::uint32_t MaxCount = 0xFFFF;        // languages, rows, locales
  std::uint32_t MaxLength = 0xFFFF;       // units of one string
  std::uint64_t MaxFileSize = 0xFFFFFFFF;  // every offset must be addressable
};

class TVxWriteableGFDFile : public TVxGFDFile {
 public:
  TVxWriteableGFDFile();
  ~TVxWriteableGFDFile() override;  // without Commit the target stays as it was

  // Refuses counts a GFD file cannot hold, naming what is too large.
  static void CheckCounts(int languages, int rows, int locales, const TGfdLimits& limits = {});

  // byteOrder 1 little-endian, 0 big-endian; version clamped to 1..3; ContextKind 0 below
  // version 3; ansiStrings: 8-bit strings, else UTF-16.
  void BeginWrite(const std::string& fileName, int byteOrder, int version, int contextMode, bool ansiStrings);
  // Model records, their texts UTF-8.
  void AddLanguage(const TVxLanguage& language);
  void AddLocale(const TVxLocale& locale);
  // strings[0] is the native string, strings[i] language i, each 8-bit in its language's
  // code page; cut or padded to the language count. The context is 8-bit in the system
  // code page with 8-bit strings, UTF-8 with UTF-16 strings.
  void AddRow(const std::vector<AnsiString>& strings, const TVxContext& context);
  void AddRow(const std::vector<WideString>& strings, const TVxContext& context);
  // Not written to version-1 files, which have no info block.
  void WriteInfo(const std::string& description, const std::string& text, const std::vector<std::string>& strings);
  // Rewrites the header and renames the file over the target; on failure "Could not post
  // the GFD file" and the old file is intact.
  void Commit();

  const std::string& FileName() const { return target_; }
  // Tests shrink the limits to reach them cheaply.
  void SetLimits(const TGfdLimits& limits) { limits_ = limits; }
  // The save time of the info block; the current time when not set.
  void SetSaveTime(const TGfdTime& time) { saveTime_ = time; }

 private:
  enum class TState { Idle, Writing, Rows, AfterRows };
  using Bytes = std::vector<std::uint8_t>;

  [[noreturn]] void Refuse(const std::string& message) const;
  void CheckWriting(bool row);
  void CheckCount(std::uint32_t count, const char* what) const;
  void Append(const Bytes& bytes);
  void SetPlace(const char* what, int index = -1) {
    placeWhat_ = what;
    placeIndex_ = index;
  }
  void Flush();
  // The position where the next record goes.
  std::uint64_t Position() const { return written_ + buffer_.size(); }

  void PutByte(Bytes& out, std::uint8_t v) const { out.push_back(v); }
  void PutWord(Bytes& out, std::uint16_t v) const;
  void PutUnits(Bytes& out, const AnsiString& ansi, const WideString& wide) const;
  void PutUtf8(Bytes& out, const std::string& text, int codePage) const;
  void PutAnsi(Bytes& out, const AnsiString& text, int codePage) const;
  void PutWide(Bytes& out, const WideString& text, int codePage) const;
  void PutFixedCode(Bytes& out, const std::string& code) const;
  void PutCharacter(Bytes& out, const std::string& character, int codePage) const;
  void BeginRecord(Bytes& out) const;
  void EndRecord(Bytes& out) const;
  template <class S>
  void WriteRow(const std::vector<S>& strings, const TVxContext& context);
  Bytes HeaderBytes() const;

  std::string target_;
  std::unique_ptr<platform::AtomicFile> file_;
  Bytes buffer_;
  std::uint64_t written_ = 0;
  TState state_ = TState::Idle;
  std::vector<int> codePages_;
  TGfdLimits limits_;
  std::optional<TGfdTime> saveTime_;
  // The record being written, for messages: "row 12", "info block"; spelt out only when a
  // message needs it.
  const char* placeWhat_ = nullptr;
  int placeIndex_ = -1;
};

}  // namespace pd
