/*
 * Pins down the behaviour of system, include and source pages and of the functions that derive
 * pages from a table. The Page tests cover which row locations a page matches, when two pages
 * count as the same, and how a page goes into an ini section and comes back through
 * LoadPageFromIni. The PageList tests fill a TStringTable with rows whose locations name their
 * origin, then let CollectPages and PageRowCount work out pages and counts from them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TableHelpers.h"
#include "editor/IncludePage.h"
#include "editor/PageList.h"
#include "editor/SourcePage.h"
#include "editor/SystemPage.h"
#include "editor/StringTable.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

namespace pd {
namespace {

using testing::WideRowOf;

const std::string kProject = PD_TEST_DATA "/editor/project";

// A source page covers a form, source, resource or HTML location whose path equals its own once
// case and extension are left out. The whole path counts, so main2.dfm and /p/other/main.dfm fail,
// and an executable fails by its kind even with the right path. For include pages the kind, the
// name and the group must all agree.
TEST(Page, WhichLocationsEachPageMatches) {
  const TSystemPage resources(TSystemCategory::ResourceStrings), project(TSystemCategory::ProjectStrings);
  const TIncludePage dialogs("Dialog Strings", "Open");
  const TSourcePage form("/p/forms/Main");
  const struct {
    const TPage& page;
    TLocation location;
    bool matches;
  } cases[] = {
      {resources, {lkExecutable, "", "", "", ""}, true},
      {resources, {lkProject, "", "", "", ""}, false},
      {project, {lkProject, "", "", "", ""}, true},
      {project, {lkInclude, "System", "Project Strings", "", ""}, false},
      {dialogs, {lkInclude, "Dialog Strings", "Open", "", ""}, true},
      {dialogs, {lkInclude, "Dialog Strings", "Save", "", ""}, false},
      {dialogs, {lkSource, "Dialog Strings", "Open", "", ""}, false},
      {form, {lkForm, "/p/forms/main.dfm", "TMainForm", "", ""}, true},
      {form, {lkSource, "/P/Forms/MAIN.pas", "", "", ""}, true},
      {form, {lkResource, "/p/forms/main.rc", "", "", ""}, true},
      {form, {lkHtml, "/p/forms/main.htm", "", "", "P"}, true},
      {form, {lkExecutable, "/p/forms/main.exe", "", "", ""}, false},
      {form, {lkForm, "/p/forms/main2.dfm", "", "", ""}, false},
      {form, {lkForm, "/p/other/main.dfm", "", "", ""}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.page.Matches(c.location), c.matches) << c.page.DisplayName() << " / " << c.location.FileName;
}

TEST(Page, SamePageAndDisplayNames) {
  // Paths compare without case, while the names of include pages compare exactly, as the System
  // and system pair shows. Equal text is not enough either: a source page and an include page
  // differ by class.
  EXPECT_TRUE(TSourcePage("/p/Main").SamePage(TSourcePage("/P/MAIN")));
  EXPECT_FALSE(TSourcePage("/p/Main").SamePage(TIncludePage("/p/Main", "")));
  EXPECT_TRUE(TIncludePage("System", "Languages").SamePage(TIncludePage("System", "Languages")));
  EXPECT_FALSE(TIncludePage("System", "Languages").SamePage(TIncludePage("system", "Languages")));
  EXPECT_FALSE(TSystemPage(TSystemCategory::All).SamePage(TSystemPage(TSystemCategory::ProjectStrings)));

  EXPECT_EQ(TSystemPage().DisplayName(), "All");
  EXPECT_EQ(TSystemPage(TSystemCategory::ResourceStrings).DisplayName(), "Resource Strings");
  EXPECT_EQ(TIncludePage("Dialog Strings", "Open").DisplayName(), "Dialog Strings, Open");
  EXPECT_EQ(TIncludePage("Exclude", "").DisplayName(), "Exclude");
  TSourcePage source("/p/forms/Main");
  EXPECT_EQ(source.DisplayName(), "/p/forms/Main");
  source.SetPageDisplayName("Main window");
  EXPECT_EQ(source.DisplayName(), "Main window");

  TSourcePage copy;
  copy.Assign(source);
  EXPECT_EQ(copy.DisplayName(), "Main window");
  // A source page cannot take over a system page; Assign raises EConvertError for the mismatch.
  EXPECT_THROW(copy.Assign(TSystemPage()), EConvertError);
  EXPECT_EQ(source.Clone()->DisplayName(), "Main window");
}

TEST(Page, SourcePageStoresPathsRelativeToTheProject) {
  TSourcePage page(kProject + "/forms/Main");
  page.SetPageDisplayName("Main window");
  page.SetDescription("The first window the user sees");
  // One picture that exists, one that does not and one outside the project, so that storing and
  // filtering can be told apart.
  page.SetImages({kProject + "/shots/main.bmp", kProject + "/shots/missing.bmp", "/elsewhere/shot.bmp"});

  // The ini file's name matters even though the text is kept in memory: its directory is the base
  // against which SaveToIni shortens paths.
  auto ini = platform::IniFile::FromText("", kProject + "/demo.pdp");
  page.SaveToIni(ini, "Page1");
  EXPECT_EQ(page.BaseDirectory(), kProject);
  EXPECT_EQ(ini.ReadString("Page1", "Type"), "Source");
  EXPECT_EQ(ini.ReadString("Page1", "Name"), "forms/Main");
  EXPECT_EQ(ini.ReadInteger("Page1", "ImageCount"), 3);
  EXPECT_EQ(ini.ReadString("Page1", "Image1"), "shots/main.bmp");
  EXPECT_EQ(ini.ReadString("Page1", "Image3"), "/elsewhere/shot.bmp");

  // Reading back needs the same file name, or the relative paths would be joined to another
  // directory.
  const auto back = platform::IniFile::FromText(ini.ToText(), kProject + "/demo.pdp");
  std::unique_ptr<TPage> read = LoadPageFromIni(back, "Page1");
  const auto* source = dynamic_cast<const TSourcePage*>(read.get());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->FileName(), page.FileName());
  EXPECT_EQ(source->PageDisplayName(), "Main window");
  EXPECT_EQ(source->Description(), "The first window the user sees");
  EXPECT_EQ(source->Images(), page.Images());
  // This list depends on the disk, so main.bmp must stay in the test data and missing.bmp must
  // stay out.
  EXPECT_EQ(source->ExistingImages(), std::vector<std::string>{kProject + "/shots/main.bmp"});
}

TEST(Page, ReadsStoredFormsWithEitherSeparator) {
  // Page1 and Page2 name the same page with different separators. Backslashes become slashes, and
  // C:\Shots\old.bmp counts as absolute on every platform, so it is not joined to the project
  // directory. Page2 claims 999999999 pictures but lists one, and one is what the page gets.
  const auto ini = platform::IniFile::FromText(
      "[Page1]\r\nType=Source\r\nName=forms\\Main\r\nImageCount=2\r\nImage1=shots\\main.bmp\r\n"
      "Image2=C:\\Shots\\old.bmp\r\n"
      "[Page2]\r\nType=Source\r\nName=forms/Main\r\nImageCount=999999999\r\nImage1=shots/main.bmp\r\n"
      "[Visible Page]\r\nType=Include\r\nName=Dialog Strings\r\nGroup=Find\r\n"
      "[Other]\r\nType=System\r\nCategory=4\r\n"
      "[Odd]\r\nType=Nonsense\r\nCategory=3\r\n",
      kProject + "/demo.pdp");
  const auto page1 = LoadPageFromIni(ini, "Page1");
  // The cast to a reference throws std::bad_cast for a wrong class, so it doubles as a check.
  // page1 owns the object and must outlive source.
  const auto& source = dynamic_cast<const TSourcePage&>(*page1);
  EXPECT_EQ(source.FileName(), kProject + "/forms/Main");
  EXPECT_EQ(source.Images(), (std::vector<std::string>{kProject + "/shots/main.bmp", "C:/Shots/old.bmp"}));
  EXPECT_EQ(source.ExistingImages().size(), 1u);
  EXPECT_TRUE(page1->SamePage(*LoadPageFromIni(ini, "Page2")));
  EXPECT_EQ(dynamic_cast<const TSourcePage&>(*LoadPageFromIni(ini, "Page2")).Images().size(), 1u);

  EXPECT_EQ(LoadPageFromIni(ini, "Visible Page")->DisplayName(), "Dialog Strings, Find");
  EXPECT_EQ(LoadPageFromIni(ini, "Other")->DisplayName(), "Project Strings");
  // An unknown type falls back to the page of all rows and its Category of 3 is ignored; a section
  // that does not exist ends the same way.
  EXPECT_EQ(LoadPageFromIni(ini, "Odd")->DisplayName(), "All");
  EXPECT_EQ(LoadPageFromIni(ini, "Missing")->DisplayName(), "All");
}

TEST(Page, SystemAndIncludePagesRoundTrip) {
  platform::IniFile ini;
  TSystemPage(TSystemCategory::Countries).SaveToIni(ini, "A");
  TIncludePage("System Strings", "DB Navigator").SaveToIni(ini, "B");
  EXPECT_EQ(ini.ReadString("A", "Type"), "System");
  // The category is stored as a number, so existing files depend on the enum's values: 2 for
  // Countries here, 4 for ProjectStrings in the test above.
  EXPECT_EQ(ini.ReadInteger("A", "Category"), 2);
  EXPECT_TRUE(LoadPageFromIni(ini, "A")->SamePage(TSystemPage(TSystemCategory::Countries)));
  EXPECT_TRUE(LoadPageFromIni(ini, "B")->SamePage(TIncludePage("System Strings", "DB Navigator")));
}

TEST(PageList, CollectsEachPageOnceSortedByName) {
  TStringTable table;
  auto add = [&](std::u16string_view native, std::vector<TLocation> locations) {
    // The locations are attached before the row moves into the table, because the row pointer is
    // empty afterwards.
    auto row = WideRowOf({native});
    for (auto& l : locations) row->RowInfo()->AddLocation(std::move(l));
    table.AddWideRow(std::move(row));
  };
  add(u"Open", {{lkForm, "/p/main.dfm", "TMainForm", "OpenButton", "Caption"},
                {lkInclude, "Dialog Strings", "Open", "", ""}});
  add(u"Save", {{lkForm, "/p/MAIN.dfm", "TMainForm", "SaveButton", "Caption"}, {lkProject, "", "", "", ""}});
  add(u"Cancel", {{lkExecutable, "", "", "", ""}, {lkSource, "/p/main.pas", "", "", ""}});
  // A row without locations adds no page.
  add(u"Untouched", {});

  const TIncludePage current("Dialog Strings", "Open");
  std::vector<std::unique_ptr<TPage>> known;
  auto described = std::make_unique<TSourcePage>("/p/main");
  described->SetPageDisplayName("Main window");
  known.push_back(std::move(described));

  const TPageList list = CollectPages(table, &current, "/p", known);
  std::vector<std::string> names;
  for (const auto& e : list.Entries) names.push_back(e.DisplayName);
  // main.dfm, MAIN.dfm and main.pas are one source page, known by its stored name.
  EXPECT_EQ(names, (std::vector<std::string>{"Dialog Strings, Open", "Main window", "Project Strings",
                                             "Resource Strings"}));
  // Current is the index of the given page in the sorted entries. The page of all rows is not an
  // entry, so asking for it below gives -1.
  ASSERT_EQ(list.Current, 0);
  EXPECT_TRUE(list.Entries[0].Page->SamePage(current));
  EXPECT_EQ(dynamic_cast<const TSourcePage&>(*list.Entries[1].Page).FileName(), "/p/main");

  const TSystemPage all;
  EXPECT_EQ(CollectPages(table, &all).Current, -1);
  // Without known pages the source page shows its path, and the slash sorts before the letters,
  // which moves it to the front.
  EXPECT_EQ(CollectPages(table, nullptr).Entries[0].DisplayName, "/p/main");
}

TEST(PageList, RowCountOfAPage) {
  TStringTable table;
  auto add = [&](std::u16string_view native, std::vector<TLocation> locations) {
    auto row = WideRowOf({native});
    for (auto& l : locations) row->RowInfo()->AddLocation(std::move(l));
    table.AddWideRow(std::move(row));
  };
  add(u"Open", {{lkForm, "/p/main.dfm", "TMainForm", "OpenButton", "Caption"},
                {lkSource, "/p/main.pas", "", "", ""}});
  add(u"Cancel", {{lkExecutable, "", "", "", ""}, {lkSource, "/p/main.pas", "", "", ""}});
  add(u"Untouched", {});
  struct Case {
    std::unique_ptr<TPage> page;
    int rows;
  } cases[] = {
      {std::make_unique<TSystemPage>(), 3},  // all rows, with locations or without
      {std::make_unique<TSourcePage>("/p/main"), 2},  // two locations in one row count once
      {std::make_unique<TSystemPage>(TSystemCategory::ResourceStrings), 1},
      {std::make_unique<TSystemPage>(TSystemCategory::ProjectStrings), 0},
      {std::make_unique<TSourcePage>("/p/other"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PageRowCount(table, *c.page), c.rows) << c.page->DisplayName();
  TStringTable empty;
  EXPECT_EQ(PageRowCount(empty, TSystemPage()), 0);
}

}  // namespace
}  // namespace pd
