/*
 * Packs files into a single archive and expands them again. Adding checks the whole list first,
 * then writes the new entries to a temporary file, copies in the old entries that were not
 * replaced, and commits last. While packing, bytes pass from FileSource through a coder into
 * ArchiveSink, which scrambles them; while expanding, they pass from EntrySource through a decoder
 * into SummingSink and TempSink. Both directions need the same Key, which scrambles the stored
 * bytes and is also added to the checksum. Headers go out with provisional values and are
 * overwritten in place once sizes and sums are known.
 */
#include "exchange/Compress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "exchange/TempFile.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Strings.h"

namespace pd::exchange {

namespace {

constexpr std::size_t kArchiveHeader = 21;
constexpr std::size_t kEntryHeader = 25;
constexpr char kSignature[5] = {'S', 'P', 'I', 'S', 0x1A};
// Written as the lock value when a key is in use; ReadEntryHeader treats anything above zero as
// locked.
constexpr std::uint32_t kLocked = 2;

// Numbers are laid out byte by byte, lowest first, so the format does not depend on the host's
// byte order: Put32 of 0x01020304 gives 04 03 02 01.
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct ArchiveHeader {
  std::string id;
  std::int32_t total = 0;
  std::uint32_t lock = 0;
};

// Layout: signature at 0, method id at 5, total of uncompressed sizes at 8, archive type at 12,
// lock at 17. Bytes 13 to 16 stay zero. An id shorter than three characters is padded with spaces,
// which keeps the later offsets fixed.
std::array<std::uint8_t, kArchiveHeader> EncodeArchiveHeader(const ArchiveHeader& h) {
  std::array<std::uint8_t, kArchiveHeader> b{};
  std::memcpy(b.data(), kSignature, 5);
  for (int i = 0; i < 3; ++i) b[5 + i] = static_cast<std::uint8_t>(i < static_cast<int>(h.id.size()) ? h.id[i] : ' ');
  Put32(&b[8], static_cast<std::uint32_t>(h.total));
  b[12] = 1;
  Put32(&b[17], h.lock);
  return b;
}

// Offsets here must match those in ReadEntryHeader. The length is fixed, so WriteEntry can write a
// provisional header and later replace it without moving the name or data behind it.
std::array<std::uint8_t, kEntryHeader> EncodeEntryHeader(std::size_t nameLength, const TCompressedFileInfo& e,
                                                          std::uint32_t lock) {
  std::array<std::uint8_t, kEntryHeader> b{};
  Put16(&b[0], static_cast<std::uint16_t>(nameLength));
  Put32(&b[2], e.TimeStamp);
  Put16(&b[6], e.Attributes);
  Put32(&b[8], e.Size);
  Put32(&b[12], e.StoredSize);
  b[16] = static_cast<std::uint8_t>(e.Method);
  Put32(&b[17], e.Checksum);
  Put32(&b[21], lock);
  return b;
}

// One entry header and its name, or nothing when the stream has no complete one left.
bool ReadEntryHeader(platform::Stream& s, TCompressedFileInfo& info, std::string& name, std::uint64_t end) {
  std::uint64_t at = s.Position();
  // end is an absolute stream position. Fewer than 25 bytes left means no further entry, and the
  // position has not moved yet.
  if (end < at + kEntryHeader) return false;
  std::array<std::uint8_t, kEntryHeader> b{};
  s.ReadBuffer(b.data(), b.size());
  // The length is read as signed, so a value of 0x8000 or more turns negative and ends the
  // listing, as does a name reaching past end. The position is put back to the start of the header
  // in that case.
  auto length = static_cast<std::int16_t>(Get16(&b[0]));
  if (length < 0 || end < s.Position() + static_cast<std::uint64_t>(length)) {
    s.Seek(at);
    return false;
  }
  name.assign(static_cast<std::size_t>(length), '\0');
  if (length > 0) s.ReadBuffer(name.data(), name.size());
  info.TimeStamp = Get32(&b[2]);
  info.Attributes = Get16(&b[6]);
  info.Size = Get32(&b[8]);
  info.StoredSize = Get32(&b[12]);
  info.Method = b[16];
  info.Checksum = Get32(&b[17]);
  info.Locked = static_cast<std::int32_t>(Get32(&b[21])) > 0;
  // Offset points at the entry header, not at the data; AddFiles seeks back to it to copy the
  // header as it stands.
  info.Offset = at;
  return true;
}

bool SameName(const std::string& a, const std::string& b) { return SameTextAscii(a, b); }

bool HasPrefixIgnoringCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

std::string KeyBytesMessage() { return TranslateText("File locked -- valid key required"); }

// The key's four bytes, lowest first, cycling from byte 0 for every entry.
class KeyStream {
 public:
  explicit KeyStream(std::int32_t key) : key_(static_cast<std::uint32_t>(key)) {}
  // XOR undoes itself, so the same call scrambles and unscrambles. With key 0x01020304 the bytes
  // are combined with 04, 03, 02, 01, 04 and so on. Key 0 leaves the data as it is.
  void Apply(std::uint8_t* p, std::size_t n) {
    if (key_ == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
      p[i] ^= static_cast<std::uint8_t>(key_ >> (8 * (pos_ & 3)));
      ++pos_;
    }
  }

