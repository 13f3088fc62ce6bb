// The small HTML site and the serialized Java forms of tests/data updated as the Update
// command does: the rows each scanner gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/ProjectFile.h"
#include "editor/TranslationTable.h"
#include "platform/CodePage.h"
#include "scanning/DictionaryUpdate.h"
#include "scanning/ScanFiles.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// "native | tag or class.field" per row, in table order.
std::vector<std::string> Update(const std::string& folder, const std::string& pdp, const testing::ScanTempDir& dir) {
  const fs::path root = fs::path(dir.File("project"));
  fs::copy(std::string(PD_TEST_DATA) + "/" + folder, root, fs::copy_options::recursive);
  TProjectFile file;
  ReadProjectFile((root / pdp).string(), file);
  TScanFiles files;
  files.Project = {file.ProjectDirectory(), file.State.ApplicationType};
  files.LoadFrom(file.ScanFiles);
  TTranslationTable main, pending;
  TDictionaryUpdate update(main, pending);
  update.ApplicationType = file.State.ApplicationType;
  update.DictionaryType = file.State.DictionaryType;
  update.ScanFiles = &files;
  update.Update((root / "update.log").string());
  EXPECT_TRUE(update.Complete()) << update.Log.Text();
  std::vector<std::string> rows;
  for (int r = 0; r < main.RowCount(); ++r) {
    const TLocation& l = main.RowInfo(r).Locations(0);
    rows.push_back(platform::CodePage::ToUtf8(main.Native(r), platform::CP_ACP) + " | " + (l.Kind == lkHtml ? l.Detail3 : l.Detail1 + "." + l.Detail3));
  }
  return rows;
}

TEST(PageAndFormProjects, HtmlSite) {
  testing::ScanTempDir dir;
  // Script content and the page's title are no units; a stray </div> loses nothing.
  EXPECT_EQ(Update("html", "site.pdp", dir), (std::vector<std::string>{
                                                 "  total = sum(lines)\r\n  print(total) | pre",
                                                 "Click <a href=\"new.html\">here</a> to write a new invoice. | p",
                                                 "Grüße <br/>und <b>Tschüss</b> | p",
                                                 "Invoices &amp; credit notes | h1",
                                                 "Open | li",
                                                 "Print © 2024 — Q&amp;A | li",
                                                 "Second page | p",
                                                 "Upper <b>case</b> | p",
                                             }));
}

TEST(PageAndFormProjects, SerializedForms) {
  testing::ScanTempDir dir;
  // The targets text, caption and title; the long string is left out with a note.
  EXPECT_EQ(Update("java/serialized", "forms.pdp", dir), (std::vector<std::string>{
                                                            "Customer name | javax.swing.JLabel.text",
                                                            "Hello | SerialForms$TwoStrings.caption",
                                                            "Main window | SerialForms$TwoStrings.title",
                                                            "Paid ä | javax.swing.AbstractButton.text",
                                                            "Save invoice | javax.swing.AbstractButton.text",
                                                        }));
}

}  // namespace
}  // namespace pd
