/*
 * Checks named resources that are stored in a block appended to the program file or in a sidecar
 * file beside it. Entries are set in memory, saved, and loaded again from the bytes. The program's
 * own content must survive repeated saves, the block must win over the sidecar in lookups, and a
 * block with a damaged field must raise an error.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Error.h"

namespace pd::platform {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("pd_resources_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    program_ = (dir_ / "program").string();
    WriteFileAtomic(program_, kProgram);
  }
  void TearDown() override {
    // The program file is a process-wide setting, so it is reset before its directory disappears.
    SetProgramFile("");
    std::filesystem::remove_all(dir_);
  }
  // The literal is split because the E after \x7f would count as another hex digit.
  static constexpr const char* kProgram = "\x7f" "ELF pretend program";
  std::filesystem::path dir_;
  std::string program_;
};

TEST_F(ResourcesTest, AppendedBlockRoundTripsAndIsReplacedNotStacked) {
  Resources r;
  // The explicit length keeps the zero byte inside the data, where a plain literal would end.
  r.Set("GLOTTAFORM", "GfDictionary", std::string("GFD\x03\x00 binary", 11));
  r.Set("RCDATA", "TMAINFORM", "form");
  r.SaveInto(program_);
  r.Set("rcdata", "TMainForm", "form, second edition");  // case-insensitive: replaces
  r.Set("TEXT", "Readme", "");
  r.SaveInto(program_);

  const std::string bytes = ReadFileBytes(program_);
  EXPECT_EQ(bytes.substr(0, std::string(kProgram).size()), kProgram);
  // The content ends where the block begins. Had the second save been stacked on the first block,
  // this size would not match the bare program.
  EXPECT_EQ(Resources::ContentSize(bytes, program_), std::string(kProgram).size());
  const Resources back = Resources::Load(program_);
  ASSERT_EQ(back.Entries().size(), 3u);
  EXPECT_EQ(back.Find("glottaform", "gfdictionary")->Data, std::string("GFD\x03\x00 binary", 11));
  EXPECT_EQ(back.Find("RCDATA", "TMAINFORM")->Data, "form, second edition");
  // An entry with empty data is still found, unlike a missing one, which gives a null pointer.
  EXPECT_EQ(back.Find("TEXT", "Readme")->Data, "");
  EXPECT_EQ(back.Find("TEXT", "Other"), nullptr);

  Resources none;
  none.SaveInto(program_);  // removing every entry leaves the program as it was
  EXPECT_EQ(ReadFileBytes(program_), kProgram);
  EXPECT_TRUE(Resources::Load(program_).Entries().empty());
}

TEST_F(ResourcesTest, ProgramResourcesComeFromTheBlockThenTheSidecar) {
  SetProgramFile(program_);
  EXPECT_FALSE(FindProgramResource("GLOTTAFORM", "GfDictionary"));
  Resources side;
  side.Set("GLOTTAFORM", "GfDictionary", "beside");
  side.SaveSidecar(SidecarFileName(program_));
  EXPECT_EQ(FindProgramResource("GLOTTAFORM", "GfDictionary"), "beside");
  Resources own;
  own.Set("GLOTTAFORM", "GfDictionary", "inside");
  own.SaveInto(program_);
  // The sidecar still exists, so this shows the precedence. The new block is seen without another
  // call to SetProgramFile.
  EXPECT_EQ(FindProgramResource("GLOTTAFORM", "GfDictionary"), "inside");
}

TEST_F(ResourcesTest, DamagedBlocksAreRefused) {
  Resources r;
  r.Set("T", "N", "data");
  // Serialize is given the length of the content in front, the position at which its block will
  // start.
  const std::string good = std::string(kProgram) + r.Serialize(std::string(kProgram).size());
  const std::size_t block = std::string(kProgram).size(), trailer = good.size() - Resources::kTrailerSize;
  struct Case {
    const char* name;
    std::size_t at;
    char value;
  };
  // Each case changes one byte, mostly the highest of a little-endian field, to make the value
  // huge. The block header takes 12 bytes, with the entry count ending at byte 11. The entry
  // follows with a two-byte length and "T", then a two-byte length and "N", so its data offset
  // starts at 12 + 2 + 1 + 2 + 1 = 18 and ends at byte 25.
  for (const Case& c : {Case{"block offset past the trailer", trailer + 3, '\x7f'},
                        Case{"block size wrong", trailer + 8, '\x01'}, Case{"block magic", block, 'X'},
                        Case{"entry count huge", block + 11, '\x7f'}, Case{"type length huge", block + 13, '\x7f'},
                        Case{"data offset huge", block + 12 + 2 + 1 + 2 + 1 + 7, '\x7f'},
                        Case{"data size huge", block + 12 + 2 + 1 + 2 + 1 + 8 + 7, '\x7f'}}) {
    SCOPED_TRACE(c.name);
    std::string damaged = good;
    damaged[c.at] = c.value;
    EXPECT_THROW(Resources::Parse(damaged, "damaged"), EInOutError);
    WriteFileAtomic(program_, damaged);
    EXPECT_THROW(Resources::Load(program_), EInOutError);
  }
  // The unchanged bytes still parse, so the errors above come from the changed byte alone.
  EXPECT_EQ(Resources::Parse(good, "good").Find("T", "N")->Data, "data");
  // A file that merely ends in other bytes has no block.
  EXPECT_TRUE(Resources::Parse(std::string(kProgram), "plain").Entries().empty());
}

}  // namespace
}  // namespace pd::platform