 private:
  std::uint32_t key_;
  // Kept across calls, so the result does not depend on how the data is cut into blocks. A new
  // entry needs a new KeyStream to start from byte 0 again.
  std::size_t pos_ = 0;
};

// Reads a file being packed: sums its bytes and reports progress.
class FileSource : public ByteSource {
 public:
  FileSource(int fd, std::uint32_t size, std::function<void(int&)> progress)
      : fd_(fd), size_(size), progress_(std::move(progress)) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
    // Reading stops at the planned size even if the file has grown since, which keeps the entry
    // within the size in its header. An empty file returns here, before the percentage would
    // divide by zero.
    std::size_t want = std::min<std::size_t>(count, size_ - done_);
    if (want == 0) return 0;
    ssize_t n;
    do {
      n = ::read(fd_, buffer, want);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw EInOutError(TranslateText("Read error during compression"));
    for (ssize_t i = 0; i < n; ++i) sum_ += buffer[i];
    done_ += static_cast<std::uint32_t>(n);
    if (progress_) {
      // Small files multiply first for precision; larger ones divide the size first. With 250000
      // bytes, 125000 done gives 125000 / 2500 = 50.
      int percent = size_ <= 100000 ? static_cast<int>(std::uint64_t{done_} * 100 / size_)
                                    : static_cast<int>(done_ / (size_ / 100));
      // The callback may raise to cancel, which unwinds through the coder.
      progress_(percent);
    }
    std::this_thread::yield();
    return static_cast<std::size_t>(n);
  }
  std::uint32_t Sum() const { return sum_; }

 private:
  int fd_;
  std::uint32_t size_;
  std::uint32_t done_ = 0;
  std::uint32_t sum_ = 0;
  std::function<void(int&)> progress_;
};

// Writes coded bytes into the archive, scrambled with the key, never more than the limit.
class ArchiveSink : public ByteSink {
 public:
  ArchiveSink(TempFile& out, std::uint64_t limit, std::int32_t key) : out_(out), limit_(limit), key_(key) {}
  void Write(const std::uint8_t* buffer, std::size_t count) override {
    // Checked before anything is written, so the entry cannot outgrow the limit. Coded data of
    // exactly the limit is still accepted, which is what lets a plain copy of the file fit.
    if (written_ + count > limit_) throw EUnableToCompress();
    // The caller's buffer is const, so the scrambling works on a copy.
    tmp_.assign(buffer, buffer + count);
    key_.Apply(tmp_.data(), tmp_.size());
    out_.Write(tmp_.data(), tmp_.size());
    written_ += count;
  }
  std::uint64_t Written() const { return written_; }

 private:
  TempFile& out_;
  std::uint64_t limit_;
  KeyStream key_;
  std::uint64_t written_ = 0;
  std::vector<std::uint8_t> tmp_;
};

// Stored bytes of one entry from the archive stream, unscrambled.
class EntrySource : public ByteSource {
 public:
  EntrySource(platform::Stream& s, std::uint64_t size, std::int32_t key, bool unscramble)
      : s_(s), left_(size), key_(unscramble ? key : 0) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, left_));
    if (want == 0) return 0;
    std::size_t n = s_.Read(buffer, want);
    left_ -= n;
    // An early end of the stream is remembered as the end of the entry, so later reads return 0
    // without touching the stream.
    if (n == 0) left_ = 0;
    key_.Apply(buffer, n);
    return n;
  }

 private:
  platform::Stream& s_;
  std::uint64_t left_;
  KeyStream key_;
};

