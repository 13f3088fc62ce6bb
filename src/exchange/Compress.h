#pragma once
// The package archive: one file (or program resource) holding any number of files, each
// coded with one of five methods, with its name, FAT time stamp, attributes and checksum.
//
//   archive header (21 bytes)  "SPIS" 0x1A, method id (3 letters), i32 total of the sizes,
//                              u8 type 1, u32 0, u32 lock flag (2 with a positive key)
//   entry header (25 bytes)    i16 name length, u32 FAT date (high) and time (low),
//                              u16 attributes, u32 size, u32 stored size, u8 method,
//                              u32 checksum (byte sum + key), u32 lock flag
//   then the name (8-bit, system code page, "\" between folders) and the stored data.
//
// Every file is written beside its target and renamed over it once whole: a damaged
// entry, a full disk or a wrong key leave the old file as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/Codecs.h"
#include "platform/Stream.h"

namespace pd::exchange {

class EInsufficientDiskSpace : public ECompressError {
 public:
  using ECompressError::ECompressError;
};
class EUnrecognizedCompressionMethod : public ECompressError {
 public:
  using ECompressError::ECompressError;
};
class EInvalidHeaderArchiveType : public ECompressError {
 public:
  using ECompressError::ECompressError;
};
class EInvalidHeader : public ECompressError {
 public:
  using ECompressError::ECompressError;
};
class EBadChecksum : public ECompressError {
 public:
  using ECompressError::ECompressError;
};
class EInvalidKey : public ECompressError {
 public:
  using ECompressError::ECompressError;
};
// A name that would leave the target folder, that the code page cannot hold, that two
// files share, or a file too large for the format: refused before anything is written.
class EInvalidEntryName : public ECompressError {
 public:
  using ECompressError::ECompressError;
};

enum TCProcessMode { cpmCompress = 0, cpmExpand = 1 };

inline constexpr std::uint16_t faReadOnly = 0x01;
inline constexpr std::uint16_t faHidden = 0x02;
inline constexpr std::uint16_t faSysFile = 0x04;
inline constexpr std::uint16_t faArchive = 0x20;

struct TCompressedFileInfo {
  std::uint32_t TimeStamp = 0;
  std::uint16_t Attributes = 0;
  std::uint32_t Size = 0;
  std::uint32_t StoredSize = 0;
  int Method = 0;
  std::uint32_t Checksum = 0;
  bool Locked = false;
  std::uint64_t Offset = 0;  // of the entry header in the stream
};
using TCompressedFileList = std::vector<std::pair<std::string, TCompressedFileInfo>>;

// A file the last expansion did not write, with the reason.
struct TSkippedFile {
  std::string Name;
  std::string Reason;
};

// FAT packed date and time (date high) of a local time; 1980-01-01 for earlier times.
std::uint32_t FatTimeStamp(std::int64_t unixTime);
std::int64_t UnixTime(std::uint32_t fatTimeStamp);
// The three letters of a method index ("NON" ... "LH5"); empty for others.
std::string MethodId(int method);

// Why a stored name may not be expanded (empty when it may): "..", a leading separator, a
// drive letter, an empty part. Both separators count.
std::string UnsafeNameReason(const std::string& storedName);

class TCompress {
 public:
  TCompress();

  // Base folder; a non-empty value gets a trailing separator.
  void SetTargetPath(const std::string& path);
  const std::string& TargetPath() const { return targetPath_; }

  bool MakeDirectories = false;
  bool ExceptionOnFileError = false;
  bool CheckSpaceBeforeExpand = false;
  // 0: no protection. A positive key scrambles and locks entries; a negative one is refused.
  std::int32_t Key = 0;

  std::function<void(std::string& path, TCProcessMode mode)> OnCheckFile;
  std::function<void(int& percentDone)> OnShowProgress;
  std::function<void(ByteSink& dest, ByteSource& source, std::string& compressId, std::uint32_t& outputSize,
                     std::uint32_t& checksum)>
      OnCompress;
  std::function<void(ByteSink& dest, ByteSource& source, std::uint32_t sourceSize, std::uint32_t destSize,
                     const std::string& compressId, std::uint32_t& checksum)>
      OnExpand;
  std::function<void(const std::string& compressId, bool& recognized)> OnRecognize;
  // Free bytes of the folder's file system (tests put their own).
  std::function<std::uint64_t(const std::string& folder)> FreeSpace;

  // Packs the files into the archive; entries of an existing archive whose names are not
  // among the new ones stay, after them. On return the list holds the stored names added.
  void AddFiles(const std::string& archive, std::vector<std::string>& files, int method);
  void AddFile(const std::string& archive, std::string& file, int method);

  // Expands the archive at the stream's position; with a selection only those names, and
  // on return the selection holds the full path of every file written.
  void ExpandArchive(platform::Stream& stream, std::vector<std::string>* selection = nullptr);
  void ScanArchive(platform::Stream& stream, TCompressedFileList& list);

  // What the last ExpandArchive left unwritten (refused names, files that could not be made).
  const std::vector<TSkippedFile>& Skipped() const { return skipped_; }
  int CompressionRatio() const { return ratio_; }
  std::int64_t CompressTimeMs() const { return timeMs_; }

 private:
  struct Planned;
  void WriteEntry(class TempFile& out, const Planned& file, int method, std::string& compressId);
  void DecodeEntry(platform::Stream& stream, const TCompressedFileInfo& info, ByteSink& out);
  void Progress(int& percent);

  std::string targetPath_;
  std::vector<TSkippedFile> skipped_;
  int ratio_ = 100;
  std::int64_t timeMs_ = 0;
};

}  // namespace pd::exchange
