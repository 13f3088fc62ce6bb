/*
 * Checks that a file is replaced as a whole, by way of a temporary file beside it. AtomicFile
 * gathers the writes in the temporary, Commit puts it in the target's place, and destruction
 * without a commit removes it. WriteFileAtomic does the same in one call. Around this path the
 * tests cover the sweeping of leftover temporaries, permissions, symbolic links and files that are
 * not regular. Each test has a directory of its own, so counting its entries shows whether a
 * temporary stayed behind.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>
#include <filesystem>

#include "platform/Error.h"
#include "platform/Stream.h"

namespace pd::platform {
namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("pd_atomic_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short never reached TearDown, so its files are cleared first; otherwise
    // FileCount would include them.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    target_ = (dir_ / "dict.gfd").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Counts direct entries only, hidden ones and subdirectories included; the empty braces make the
  // end iterator.
  size_t FileCount() const { return std::distance(std::filesystem::directory_iterator(dir_), {}); }

  std::filesystem::path dir_;
  std::string target_;
};

TEST_F(AtomicFileTest, OldFileSurvivesUntilCommit) {
  WriteFileAtomic(target_, "old");
  ::chmod(target_.c_str(), 0640);
  {
    AtomicFile f(target_);
    f.Write("new contents");
    EXPECT_EQ(ReadFileBytes(target_), "old");  // nothing replaced before the commit
  }                                            // abandoned: the temporary file is removed
  EXPECT_EQ(ReadFileBytes(target_), "old");
  EXPECT_EQ(FileCount(), 1u);

  AtomicFile f(target_);
  f.Write("new contents");
  f.Commit();
  EXPECT_EQ(ReadFileBytes(target_), "new contents");
  EXPECT_EQ(FileCount(), 1u);
  struct stat st {};
  ASSERT_EQ(::stat(target_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file keeps its permissions
}

TEST_F(AtomicFileTest, FailureNamesTheTarget) {
  // The parent directory does not exist, so no temporary can be made there. The error still has to
  // carry the path the caller gave.
  const std::string bad = (dir_ / "missing" / "x.ini").string();
  try {
    WriteFileAtomic(bad, "x");
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos);
  }
}

TEST_F(AtomicFileTest, CommitRemovesTheStaleTemporariesOfItsTargetOnly) {
  namespace fs = std::filesystem;
  auto make = [&](const std::string& name, bool old) {
    const std::string path = (dir_ / name).string();
    WriteFileAtomic(path, "left over");
    // Set back after the write, since writing would renew the time. Thirty seconds is old enough
    // here to count as left over.
    if (old) fs::last_write_time(path, fs::last_write_time(path) - std::chrono::seconds(30));
    return path;
  };
  const std::string stale = make(".dict.gfd.AbC123", true);
  const std::string fresh = make(".dict.gfd.XyZ789", false);  // a writer may have just made it
  const std::string held = make(".dict.gfd.Held00", true);    // a live writer holds it
  const std::string other = make(".other.gfd.AbC123", true);
  const std::string notOurs = make(".dict.gfd.backup", true);  // a word, not a mkstemp name
  const std::string shorter = make(".dict.gfd.AbC12", true);
  // An flock lock belongs to the open file description, so it conflicts even within one process.
  // That lets the test play the other writer.
  const int fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  WriteFileAtomic(target_, "new");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(notOurs));
  EXPECT_TRUE(fs::exists(shorter));
  ::close(fd);
  // Of the files left, only the held one is old, unlocked and ends in six characters of the right
  // kind, hence 1.
  EXPECT_EQ(RemoveStaleTemporaries(target_), 1);  // unlocked now
  EXPECT_FALSE(fs::exists(held));
}

// mkstemp makes a name in lower case about once in 190 times; the cleaner takes such a name
// for somebody's file, so a crashed save would leave it beside the target for good.
TEST_F(AtomicFileTest, EveryTemporaryNameIsOneTheCleanerKnows) {
  namespace fs = std::filesystem;
  // Four rounds of 500 give 2000 names. At one in 190, about ten of them would be all lower case
  // if such names were not avoided.
  for (int round = 0; round < 4; ++round) {
    std::vector<std::unique_ptr<AtomicFile>> open;
    // All 500 stay open together, so that their temporaries are in the directory when it is
    // listed.
    for (int i = 0; i < 500; ++i) open.push_back(std::make_unique<AtomicFile>(target_));
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string suffix = entry.path().filename().string().substr(std::string(".dict.gfd.").size());
      ASSERT_EQ(suffix.size(), 6u);
      EXPECT_TRUE(std::any_of(suffix.begin(), suffix.end(), [](char c) { return c < 'a' || c > 'z'; })) << suffix;
    }
  }
  EXPECT_EQ(FileCount(), 0u);  // given up, each removed its own
}

// Checked on the mode bits, so that it holds when the tests run as root too.
TEST_F(AtomicFileTest, ReadOnlyTargetIsRefusedAndKept) {
  WriteFileAtomic(target_, "old");
  ASSERT_EQ(::chmod(target_.c_str(), 0444), 0);
  EXPECT_FALSE(MayReplace(target_));
  // Renaming over a file needs write permission on the directory, not on the file, so the refusal
  // has to come from an explicit check of the target.
  EXPECT_THROW(WriteFileAtomic(target_, "new"), EFileReadOnly);
  EXPECT_EQ(ReadFileBytes(target_), "old");
  EXPECT_EQ(FileCount(), 1u);
  ::chmod(target_.c_str(), 0644);
  EXPECT_TRUE(MayReplace(target_));
  EXPECT_TRUE(MayReplace((dir_ / "new.gfd").string()));
}

TEST_F(AtomicFileTest, SymbolicLinkIsWrittenThroughToItsFile) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_ / "shared");
  const std::string shared = (dir_ / "shared" / "common.gfd").string();
  WriteFileAtomic(shared, "old");
  // The link text is relative and resolves against the link's own directory, not the working
  // directory.
  fs::create_symlink("shared/common.gfd", target_);
  EXPECT_EQ(ResolveLinks(target_), (dir_ / "shared/common.gfd").string());
  WriteFileAtomic(target_, "new");
  // A rename onto the link's own path would replace the link with a plain file and leave the
  // shared file old.
  EXPECT_TRUE(fs::is_symlink(target_));
  EXPECT_EQ(ReadFileBytes(shared), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "shared"), {}), 1);
  // A link to a file not there yet makes that file.
  fs::remove(shared);
  WriteFileAtomic(target_, "again");
  EXPECT_TRUE(fs::is_symlink(target_));
  EXPECT_EQ(ReadFileBytes(shared), "again");
}

TEST_F(AtomicFileTest, OnlyRegularFilesAreReadAndAFifoDoesNotBlock) {
  const std::string fifo = (dir_ / "pipe.gfd").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_FALSE(FileExists(fifo));
  // Opening a FIFO for reading normally waits for a writer, which would hang the test, while a
  // directory can be opened read-only without an error. Both therefore need a check of the file
  // type.
  for (const std::string& name : {fifo, dir_.string()}) {
    EXPECT_THROW(ReadFileBytes(name), EInOutError) << name;
    EXPECT_THROW(FileStream stream(name), EInOutError) << name;
  }
  try {
    FileStream stream(fifo);
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + fifo + ". It is not a regular file");
  }
}

}  // namespace
}  // namespace pd::platform