class SummingSink : public ByteSink {
 public:
  explicit SummingSink(ByteSink& out) : out_(out) {}
  void Write(const std::uint8_t* buffer, std::size_t count) override {
    // The checksum is the plain sum of the decoded bytes, wrapping at 32 bits, and matches what
    // FileSource adds up while packing.
    for (std::size_t i = 0; i < count; ++i) sum_ += buffer[i];
    out_.Write(buffer, count);
  }
  std::uint32_t Sum() const { return sum_; }

 private:
  ByteSink& out_;
  std::uint32_t sum_ = 0;
};

// Gathers the decoded bytes into large writes; Flush before the file is committed.
class TempSink : public ByteSink {
 public:
  explicit TempSink(TempFile& f) : f_(f) { buf_.reserve(kSize); }
  void Write(const std::uint8_t* buffer, std::size_t count) override {
    // Flushing first keeps the byte order: a block of kSize or more goes straight to the file, and
    // by then nothing older is waiting in the buffer. It also keeps the buffer within its reserved
    // size.
    if (buf_.size() + count > kSize) Flush();
    if (count >= kSize) f_.Write(buffer, count);
    else buf_.insert(buf_.end(), buffer, buffer + count);
  }
  void Flush() {
    if (!buf_.empty()) f_.Write(buf_.data(), buf_.size());
    buf_.clear();
  }

 private:
  static constexpr std::size_t kSize = 256 * 1024;
  TempFile& f_;
  std::vector<std::uint8_t> buf_;
};

class NullSink : public ByteSink {
 public:
  void Write(const std::uint8_t*, std::size_t) override {}
};

bool IsKnownId(const std::string& id) {
  return id == "NON" || id == "RLE" || id == "LZH" || id == "CUS" || id == "LH5";
}

