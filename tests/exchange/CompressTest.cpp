/*
 * Exercises the archive writer and reader on real files in temporary folders: files are added, the
 * entry list is scanned, the archive is expanded, and contents, stamps, mode bits and folder
 * listings are compared. Archives that the writer would not make are put together byte by byte
 * from raw entries. The failure tests check two things, the exception and what is left on disk.
 * The ANSI code page is shared by the whole process, so the test that switches it has to put it
 * back.
 */
#include "exchange/Compress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ExchangeTestSupport.h"
#include "model/Exceptions.h"
#include "platform/CodePage.h"
#include "platform/Stream.h"

namespace pd::exchange {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::TempDir;

// The defaults describe a consistent entry with its checksum and stored size taken from the data.
// Setting either field makes the entry lie about itself. The checksum is 64 bits wide so that -1
// stays apart from every real 32-bit value, including 0.
struct RawEntry {
  std::string name;
  Bytes data;
  int method = 0;
  std::int64_t checksum = -1;  // -1: the byte sum
  std::uint32_t storedSize = UINT32_MAX;
};

// Writes the n low bytes of v, lowest first, so 0x20 in two bytes becomes 20 00.
void Put(Bytes& b, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An archive written by hand, so that the reader meets what our writer never makes.
Bytes RawArchive(const std::vector<RawEntry>& entries, const char* id = "NON") {
  // The header takes 21 bytes: 5 of signature, 3 of identifier from offset 5, 4 of total unpacked
  // size from offset 8, the type at offset 12, and 8 more. The offsets used in
  // DamagedEntryLeavesTheOldFileWhole and the "LH5" check rest on this layout.
  Bytes b{'S', 'P', 'I', 'S', 0x1A};
  b.insert(b.end(), id, id + 3);
  std::uint64_t total = 0;
  for (const RawEntry& e : entries) total += e.data.size();
  Put(b, total, 4);
  b.push_back(1);
  Put(b, 0, 8);
  for (const RawEntry& e : entries) {
    // The fixed part of an entry takes 25 bytes, followed by the name and then the data. The
    // checksum sits at offset 2 + 4 + 2 + 4 + 4 + 1 = 17 and is the plain sum of the unpacked
    // bytes, wrapping at 32 bits.
    std::uint32_t sum = 0;
    for (std::uint8_t c : e.data) sum += c;
    Put(b, e.name.size(), 2);
    Put(b, 0x5A210000, 4);
    Put(b, 0x20, 2);
    Put(b, e.data.size(), 4);
    Put(b, e.storedSize == UINT32_MAX ? e.data.size() : e.storedSize, 4);
    b.push_back(static_cast<std::uint8_t>(e.method));
    Put(b, e.checksum < 0 ? sum : static_cast<std::uint32_t>(e.checksum), 4);
    Put(b, 0, 4);
    b.insert(b.end(), e.name.begin(), e.name.end());
    b.insert(b.end(), e.data.begin(), e.data.end());
  }
  return b;
}

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

void Expand(TCompress& c, const std::string& archive, std::vector<std::string>* selection = nullptr) {
  platform::FileStream in(archive);
  c.ExpandArchive(in, selection);
}

TCompressedFileList Scan(const std::string& archive) {
  TCompress c;
  platform::FileStream in(archive);
  TCompressedFileList list;
  c.ScanArchive(in, list);
  return list;
}

// Files other than the ones named, left anywhere in the folder (temporaries).
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  // Folders are listed too, as "sub" beside "sub/B.TXT". The sort is needed because the iterator
  // promises no order.
  for (auto& e : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Compress, ArchiveRoundTripsEveryMethodWithStampsAndAttributes) {
  TempDir src, dst;
  std::vector<std::pair<std::string, Bytes>> files = {
      {"empty.txt", {}},          {"one.bin", {148}},          {"text.gfd", test::Text(120000)},
      {"noise.bin", test::Random(30000, 4)}, {"runs.txt", Bytes(5000, 'r')}};
  for (auto& [name, data] : files) test::WriteAll(src / name, data);
  ::chmod((src / "runs.txt").c_str(), 0444);
  // FAT stamps keep seconds in steps of two, so an odd second would not come back equal.
  const std::int64_t stamp = 1700000000;  // 2023-11-14, an even second
  struct timespec t[2] = {{stamp, 0}, {stamp, 0}};
  ::utimensat(AT_FDCWD, (src / "text.gfd").c_str(), t, 0);

  for (int method : {cmNon, cmRle, cmLzh, cmLh5}) {
    // The file name carries the number of the method, so the "a4.pkg" read after the loop is the
    // archive made with cmLh5.
    std::string archive = src / ("a" + std::to_string(method) + ".pkg");
    TCompress c;
    c.SetTargetPath(src.path().string());
    std::vector<std::string> list;
    for (auto& f : files) list.push_back(src / f.first);
    c.AddFiles(archive, list, method);
    // AddFiles rewrites the caller's list in place, from full paths to the names stored in the
    // archive, here relative to the target path. That is why the list is built again for each
    // method.
    EXPECT_EQ(list, (std::vector<std::string>{"empty.txt", "one.bin", "text.gfd", "noise.bin", "runs.txt"}));

    TCompressedFileList scanned = Scan(archive);
    ASSERT_EQ(scanned.size(), files.size());
    EXPECT_EQ(scanned[0].second.StoredSize, 0u);
    EXPECT_EQ(scanned[0].second.Method, method) << "an empty file keeps its method";
    // The method belongs to the entry: under LH5, the random bytes fall back to plain storage
    // while the other entries need not. A reader that went by the header's identifier would decode
    // this one wrongly.
    if (method == cmLh5) {
      EXPECT_EQ(scanned[3].second.Method, cmNon) << "noise is stored";
    }
    EXPECT_EQ(scanned[4].second.Attributes & faReadOnly, faReadOnly);

    TCompress x;
    x.SetTargetPath((dst / std::to_string(method)));
    x.MakeDirectories = true;
    fs::create_directories(dst / std::to_string(method));
    std::vector<std::string> written;
    std::vector<std::string>* all = nullptr;
    Expand(x, archive, all);
    for (auto& [name, data] : files)
      EXPECT_EQ(test::ReadAll(dst / (std::to_string(method) + "/" + name)), data) << method << " " << name;
    struct stat st {};
    ::stat((dst / (std::to_string(method) + "/text.gfd")).c_str(), &st);
    EXPECT_EQ(st.st_mtime, stamp);
    ::stat((dst / (std::to_string(method) + "/runs.txt")).c_str(), &st);
    EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only clears the write bits";
    ::stat((dst / (std::to_string(method) + "/one.bin")).c_str(), &st);
    // Just the owner's bit is checked, since the umask commonly clears write access for the
    // others.
    EXPECT_NE(st.st_mode & 0200, 0u);
    EXPECT_EQ(st.st_mode & 0111, 0u) << "no execute bit";
  }
  // The archive header names the method chosen even where an entry is stored.
  Bytes head = test::ReadAll(src / "a4.pkg");
  EXPECT_EQ(std::string(head.begin() + 5, head.begin() + 8), "LH5");
}

TEST(Compress, AddingReplacesSameNamedEntriesAndPutsNewOnesFirst) {
  TempDir d;
  test::WriteAll(d / "a.txt", AsBytes("first a"));
  test::WriteAll(d / "b.txt", AsBytes("first b"));
  std::string archive = d / "p.gfp";
  TCompress c;
  c.SetTargetPath(d.path().string());
  std::vector<std::string> list{d / "a.txt", d / "b.txt"};
  c.AddFiles(archive, list, cmLh5);
  fs::create_directories(d.path() / "sub");
  test::WriteAll(d / "sub/B.TXT", AsBytes("second b, longer"));
  std::string b = d / "sub/B.TXT";
  // With the target path moved to "sub", the file is stored as "B.TXT" without a folder. That
  // equals the existing "b.txt" when case is ignored, so the old entry is replaced instead of a
  // second one being added.
  c.SetTargetPath((d.path() / "sub").string());
  c.AddFile(archive, b, cmRle);
  EXPECT_EQ(b, "B.TXT");
  TCompressedFileList scanned = Scan(archive);
  ASSERT_EQ(scanned.size(), 2u);
  EXPECT_EQ(scanned[0].first, "B.TXT");
  EXPECT_EQ(scanned[1].first, "a.txt");
  Bytes bytes = test::ReadAll(archive);
  std::int32_t total = bytes[8] | bytes[9] << 8;
  // The total counts unpacked sizes: 7 for "first a" and 16 for "second b, longer". The 7 bytes of
  // the replaced "first b" are gone from it. Two of the four bytes are enough to read a value this
  // small.
  EXPECT_EQ(total, 7 + 16);
  // No temporary file stays beside it.
  EXPECT_EQ(Listing(d.path()), (std::vector<std::string>{"a.txt", "b.txt", "p.gfp", "sub", "sub/B.TXT"}));
}

TEST(Compress, KeysLockEntries) {
  TempDir d;
  test::WriteAll(d / "s.txt", test::Text(5000));
  std::string archive = d / "k.gfp";
  TCompress c;
  c.SetTargetPath(d.path().string());
  c.Key = 0x01020304;
  std::vector<std::string> list{d / "s.txt"};
  c.AddFiles(archive, list, cmLh5);
  EXPECT_TRUE(Scan(archive).at(0).second.Locked);

  fs::create_directories(d.path() / "out");
  struct Case {
    std::int32_t key;
    bool expands;
  } cases[] = {{0, false}, {0x01020305, false}, {0x01020304, true}};
  // The order of the cases matters. They share one output folder, and the wrong keys are tried
  // while it is still empty; once the right key has written s.txt, the checks for an empty folder
  // would fail.
  for (const Case& k : cases) {
    TCompress x;
    x.SetTargetPath((d.path() / "out").string());
    x.Key = k.key;
    if (k.expands) {
      Expand(x, archive);
      EXPECT_EQ(test::ReadAll(d / "out/s.txt"), test::Text(5000));
    } else {
      try {
        Expand(x, archive);
        ADD_FAILURE() << k.key;
      } catch (const EInvalidKey& e) {
        EXPECT_STREQ(e.what(), "File locked -- valid key required");
      }
      EXPECT_FALSE(fs::exists(d.path() / "out/s.txt")) << k.key;
      EXPECT_TRUE(fs::is_empty(d.path() / "out")) << "no temporary file stays";
    }
  }
  TCompress negative;
  negative.Key = -5;
  // The earlier AddFiles turned this list into stored names, so the full path has to be set again.
  list = {d / "s.txt"};
  EXPECT_THROW(negative.AddFiles(d / "n.gfp", list, cmLh5), EInvalidKey);
  EXPECT_FALSE(fs::exists(d.path() / "n.gfp"));
}

TEST(Compress, HostileNamesAreRefusedAndNothingIsWrittenOutside) {
  TempDir d;
  fs::create_directories(d.path() / "target");
  fs::create_directories(d.path() / "elsewhere");
  test::WriteAll(d / "elsewhere/keep.txt", AsBytes("outside"));
  // Both links lie inside the target but lead out of it. An entry that would pass through the
  // folder link is refused, whereas a link that is itself the final name is replaced by a new
  // file, leaving the file it pointed to unchanged.
  fs::create_symlink(d.path() / "elsewhere", d.path() / "target/linkdir");
  fs::create_symlink(d.path() / "elsewhere/keep.txt", d.path() / "target/linkfile");
  const std::vector<std::string> hostile = {
      "..\\escape.txt", "../escape.txt", "\\abs.txt", "/abs.txt", "C:evil.txt", "c:\\evil.txt",
      "a\\..\\..\\escape.txt", "a/../../escape.txt", "", "a\\\\b.txt", "linkdir\\keep.txt"};
  std::vector<RawEntry> entries;
  for (const std::string& n : hostile) entries.push_back({n, AsBytes("bad")});
  entries.push_back({"linkfile", AsBytes("replaces the link, not the file")});
  entries.push_back({"good\\ok.txt", AsBytes("fine")});
  std::string archive = d / "h.gfp";
  test::WriteAll(archive, RawArchive(entries));

  TCompress x;
  x.SetTargetPath((d.path() / "target").string());
  x.MakeDirectories = true;
  // The selection goes in as entry names and comes back as the full paths written, in archive
  // order. Refused names drop out of it and appear in Skipped() as they were stored, and expansion
  // carries on with the entries after them.
  std::vector<std::string> selection;
  for (const RawEntry& e : entries) selection.push_back(e.name);
  Expand(x, archive, &selection);
  EXPECT_EQ(selection, (std::vector<std::string>{(d.path() / "target/linkfile").string(),
                                                 (d.path() / "target/good/ok.txt").string()}));
  ASSERT_EQ(x.Skipped().size(), hostile.size());
  EXPECT_EQ(x.Skipped()[0].Name, "..\\escape.txt");
  EXPECT_EQ(test::ReadAll(d / "elsewhere/keep.txt"), AsBytes("outside"));
  EXPECT_FALSE(fs::is_symlink(d.path() / "target/linkfile"));
  EXPECT_EQ(Listing(d.path() / "elsewhere"), std::vector<std::string>{"keep.txt"});
  EXPECT_FALSE(fs::exists(d.path() / "escape.txt"));
  EXPECT_FALSE(fs::exists("/abs.txt"));

  // The writer makes no such name either.
  test::WriteAll(d / "f.txt", AsBytes("x"));
  TCompress w;
  // What the handler leaves in path becomes the stored name, so it has to pass the name check as
  // well. The writer raises for a bad name, where the reader skips the entry and goes on.
  w.OnCheckFile = [](std::string& path, TCProcessMode) { path = "..\\f.txt"; };
  std::vector<std::string> list{d / "f.txt"};
  EXPECT_THROW(w.AddFiles(d / "w.gfp", list, cmNon), EInvalidEntryName);
  EXPECT_FALSE(fs::exists(d.path() / "w.gfp"));
}

TEST(Compress, DamagedEntryLeavesTheOldFileWhole) {
  TempDir d;
  test::WriteAll(d / "doc.txt", test::Text(40000));
  std::string archive = d / "p.gfp";
  TCompress c;
  c.SetTargetPath(d.path().string());
  std::vector<std::string> list{d / "doc.txt"};
  c.AddFiles(archive, list, cmLh5);
  Bytes bytes = test::ReadAll(archive);
  fs::create_directories(d.path() / "user");
  test::WriteAll(d / "user/doc.txt", AsBytes("the user's own work"));
  // The offsets follow the layout in RawArchive. The checksum of the first entry is at 21 + 17 =
  // 38, and its coded data starts at 21 + 25 + 7 = 53, with 7 for "doc.txt", so 56 falls early in
  // the data. Half the archive's size lands well inside it.
  struct Case {
    const char* what;
    std::size_t offset;
  } cases[] = {{"data", bytes.size() / 2}, {"checksum", 21 + 17}, {"table", 21 + 25 + 7 + 3}};
  for (const Case& k : cases) {
    Bytes bad = bytes;
    bad[k.offset] ^= 0x5A;
    test::WriteAll(d / "bad.gfp", bad);
    TCompress x;
    x.SetTargetPath((d.path() / "user").string());
    EXPECT_THROW(Expand(x, d / "bad.gfp"), ECompressError) << k.what;
    // A wrong checksum shows up after the data has been decoded, so the existing file must not be
    // touched until that comparison has passed.
    EXPECT_EQ(test::ReadAll(d / "user/doc.txt"), AsBytes("the user's own work")) << k.what;
    EXPECT_EQ(Listing(d.path() / "user"), std::vector<std::string>{"doc.txt"}) << k.what;
  }
}

TEST(Compress, ReaderRules) {
  TempDir d;
  fs::create_directories(d.path() / "t");
  // Trailing empty files are made: the entries are read to the archive's end.
  Bytes a = RawArchive({{"a.txt", AsBytes("abc")}, {"empty1", {}}, {"empty2", {}}});
  // A stored checksum of 0 with method 0 passes whatever the data.
  Bytes z = RawArchive({{"zero.txt", AsBytes("zzz"), cmNon, 0}});
  test::WriteAll(d / "a.gfp", a);
  test::WriteAll(d / "z.gfp", z);
  TCompress x;
  x.SetTargetPath((d.path() / "t").string());
  Expand(x, d / "a.gfp");
  Expand(x, d / "z.gfp");
  EXPECT_EQ(Listing(d.path() / "t"), (std::vector<std::string>{"a.txt", "empty1", "empty2", "zero.txt"}));

  // Each archive goes wrong in one place: the fourth signature byte, the type byte 2 instead of 1,
  // the identifier, or a stored checksum of 5 where "abc" adds up to 97 + 98 + 99 = 294. The
  // messages are compared in full, so rewording one breaks this test.
  struct Case {
    const char* what;
    Bytes archive;
    const char* message;
  } cases[] = {
      {"signature", Bytes{'S', 'P', 'I', 'X', 0x1A, 'N', 'O', 'N', 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "Can't recognize compressed file header"},
      {"type", Bytes{'S', 'P', 'I', 'S', 0x1A, 'N', 'O', 'N', 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "Archive type must be caMulti"},
      {"method", RawArchive({}, "ZIP"), "Unrecognized compression method: \"ZIP\" in header"},
      {"checksum", RawArchive({{"c.txt", AsBytes("abc"), cmNon, 5}}), "Bad checksum during expansion -- data may be invalid"},
  };
  for (const Case& k : cases) {
    test::WriteAll(d / "x.gfp", k.archive);
    try {
      Expand(x, d / "x.gfp");
      ADD_FAILURE() << k.what;
    } catch (const ECompressError& e) {
      EXPECT_STREQ(e.what(), k.message) << k.what;
    }
  }
  EXPECT_FALSE(fs::exists(d.path() / "t/c.txt"));
  // An identifier a handler accepts is read.
  test::WriteAll(d / "x.gfp", RawArchive({{"r.txt", AsBytes("r")}}, "ZIP"));
  // The handler is set after the table has run, because the same reader is used there and would
  // otherwise accept "ZIP". The entry itself has method 0, so its data can be read whatever the
  // identifier says.
  x.OnRecognize = [](const std::string& id, bool& ok) { ok = id == "ZIP"; };
  Expand(x, d / "x.gfp");
  EXPECT_TRUE(fs::exists(d.path() / "t/r.txt"));
  // A short archive scans to nothing.
  test::WriteAll(d / "s.gfp", Bytes(45, 0));
  // 45 bytes is one fewer than a 21-byte header and the 25 fixed bytes of one entry. Scanning
  // gives an empty list here, although expansion raises on a wrong signature.
  EXPECT_TRUE(Scan(d / "s.gfp").empty());
}

TEST(Compress, WriterRefusesWhatCannotBeStored) {
  TempDir d;
  fs::create_directories(d.path() / "one");
  fs::create_directories(d.path() / "two");
  test::WriteAll(d / "one/x.txt", AsBytes("1"));
  test::WriteAll(d / "two/X.TXT", AsBytes("2"));
  test::WriteAll(d / "файл.txt", AsBytes("3"));
  // Dropping the folders makes the two files meet as "x.txt" and "X.TXT". A path without a slash
  // stays whole, since npos + 1 wraps to 0.
  auto bare = [](std::string& path, TCProcessMode) { path = path.substr(path.rfind('/') + 1); };
  struct Case {
    const char* what;
    std::vector<std::string> files;
    const char* fragment;
  } cases[] = {
      {"two directories, names differing in case", {d / "one/x.txt", d / "two/X.TXT"}, "would both be stored as"},
      {"a name the code page cannot hold", {d / "файл.txt"}, "cannot be written in code page 1252"},
  };
  for (const Case& k : cases) {
    TCompress c;
    c.OnCheckFile = bare;
    std::vector<std::string> list = k.files;
    try {
      c.AddFiles(d / "p.gfp", list, cmLh5);
      ADD_FAILURE() << k.what;
    } catch (const EInvalidEntryName& e) {
      EXPECT_NE(std::string(e.what()).find(k.fragment), std::string::npos) << e.what();
      for (const std::string& f : k.files) EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(d.path() / "p.gfp")) << k.what;
  }
  // The same name in a code page that holds it is stored and comes back.
  platform::CodePage::SetSystemAnsiCodePage(1251);
  // Writing and expanding both run under code page 1251, because the name is converted on the way
  // in and on the way out.
  TCompress c;
  c.OnCheckFile = bare;
  std::vector<std::string> list{d / "файл.txt"};
  c.AddFiles(d / "p.gfp", list, cmLh5);
  fs::create_directories(d.path() / "back");
  TCompress x;
  x.SetTargetPath((d.path() / "back").string());
  Expand(x, d / "p.gfp");
  platform::CodePage::SetSystemAnsiCodePage(1252);
  EXPECT_EQ(test::ReadAll(d / "back/файл.txt"), AsBytes("3"));

  // Sizes past the format's 32 bits and a total past its signed 32 bits (sparse files).
  int fd = ::open((d / "huge").c_str(), O_CREAT | O_WRONLY, 0644);
  // ftruncate sets the length without writing data. 0x100000000 is one more than the largest
  // 32-bit size.
  ASSERT_EQ(::ftruncate(fd, 0x100000000ll), 0);
  ::close(fd);
  fd = ::open((d / "big").c_str(), O_CREAT | O_WRONLY, 0644);
  // One file of 0x50000000 bytes fits, but two make 2684354560, past the signed limit of
  // 2147483647.
  ASSERT_EQ(::ftruncate(fd, 0x50000000ll), 0);
  ::close(fd);
  for (auto files : {std::vector<std::string>{d / "huge"}, std::vector<std::string>{d / "big", d / "one/x.txt", d / "big"}}) {
    TCompress s;
    // Numbered names keep the file listed twice from clashing with itself. Such a clash raises the
    // same exception type and would hide whether the size check works.
    s.OnCheckFile = [n = 0](std::string& path, TCProcessMode) mutable { path = "f" + std::to_string(n++); };
    EXPECT_THROW(s.AddFiles(d / "s.gfp", files, cmNon), EInvalidEntryName);
    EXPECT_FALSE(fs::exists(d.path() / "s.gfp"));
  }
}

TEST(Compress, CheckFileHandlerDropsAndStops) {
  TempDir d;
  for (const char* n : {"a", "b", "c", "d"}) test::WriteAll(d / n, AsBytes(n));
  TCompress c;
  c.SetTargetPath(d.path().string());
  c.OnCheckFile = [](std::string& path, TCProcessMode) {
    if (path == "b") path.clear();
    if (path == "c") path = "*";
  };
  std::vector<std::string> list{d / "a", d / "b", d / "c", d / "d", d / "missing"};
  c.AddFiles(d / "p.gfp", list, cmRle);
  // Clearing the path drops "b" from the list, and "*" stops at "c". From there on the list keeps
  // its full paths, and the file that does not exist is not reached, so it raises nothing.
  EXPECT_EQ(list, (std::vector<std::string>{"a", d / "c", d / "d", d / "missing"}));
  ASSERT_EQ(Scan(d / "p.gfp").size(), 1u);
  // Progress -1 stops the run and leaves no archive.
  TCompress p;
  p.SetTargetPath(d.path().string());
  p.OnShowProgress = [](int& percent) { percent = -1; };
  list = {d / "a"};
  EXPECT_THROW(p.AddFiles(d / "q.gfp", list, cmLh5), EVxCancelled);
  EXPECT_FALSE(fs::exists(d.path() / "q.gfp"));
}

TEST(Compress, FatTimeStamps) {
  // The fields are years since 1980, month, day, hour, minute and half seconds: 45 gives 2025, and
  // 10 gives 20 seconds.
  std::int64_t t = UnixTime((45u << 25) | (3u << 21) | (9u << 16) | (13u << 11) | (30u << 5) | 10u);
  EXPECT_EQ(FatTimeStamp(t), (45u << 25) | (3u << 21) | (9u << 16) | (13u << 11) | (30u << 5) | 10u);
  // Times that the format cannot hold become its first day, year 0 with month 1 and day 1.
  EXPECT_EQ(FatTimeStamp(0), (1u << 21 | 1u << 16)) << "before 1980";
}

}  // namespace
}  // namespace pd::exchange
