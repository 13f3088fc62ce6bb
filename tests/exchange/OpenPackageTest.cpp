/*
 * Builds a package from the example project in one temporary folder, copies it to another and
 * expands it there. MakePackage writes the package, ExpandPackage opens it, and the Answers object
 * plays the user who is asked about files that would be replaced. The tests check the files on
 * disk, the questions asked and the paths returned, and that a cancelled open or a bad entry name
 * ends in an exception.
 */
#include "exchange/OpenPackage.h"

#include <gtest/gtest.h>

#include "ExchangeTestSupport.h"
#include "editor/ProjectFile.h"
#include "exchange/Compress.h"
#include "model/Exceptions.h"

namespace pd::exchange {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::TempDir;

// Keeps the text of every question and answers from Replies, front first. When Replies runs out it
// says yes, so a test lists only the answers up to the last one that matters.
class Answers : public TUserInterface {
 public:
  std::vector<int> Replies;
  std::vector<std::string> Asked;
  int MessageDlg(const std::string& text, TMsgDlgType, unsigned, int) override {
    Asked.push_back(text);
    if (Replies.empty()) return mrYes;
    int r = Replies.front();
    Replies.erase(Replies.begin());
    return r;
  }
  void ShowMessage(const std::string&) override {}
};

// German.gfp as the wizard writes it: the example project under the package's name.
std::string MakePackage(const TempDir& src, const std::vector<std::string>& extra = {}) {
  const std::string ex = std::string(PD_EXAMPLES) + "/invoice/InvoiceDesk";
  fs::copy_file(ex + ".gfd", src / "German.gfd");
  fs::copy_file(ex + ".pdm", src / "German.pdm");
  // Both ReadAll results are temporaries that live until the end of this statement, so the pointer
  // is still valid while the string is built.
  std::string pdp(reinterpret_cast<const char*>(test::ReadAll(ex + ".pdp").data()), test::ReadAll(ex + ".pdp").size());
  // 30 is the length of "DictionaryName=InvoiceDesk.gfd". If the example no longer has that text,
  // find gives npos and replace throws.
  pdp.replace(pdp.find("DictionaryName=InvoiceDesk.gfd"), 30, "DictionaryName=German.gfd");
  test::WriteAll(src / "German.pdp", Bytes(pdp.begin(), pdp.end()));
  test::WriteAll(src / "readme.txt", Bytes{'h', 'i'});
  TCompress c;
  c.SetTargetPath(src.path().string());
  std::vector<std::string> files{src / "German.gfd", src / "German.pdp", src / "German.pdm", src / "readme.txt"};
  c.AddFiles(src / "German.gfp", files, cmLh5);
  // Names our writer refuses, appended by hand as another program might have written them.
  Bytes archive = test::ReadAll(src / "German.gfp");
  for (const std::string& name : extra) {
    const Bytes data{'x'};
    // An entry is written as this 25-byte header, then the name, then one byte of data.
    Bytes h(25, 0);
    h[0] = static_cast<std::uint8_t>(name.size());
    h[8] = h[12] = 1;
    h[17] = 'x';
    archive.insert(archive.end(), h.begin(), h.end());
    archive.insert(archive.end(), name.begin(), name.end());
    archive.insert(archive.end(), data.begin(), data.end());
    // This byte goes up by one for each entry appended, so that it agrees with the number of
    // entries that follow.
    archive[8] = static_cast<std::uint8_t>(archive[8] + 1);
  }
  test::WriteAll(src / "German.gfp", archive);
  return src / "German.gfp";
}

TEST(OpenPackage, ExpandsBesideThePackageAndAsksForEveryFileItReplaces) {
  // Two folders, so that dst holds nothing but the package and every other file in it must have
  // come from expanding.
  TempDir src, dst;
  fs::copy_file(MakePackage(src), dst / "German.gfp");
  Answers ui;
  TOpenPackageHooks hooks{&ui, nullptr};
  TExpandedPackage first = ExpandPackage(dst / "German.gfp", hooks);
  EXPECT_EQ(first.ProjectFile, dst / "German.pdp");
  EXPECT_EQ(first.Written.size(), 4u);
  EXPECT_TRUE(ui.Asked.empty());
  EXPECT_EQ(test::ReadAll(dst / "German.gfd"), test::ReadAll(src / "German.gfd"));

  TExpandedPackage again = ExpandPackage(dst / "German.gfp", hooks);
  // All four files now exist, so each gets its own question; the first time there was nothing to
  // replace.
  ASSERT_EQ(ui.Asked.size(), 4u);
  for (const char* name : {"German.gfd", "German.pdp", "German.pdm", "readme.txt"}) {
    bool asked = false;
    for (const std::string& q : ui.Asked) asked = asked || q.find(dst / name) != std::string::npos;
    EXPECT_TRUE(asked) << name;
  }
  // No for an extra file keeps it; Cancel abandons the open.
  test::WriteAll(dst / "readme.txt", Bytes{'m', 'i', 'n', 'e'});
  ui.Asked.clear();
  // The answers meet the files in the order they were packed: gfd, pdp, pdm and last readme.txt,
  // which gets the no.
  ui.Replies = {mrYes, mrYes, mrYes, mrNo};
  TExpandedPackage kept = ExpandPackage(dst / "German.gfp", hooks);
  EXPECT_EQ(kept.Kept, std::vector<std::string>{dst / "readme.txt"});
  EXPECT_EQ(test::ReadAll(dst / "readme.txt"), (Bytes{'m', 'i', 'n', 'e'}));
  ui.Replies = {mrYes, mrYes, mrYes, mrCancel};
  EXPECT_THROW(ExpandPackage(dst / "German.gfp", hooks), EVxCancelled);
}

TEST(OpenPackage, AnotherNamePointsTheProjectAtItsRenamedDictionary) {
  TempDir src, dst;
  fs::copy_file(MakePackage(src), dst / "German.gfp");
  test::WriteAll(dst / "German.gfd", Bytes{'o', 'l', 'd'});
  Answers ui;
  // Only German.gfd is already there, so one question comes up. Saying no to it leads to the hook
  // that asks for another project name.
  ui.Replies = {mrNo};
  std::string offered;
  TOpenPackageHooks hooks{&ui, [&](const std::string& initial) -> std::optional<std::string> {
                            offered = initial;
                            return dst / "Other.pdp";
                          }};
  TExpandedPackage p = ExpandPackage(dst / "German.gfp", hooks);
  EXPECT_EQ(offered, dst / "German.pdp");
  EXPECT_EQ(p.ProjectFile, dst / "Other.pdp");
  // The file the user refused to replace is untouched, while the dictionary goes to Other.gfd.
  EXPECT_EQ(test::ReadAll(dst / "German.gfd"), (Bytes{'o', 'l', 'd'}));
  EXPECT_TRUE(fs::exists(dst / "Other.pdm"));
  TProjectFile project;
  // Read back through the project reader, since renaming the files is not enough: the project's
  // own DictionaryName must follow, or it would open the old German.gfd.
  ReadProjectFile(p.ProjectFile, project);
  EXPECT_EQ(project.State.DictionaryName, dst / "Other.gfd");
  EXPECT_EQ(test::ReadAll(dst / "Other.gfd"), test::ReadAll(src / "German.gfd"));

  // Cancelling the dialog abandons the open.
  ui.Replies = {mrNo};
  // An empty optional is how the hook reports that the dialog was cancelled.
  TOpenPackageHooks cancel{&ui, [](const std::string&) { return std::optional<std::string>(); }};
  EXPECT_THROW(ExpandPackage(dst / "German.gfp", cancel), EVxCancelled);
}

TEST(OpenPackage, HostileNamesRefuseThePackageWhole) {
  // The names climb with a backslash, start at the root, name a drive, and climb out by way of a
  // subfolder.
  for (const char* hostile : {"..\\evil.txt", "/etc/evil", "C:\\evil.txt", "sub/../../evil.txt"}) {
    TempDir src, dst;
    fs::copy_file(MakePackage(src, {hostile}), dst / "German.gfp");
    Answers ui;
    try {
      ExpandPackage(dst / "German.gfp", {&ui, nullptr});
      ADD_FAILURE() << hostile;
    } catch (const EInvalidEntryName& e) {
      EXPECT_NE(std::string(e.what()).find(hostile), std::string::npos) << e.what();
    }
    // Just the package itself is left. The good entries come before the bad one in it, so all
    // names must be checked before the first file is written.
    EXPECT_EQ(std::distance(fs::directory_iterator(dst.path()), fs::directory_iterator()), 1) << hostile;
  }
}

}  // namespace
}  // namespace pd::exchange