// Gives "." for a bare name and "/" for a file directly under the root, so the result can be
// passed to statvfs in both cases.
std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::uint64_t SystemFreeSpace(const std::string& folder) {
  struct statvfs fs {};
  // When the system cannot tell, the space counts as unlimited and the check in ExpandArchive lets
  // the entry through.
  if (::statvfs(folder.c_str(), &fs) != 0) return UINT64_MAX;
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

unsigned DefaultMode() {
  // The mask can only be read by setting one, so it is set to zero and put back at once. A mask of
  // 022 gives mode 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

// Packs local time: the date in the upper 16 bits, with years counted from 1980, and the time in
// the lower 16, with seconds halved. 2024-03-15 10:30:44 becomes date 0x586F and time 0x53D6. Odd
// seconds are lost.
std::uint32_t FatTimeStamp(std::int64_t unixTime) {
  std::time_t t = static_cast<std::time_t>(unixTime);
  std::tm tm{};
  // Times before 1980, or ones that cannot be converted, become midnight on 1 January 1980, the
  // earliest date the format holds.
  if (!::localtime_r(&t, &tm) || tm.tm_year < 80) return (1u << 5 | 1u) << 16;
  // The year has seven bits, so 1980 + 127 = 2107 is the last one; a larger value would spill out
  // of the field.
  if (tm.tm_year > 207) tm.tm_year = 207;
  std::uint32_t date = static_cast<std::uint32_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  std::uint32_t time = static_cast<std::uint32_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return date << 16 | time;
}

std::int64_t UnixTime(std::uint32_t fat) {
  std::tm tm{};
  std::uint32_t date = fat >> 16, time = fat & 0xFFFF;
  tm.tm_year = static_cast<int>((date >> 9) + 80);
  tm.tm_mon = static_cast<int>(((date >> 5) & 15)) - 1;
  tm.tm_mday = static_cast<int>(date & 31);
  tm.tm_hour = static_cast<int>(time >> 11);
  tm.tm_min = static_cast<int>((time >> 5) & 63);
  tm.tm_sec = static_cast<int>((time & 31) * 2);
  // The stamp does not say whether summer time applied, so mktime works it out from the local
  // rules. It also normalizes fields out of range: a stamp of 0 has month -1 and day 0 and comes
  // out as 30 November 1979.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

std::string MethodId(int method) {
  static const char* ids[] = {"NON", "RLE", "LZH", "CUS", "LH5"};
  return method >= 0 && method < 5 ? ids[method] : std::string();
}

// Returns an empty string when the name may be used, otherwise a text for the user. Used both when
// packing and when expanding, since an archive can carry names that AddFiles would have refused.
std::string UnsafeNameReason(const std::string& name) {
  if (name.empty()) return TranslateText("the name is empty");
  if (name[0] == '\\' || name[0] == '/') return TranslateText("the name starts at the root of the disk");
  if (name.size() >= 2 && name[1] == ':') return TranslateText("the name holds a drive letter");
  std::string::size_type start = 0;
  // Both separators split the name, because ExpandArchive turns backslashes into slashes. The loop
  // also runs with start at the very end, so a trailing separator as in "a\" yields an empty part
  // and is refused. "a\..\b" is refused too, while "a..b" passes.
  while (start <= name.size()) {
    std::string::size_type sep = name.find_first_of("\\/", start);
    std::string part = name.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
    if (part == "..") return TranslateText("the name leads out of the target folder");
    if (part.empty() || part == ".") return TranslateText("the name has an empty part");
    if (sep == std::string::npos) break;
    start = sep + 1;
  }
  return {};
}

TCompress::TCompress() : FreeSpace(SystemFreeSpace) {}

void TCompress::SetTargetPath(const std::string& path) {
  targetPath_ = path;
  // The closing slash lets the path be joined to or cut from a name directly. An empty path stays
  // empty, since adding a slash would turn it into the root.
  if (!targetPath_.empty() && targetPath_.back() != '/') targetPath_ += '/';
}

void TCompress::Progress(int& percent) {
  if (OnShowProgress) OnShowProgress(percent);
  // A handler cancels by setting the percentage to -1. The exception leaves AddFiles before
  // Commit.
  if (percent == -1) throw EVxCancelled();
}

struct TCompress::Planned {
  std::string path;      // the file on disk
  std::string stored;    // the stored name, 8-bit
  std::string shown;     // the stored name, UTF-8
  std::uint32_t size = 0;
};

void TCompress::AddFile(const std::string& archive, std::string& file, int method) {
  std::vector<std::string> files{file};
  AddFiles(archive, files, method);
  // The caller gets back the stored name, or an empty string when the file was passed over.
  file = files.empty() ? std::string() : files.front();
}

void TCompress::AddFiles(const std::string& archive, std::vector<std::string>& files, int method) {
  // ArchiveSink would scramble with a negative key, but the lock is only set for keys above zero,
  // so DecodeEntry would not unscramble the entry.
  if (Key < 0) throw EInvalidKey(TranslateText("A negative key writes entries that nobody can expand"));
  if (method < 0 || method > 4) throw EUnrecognizedCompressionMethod(FormatText("Unrecognized compression method: \"%s\" in header", {std::to_string(method)}));
  const int cp = platform::CodePage::SystemAnsiCodePage();
  std::string target = platform::ResolveLinks(archive);

  // Plan every entry before anything is written: names, sizes and clashes are refused whole.
  std::vector<Planned> plan;
  std::vector<std::string> kept;
  std::size_t stop = files.size();
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i];
    // The archive is left out of itself, whether it is named directly or by the path its links
    // resolve to.
    if (SameName(path, archive) || SameName(path, target)) continue;
    std::string name = path;
    if (!targetPath_.empty() && HasPrefixIgnoringCase(name, targetPath_)) name = name.substr(targetPath_.size());
    // The handler may change the stored name, empty it to pass over the file, or set "*" to stop;
    // the files from there on stay in the list.
    if (OnCheckFile) OnCheckFile(name, cpmCompress);
    if (name.empty()) continue;
    if (name == "*") {
      stop = i;
      break;
    }
    // Only the drive letter goes. "C:\a" becomes "\a", which UnsafeNameReason then refuses for
    // starting at the root.
    if (name.size() >= 2 && name[1] == ':') name = name.substr(2);
    for (char& c : name)
      if (c == '/') c = '\\';
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0) {
      if (ExceptionOnFileError) throw EInOutError(FormatText("Cannot open file %s", {path}));
      continue;
    }
    std::string reason = UnsafeNameReason(name);
    if (!reason.empty())
      throw EInvalidEntryName(FormatText("%s cannot be stored as \"%s\": %s", {path, name, reason}));
    AnsiString stored = platform::CodePage::FromUtf8(name, cp);
    // Characters the code page lacks would come back changed, so the name must survive the trip
    // there and back unaltered.
    if (!platform::CodePage::IsValidUtf8(name) || platform::CodePage::ToUtf8(stored, cp) != name)
      throw EInvalidEntryName(FormatText("%s cannot be stored: its name %s cannot be written in code page %d", {path, name, cp}));
    if (static_cast<std::uint64_t>(st.st_size) > 0xFFFFFFFFull)
      throw EInvalidEntryName(FormatText("%s is 4 GB or larger and cannot be packed", {path}));
    total += static_cast<std::uint64_t>(st.st_size);
    // The archive header holds the total as a signed 32-bit number, so the sum has to stay at or
    // below 0x7FFFFFFF.
    if (total > 0x7FFFFFFFull)
      throw EInvalidEntryName(FormatText("The files come to 2 GB or more and cannot be packed together (at %s)", {path}));
    // Compared as stored and ignoring case, so "A.txt" and "a.txt" clash, as would two files whose
    // names became equal after the target path was cut off.
    for (const Planned& p : plan)
      if (SameName(p.stored, stored))
        throw EInvalidEntryName(FormatText("%s and %s would both be stored as %s", {p.path, path, name}));
    plan.push_back({path, stored, name, static_cast<std::uint32_t>(st.st_size)});
  }

  struct stat old {};
  bool existed = ::stat(target.c_str(), &old) == 0;
  TempFile out(target);
  ArchiveHeader header{MethodId(method), 0, Key > 0 ? kLocked : 0};
  std::vector<std::string> added;
  try {
    // Provisional header that reserves the 21 bytes; the total, and an id changed by the
    // OnCompress handler, are known only after the entries are written.
    auto bytes = EncodeArchiveHeader(header);
    out.Write(bytes.data(), bytes.size());
    for (const Planned& p : plan) {
      std::string id = header.id;
      WriteEntry(out, p, method, id);
      header.id = id;
      header.total += static_cast<std::int32_t>(p.size);
      added.push_back(p.stored);
    }
    bytes = EncodeArchiveHeader(header);
    out.WriteAt(0, bytes.data(), bytes.size());
  } catch (const EInOutError&) {
    throw EInsufficientDiskSpace(TranslateText("Disk protected or full during compression"));
  }

  // The archive header and an entry header together take 46 bytes, so an old file must be longer
  // than that to hold a named entry. Its entries are copied behind the new ones.
  if (existed && old.st_size > 46) {
    platform::FileStream in(target);
    std::array<std::uint8_t, kArchiveHeader> hb{};
    in.ReadBuffer(hb.data(), hb.size());
    if (std::memcmp(hb.data(), kSignature, 5) != 0)
      throw EInvalidHeader(FormatText("%s: %s", {archive, TranslateText("Can't recognize compressed file header")}));
    try {
      TCompressedFileInfo info;
      std::string name;
      // Counting starts from the new files, so the limit covers old and new entries together.
      std::uint64_t sum = static_cast<std::uint32_t>(header.total);
      while (ReadEntryHeader(in, info, name, in.Size())) {
        std::uint64_t dataEnd = in.Position() + info.StoredSize;
        if (dataEnd > in.Size()) break;
        bool replaced = false;
        for (const std::string& a : added) replaced = replaced || SameName(a, name);
        // A new file takes the place of the old entry with the same name, so the old one is
        // stepped over and not counted.
        if (replaced) {
          in.Seek(dataEnd);
          continue;
        }
        sum += info.Size;
        if (sum > 0x7FFFFFFFull)
          throw EInvalidEntryName(FormatText("The files come to 2 GB or more and cannot be packed together (at %s)",
                                             {platform::CodePage::ToUtf8(name, cp)}));
        auto eb = EncodeEntryHeader(name.size(), info, info.Locked ? kLocked : 0);
        in.Seek(info.Offset);
        in.ReadBuffer(eb.data(), eb.size());  // copied unchanged
        out.Write(eb.data(), eb.size());
        out.Write(name.data(), name.size());
        // Moves past the name, which was written from memory, to the stored data. After the copy
        // the stream stands at the next entry header.
        in.Seek(info.Offset + kEntryHeader + name.size());
        std::vector<std::uint8_t> buf(8192);
        std::uint64_t left = info.StoredSize;
        while (left > 0) {
          std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
          in.ReadBuffer(buf.data(), n);
          out.Write(buf.data(), n);
          left -= n;
        }
      }
      header.total = static_cast<std::int32_t>(sum);
      auto bytes = EncodeArchiveHeader(header);
      out.WriteAt(0, bytes.data(), bytes.size());
    } catch (const EInOutError&) {
      throw EInsufficientDiskSpace(TranslateText("Disk full or write error during compression"));
    }
  }
  try {
    // A replaced archive keeps its permission bits; a new one gets the default for new files.
    out.Commit(existed ? (old.st_mode & 07777) : DefaultMode());
  } catch (const EInOutError&) {
    throw EInsufficientDiskSpace(TranslateText("Disk protected or full during compression"));
  }

  // The list keeps the stored names added, and the entries after a stop as they were.
  std::vector<std::string> result;
  // Files passed over during planning drop out of the list here.
  for (const Planned& p : plan) result.push_back(p.shown);
  for (std::size_t i = stop; i < files.size(); ++i) result.push_back(files[i]);
  files = std::move(result);
}

