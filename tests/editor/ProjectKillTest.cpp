// A process saving a project is killed at moments spread over its run: the files it leaves
// always open, no row ever shows another row's flags, comment or locations, and the next
// save leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "editor/ProjectIo.h"
#include "platform/AtomicFile.h"

extern char** environ;

namespace pd {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

TVxLanguage Lang(const char* name, int primary, const char* code) {
  TVxLanguage l;
  l.Name = name;
  l.PrimaryLanguage = primary;
  l.SubLanguage = 1;
  l.LanguageCode = code;
  l.CodePage = 1252;
  l.FillDefaults();
  return l;
}

pid_t Start(const std::string& project, bool once) {
  std::string program = PD_SAVE_LOOP;
  std::vector<char*> argv = {program.data(), const_cast<char*>(project.c_str())};
  std::string onceArg = "once";
  if (once) argv.push_back(onceArg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

struct KillCase {
  int FileType, Layout;
};

class ProjectKillTest : public ::testing::TestWithParam<KillCase> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pd_kill_" + std::to_string(GetParam().FileType) + std::to_string(GetParam().Layout));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Row N: native "row N", flags by N, a location naming N in one of 40 source files.
  void CreateProject(int rows) {
    TProjectFile p;
    p.State.ProjectFileName = Path("App.pdp");
    p.State.DictionaryType = dtBinaryFile;
    p.State.DictionaryName = Path("App.gfd");
    p.State.FileType = static_cast<std::uint8_t>(GetParam().FileType);
    p.State.FileLayout = static_cast<std::uint8_t>(GetParam().Layout);
    p.State.GfdVersion = 3;
    p.State.AnsiStrings = 1;
    TDictionaryContent c;
    c.Languages = {Lang("English", 9, "en"), Lang("German", 7, "de")};
    c.SetContextMode(GetParam().FileType == 1 ? 1 : 0);
    for (int n = 0; n < rows; ++n) {
      auto row = std::make_unique<TVxStringList>();
      row->Add("row " + std::to_string(n));
      row->Add("Zeile " + std::to_string(n));
      row->SetRowInfo(std::make_unique<TRowInfo>());
      const int r = c.Table->AddAnsiRow(std::move(row));
      TRowInfo& info = c.Table->RowInfo(r);
      info.SetFlags(n % 3 == 0 ? rfDoNotTranslate : 0);
      info.AddLocation(lkSource, Path("unit" + std::to_string(n % 40) + ".pas"), std::to_string(n), "1", "");
      // Some rows are in two files, so that pages share rows.
      if (n % 7 == 0) info.AddLocation(lkSource, Path("unit" + std::to_string((n + 1) % 40) + ".pas"), std::to_string(n), "2", "");
    }
    c.Table->Sort();
    SaveDictionary(p, c, {});
  }

  // Every row carries nothing or its own data.
  void CheckRows(int kill) {
    TProjectFile project;
    TDictionaryContent content;
    TOpenReport report;
    ASSERT_NO_THROW(report = OpenProject(Path("App.pdp"), project, content)) << "kill " << kill;
    if (report.Map.Mismatch) ++mismatches_;
    const TTranslationTable& t = *content.Table;
    for (int r = 0; r < t.RowCount(); ++r) {
      const std::string native = t.AnsiCell(0, r);
      const TRowInfo& info = t.RowInfo(r);
      const std::string& comment = info.Comment();
      if (!comment.empty()) {
        ASSERT_EQ(comment.rfind("for " + native + " #", 0), 0u) << "kill " << kill << ": row " << native << " has " << comment;
      }
      if (native.rfind("row ", 0) != 0) continue;
      const int n = std::stoi(native.substr(4));
      const bool mapped = info.LocationCount() > 0;
      if (mapped) {
        for (const TLocation& l : info.LocationList())
          ASSERT_EQ(l.Detail1, std::to_string(n)) << "kill " << kill << ": row " << native;
        ASSERT_EQ(info.Flags(), n % 3 == 0 ? rfDoNotTranslate : 0) << "kill " << kill << ": row " << native;
      } else {
        // Set aside: nothing at all.
        ASSERT_EQ(info.Flags(), 0) << "kill " << kill << ": row " << native;
      }
    }
  }

  fs::path dir_;
  int mismatches_ = 0;
};

TEST_P(ProjectKillTest, KilledSavesLeaveWholeFilesAndNoStrayMapData) {
  CreateProject(1500);
  // One save on its own gives the time scale of the kills.
  const auto begin = Clock::now();
  ASSERT_EQ(Wait(Start(Path("App.pdp"), true)), 0);
  const auto once = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin).count();

  std::mt19937 random(20261222u + static_cast<unsigned>(GetParam().FileType * 2 + GetParam().Layout));
  std::uniform_int_distribution<long long> moment(0, 3 * once);
  const int kills = 20;
  for (int kill = 0; kill < kills; ++kill) {
    const pid_t child = Start(Path("App.pdp"), false);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    Wait(child);
    CheckRows(kill);
    if (HasFailure()) return;
  }
  // The temporaries of the killed saves are old enough by now, and no writer holds them.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  ASSERT_EQ(Wait(Start(Path("App.pdp"), true)), 0);
  CheckRows(kills);
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path().filename();
  RecordProperty("maps_of_other_files", mismatches_);
}

INSTANTIATE_TEST_SUITE_P(FileTypes, ProjectKillTest, ::testing::Values(KillCase{0, 0}, KillCase{1, 0}, KillCase{0, 1}),
                         [](const ::testing::TestParamInfo<KillCase>& i) {
                           return "FileType" + std::to_string(i.param.FileType) + "Layout" + std::to_string(i.param.Layout);
                         });

}  // namespace
}  // namespace pd
