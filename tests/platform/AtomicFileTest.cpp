#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/Error.h"

namespace pd::platform {
namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("pd_atomic_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    target_ = (dir_ / "dict.gfd").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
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
  const std::string bad = (dir_ / "missing" / "x.ini").string();
  try {
    WriteFileAtomic(bad, "x");
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos);
  }
}

}  // namespace
}  // namespace pd::platform