void TCompress::WriteEntry(TempFile& out, const Planned& file, int method, std::string& compressId) {
  auto started = std::chrono::steady_clock::now();
  int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError(FormatText("Cannot open file %s", {file.path}));
  struct stat st {};
  ::fstat(fd, &st);
  TCompressedFileInfo info;
  info.TimeStamp = FatTimeStamp(static_cast<std::int64_t>(st.st_mtime));
  std::string base = file.path.substr(file.path.rfind('/') == std::string::npos ? 0 : file.path.rfind('/') + 1);
  info.Attributes = faArchive;
  if ((st.st_mode & 0222) == 0) info.Attributes |= faReadOnly;
  if (!base.empty() && base[0] == '.') info.Attributes |= faHidden;
  // The planned size is used, not the one from fstat, so that the entry agrees with the total
  // AddFiles checked.
  info.Size = file.size;
  const std::uint64_t headerAt = out.Size();
  auto hb = EncodeEntryHeader(file.stored.size(), info, 0);
  out.Write(hb.data(), hb.size());
  out.Write(file.stored.data(), file.stored.size());
  const std::uint64_t dataAt = out.Size();

  int percent = 0;
  Progress(percent);
  std::uint32_t sum = 0;
  int used = method;
  // Can be run again from scratch: it rewinds the file, cuts the archive back to where the data
  // starts, and makes a new source and sink, so the sum and the key position start at zero again.
  auto code = [&](int m) {
    ::lseek(fd, 0, SEEK_SET);
    out.Truncate(dataAt);
    FileSource src(fd, file.size, [this](int& p) { Progress(p); });
    ArchiveSink sink(out, file.size, Key);
    if (m == cmCustom) {
      std::uint32_t outSize = 0, checksum = 0;
      // The handler must report the byte sum of the uncompressed data, because DecodeEntry
      // compares the checksum with the sum of what OnExpand writes.
      if (OnCompress) OnCompress(sink, src, compressId, outSize, checksum);
      sum = checksum;
      return;
    }
    switch (m) {
      case cmRle: EncodeRle(src, sink); break;
      case cmLzh: EncodeLzh(src, sink); break;
      case cmLh5: EncodeLh5(src, sink); break;
      default: {
        std::array<std::uint8_t, 8192> buf{};
        while (std::size_t n = src.Read(buf.data(), buf.size())) sink.Write(buf.data(), n);
      }
    }
    // The coders stop at the end of what they read; the sum covers every byte.
    std::array<std::uint8_t, 8192> rest{};
    while (src.Read(rest.data(), rest.size()) > 0) {
    }
    sum = src.Sum();
  };
  try {
    // The inner block falls back to a plain copy when the coded form outgrows the file. The outer
    // one closes the descriptor on every failure, including one during that second run.
    try {
      code(method);
    } catch (const EUnableToCompress&) {
      used = cmNon;
      code(cmNon);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  info.StoredSize = static_cast<std::uint32_t>(out.Size() - dataAt);
  info.Method = used;
  // Adding the key lets DecodeEntry notice a wrong one: a sum of 1000 with key 7 is stored as
  // 1007. Without a key the plain sum is stored.
  info.Checksum = sum + static_cast<std::uint32_t>(Key);
  hb = EncodeEntryHeader(file.stored.size(), info, Key > 0 ? kLocked : 0);
  out.WriteAt(headerAt, hb.data(), hb.size());
  percent = 100;
  Progress(percent);
  // Stored size as a percentage of the original, so 2500 bytes out of 10000 give 25. An empty file
  // counts as 100 to avoid dividing by zero.
  ratio_ = info.Size == 0 ? 100 : static_cast<int>(std::uint64_t{info.StoredSize} * 100 / info.Size);
  timeMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
}

// Lists entries without decoding them, starting at the stream's current position and appending to
// list. The signature is not checked here.
void TCompress::ScanArchive(platform::Stream& stream, TCompressedFileList& list) {
  std::uint64_t start = stream.Position();
  if (stream.Size() <= start + 45) return;
  stream.Seek(start + kArchiveHeader);
  TCompressedFileInfo info;
  std::string name;
  while (ReadEntryHeader(stream, info, name, stream.Size())) {
    list.emplace_back(name, info);
    // An entry whose data is cut short is still listed, but nothing can follow it. Comparing by
    // subtraction avoids seeking past the end.
    if (stream.Size() - stream.Position() < info.StoredSize) break;
    stream.Seek(stream.Position() + info.StoredSize);
  }
}

// The stream must stand at the first stored byte of the entry. Returns normally only when the
// checksum is accepted; by then the decoded bytes have already gone to out, so the caller must
// discard them on an exception.
void TCompress::DecodeEntry(platform::Stream& stream, const TCompressedFileInfo& info, ByteSink& out) {
  if (info.Locked && Key == 0) throw EInvalidKey(KeyBytesMessage());
  EntrySource src(stream, info.StoredSize, Key, info.Locked);
  SummingSink sink(out);
  std::uint32_t customSum = 0;
  try {
    switch (info.Method) {
      case cmNon: DecodeNon(src, info.StoredSize, sink, info.Size); break;
      case cmRle: DecodeRle(src, info.StoredSize, sink, info.Size); break;
      case cmLzh: DecodeLzh(src, info.StoredSize, sink, info.Size); break;
      case cmLh5: DecodeLh5(src, info.StoredSize, sink, info.Size); break;
      case cmCustom:
        if (OnExpand) OnExpand(sink, src, info.StoredSize, info.Size, "CUS", customSum);
        break;
      default: throw EDamagedData();
    }
  } catch (const ECompressError&) {
    // A wrong key turns the stored bytes into noise that a decoder reports as damage, so for a
    // locked entry the failure is reported as a key problem.
    if (info.Locked) throw EInvalidKey(KeyBytesMessage());
    throw;
  }
  std::uint32_t sum = sink.Sum();
  // The plain sum is accepted for locked entries as well, and a zero checksum on an uncompressed
  // entry counts as no checksum.
  if (info.Checksum == sum || (info.Checksum == 0 && info.Method == cmNon)) return;
  if (!info.Locked) throw EBadChecksum(TranslateText("Bad checksum during expansion -- data may be invalid"));
  // Reverses the addition made in WriteEntry: a stored 1007 with key 7 needs a decoded sum of
  // 1000.
  if (info.Checksum != sum + static_cast<std::uint32_t>(Key)) throw EInvalidKey(KeyBytesMessage());
}

// A null selection expands everything. Otherwise it names the entries wanted and, on success, is
// replaced by the paths written; after an exception it still holds what the caller passed.
void TCompress::ExpandArchive(platform::Stream& stream, std::vector<std::string>* selection) {
  skipped_.clear();
  std::vector<std::string> written;
  const std::uint64_t end = stream.Size();
  // Anything shorter than an archive header is taken as an empty archive, not as an error.
  if (end - stream.Position() <= 20) {
    if (selection) selection->clear();
    return;
  }
  std::array<std::uint8_t, kArchiveHeader> hb{};
  stream.ReadBuffer(hb.data(), hb.size());
  if (std::memcmp(hb.data(), kSignature, 5) != 0) throw EInvalidHeader(TranslateText("Can't recognize compressed file header"));
  if (hb[12] != 1) throw EInvalidHeaderArchiveType(TranslateText("Archive type must be caMulti"));
  std::string id(reinterpret_cast<const char*>(&hb[5]), 3);
  if (!IsKnownId(id)) {
    bool recognized = false;
    // The id only decides whether to go on; each entry is decoded by the method in its own header.
    if (OnRecognize) OnRecognize(id, recognized);
    if (!recognized)
      throw EUnrecognizedCompressionMethod(FormatText("Unrecognized compression method: \"%s\" in header", {id}));
  }
  const int cp = platform::CodePage::SystemAnsiCodePage();
  const unsigned mode = DefaultMode();

  // Every entry to the archive's end: the header's total would leave trailing empty files out.
  TCompressedFileInfo info;
  std::string stored;
  while (ReadEntryHeader(stream, info, stored, end)) {
    const std::uint64_t dataAt = stream.Position();
    const std::uint64_t next = dataAt + info.StoredSize;
    // Seeks to an absolute position, so it does not matter how much of the data was read. For a
    // cut-off entry it lands on the end, where ReadEntryHeader finds nothing more and the loop
    // stops.
    auto skipEntry = [&] { stream.Seek(std::min(next, end)); };
    if (selection) {
      bool wanted = false;
      // The caller may give names either in the archive's code page or in UTF-8.
      for (const std::string& s : *selection) wanted = wanted || SameName(s, stored) ||
                                                       SameName(s, platform::CodePage::ToUtf8(stored, cp));
      if (!wanted) {
        skipEntry();
        continue;
      }
    }
    std::string name = platform::CodePage::ToUtf8(stored, cp);
    std::string reason = UnsafeNameReason(name);
    if (!reason.empty()) {
      if (ExceptionOnFileError) throw EInvalidEntryName(FormatText("%s is not expanded: %s", {name, reason}));
      skipped_.push_back({name, reason});
      skipEntry();
      continue;
    }
    std::string relative = name;
    for (char& c : relative)
      if (c == '\\') c = '/';
    std::string path = targetPath_ + relative;
    // The handler sees the full path and may redirect it, empty it to pass over the entry, or set
    // "*" to end the expansion.
    if (OnCheckFile) OnCheckFile(path, cpmExpand);
    if (path.empty()) {
      skipEntry();
      continue;
    }
    if (path == "*") break;
    if (CheckSpaceBeforeExpand) {
      std::uint64_t free = FreeSpace ? FreeSpace(FolderOf(path)) : UINT64_MAX;
      struct stat st {};
      std::uint64_t existing = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
      // The size matters only with less than 2 GB free. Testing that first also keeps the addition
      // from wrapping when the free space is unknown and stands at UINT64_MAX.
      if (free < (1ull << 31) && free + existing < info.Size)
        throw EInsufficientDiskSpace(FormatText("Not enough disk space to expand %s", {path}));
    }
    // Folders below the target are made, never followed when they are links.
    std::string problem;
    // Under the target, only the folders below it are examined: with target "/t/" and path
    // "/t/a/b" the first one is "/t/a". If there is no target or the handler moved the path
    // elsewhere, the walk covers the whole path, begins after a leading slash, and accepts links.
    std::string::size_type from = path.compare(0, targetPath_.size(), targetPath_) == 0 ? targetPath_.size() : 0;
    for (std::string::size_type slash = path.find('/', from == 0 ? 1 : from); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      std::string dir = path.substr(0, slash);
      struct stat st {};
      if (::lstat(dir.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode) && from > 0) problem = TranslateText("a folder of the name is a symbolic link");
        else if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) problem = TranslateText("a file stands where a folder should be");
      } else if (MakeDirectories) {
        // EEXIST is no problem, since the folder may have appeared between the lstat and this
        // call.
        if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) problem = std::strerror(errno);
      } else {
        problem = TranslateText("the folder does not exist");
      }
      if (!problem.empty()) break;
    }
    struct stat existing {};
    if (problem.empty() && ::lstat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
      problem = TranslateText("a folder of that name exists");
    std::unique_ptr<TempFile> temp;
    if (problem.empty()) {
      try {
        temp = std::make_unique<TempFile>(path);
      } catch (const EInOutError& e) {
        problem = e.what();
      }
    }
    // All obstacles to creating the file meet here, so they are either raised or recorded in
    // skipped_ in the same way, before any data is decoded.
    if (!problem.empty()) {
      if (ExceptionOnFileError) throw EInOutError(FormatText("Cannot create file %s: %s", {path, problem}));
      skipped_.push_back({path, problem});
      skipEntry();
      continue;
    }
    stream.Seek(dataAt);
    TempSink sink(*temp);
    DecodeEntry(stream, info, sink);  // a failure discards the temporary file: the old one stays
    // Comes after DecodeEntry has accepted the checksum; without it the last buffered bytes would
    // be missing from the committed file.
    sink.Flush();
    unsigned fileMode = (info.Attributes & faReadOnly) ? (mode & ~0222u) : mode;
    temp->Commit(fileMode);
    std::int64_t t = UnixTime(info.TimeStamp);
    struct timespec times[2] = {{static_cast<time_t>(t), 0}, {static_cast<time_t>(t), 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    written.push_back(path);
    skipEntry();
  }
  if (selection) *selection = std::move(written);
}

}  // namespace pd::exchange
