/*
 * Checks which menu commands a ProjectState allows, the window title made from it, and what its
 * Reset keeps. The rule functions take the state and return a set of flags, so the tests set
 * fields and read the flags back. The progress tests collect the reported texts through callbacks,
 * first on a TProgress directly and then through the free functions that act on the current one.
 */
#include "editor/MenuRules.h"

#include <gtest/gtest.h>

#include "editor/Progress.h"
#include "model/Exceptions.h"

namespace pd {
namespace {

TEST(MenuRules, FileMenuByModeAndState) {
  struct Case {
    bool opened;
    TProjectMode mode;
    bool deployed;
    bool save, close, toTranslator, toDeveloper;
  } cases[] = {
      {false, pmProject, false, false, false, false, false},
      {true, pmProject, false, true, true, true, false},
      {true, pmProject, true, true, true, false, true},
      {true, pmCsvGlossary, false, false, true, true, false},  // read-only: no Save
      {true, pmGlossary, false, true, true, true, false},
  };
  for (const auto& c : cases) {
    ProjectState s;
    s.Opened = c.opened;
    s.Mode = c.mode;
    s.Deployed = c.deployed;
    const auto r = FileMenuRules(s);
    // These commands stay available in each case, even with no project open.
    EXPECT_TRUE(r.New && r.Open && r.Reopen && r.Glossary);
    EXPECT_EQ(r.Save, c.save);
    // Save As and Import follow Save, and Print follows Close, so a read-only glossary can still
    // be printed and closed.
    EXPECT_EQ(r.SaveAs, c.save);
    EXPECT_EQ(r.Import, c.save);
    EXPECT_EQ(r.Close, c.close);
    EXPECT_EQ(r.Print, c.close);
    EXPECT_EQ(r.SendToTranslator, c.toTranslator);
    EXPECT_EQ(r.SendToDeveloper, c.toDeveloper);
  }
}

TEST(MenuRules, ProjectMenuByModeKindAndStorage) {
  ProjectState s;
  s.Opened = true;
  auto r = ProjectMenuRules(s, "");
  EXPECT_TRUE(r.ProjectItemsVisible && r.UpdateEnabled && r.LocalesVisible && r.ScanFilesVisible);
  EXPECT_FALSE(r.AccessRightsVisible);

  // The state is carried on from step to step, so the fields set here still hold in the glossary
  // checks below.
  s.Deployed = true;
  s.ApplicationType = 9;
  r = ProjectMenuRules(s, "");
  EXPECT_FALSE(r.UpdateEnabled || r.ScanFilesEnabled || r.LanguagesEnabled);
  EXPECT_FALSE(r.LocalesVisible);

  s.Mode = pmGlossary;
  r = ProjectMenuRules(s, "");
  EXPECT_FALSE(r.ProjectItemsVisible || r.ScanFilesVisible || r.OptionsVisible);
  // The locales show again in glossary mode although the state is still deployed and of type 9.
  EXPECT_TRUE(r.LocalesVisible);

  // With a server dictionary the access rights show only to the user named in the state. With ODBC
  // tables "bert" sees them although that name is empty by then.
  s.DictionaryType = dtServer;
  s.DictionaryAccessUser = "anna";
  EXPECT_TRUE(ProjectMenuRules(s, "anna").AccessRightsVisible);
  EXPECT_FALSE(ProjectMenuRules(s, "bert").AccessRightsVisible);
  s.DictionaryAccessUser.clear();
  EXPECT_FALSE(ProjectMenuRules(s, "").AccessRightsVisible);  // no logon: nobody matches
  s.DictionaryType = dtOdbcTables;
  EXPECT_TRUE(ProjectMenuRules(s, "bert").AccessRightsVisible);
}

TEST(MenuRules, WindowTitleAndProgress) {
  ProjectState s;
  EXPECT_EQ(ApplicationTitle(), "Phrasedesk 4");
  EXPECT_EQ(WindowTitle(s, "App", "Gloss"), "App");
  s.Opened = true;
  s.ProjectFileName = "/Projects/Demo.PDP";  // not on this system: as it was given
  EXPECT_EQ(WindowTitle(s, "App", "Gloss"), "App - /Projects/Demo.PDP");
  s.Mode = pmGlossary;
  EXPECT_EQ(WindowTitle(s, "App", "Gloss"), "App - Gloss");

  std::vector<std::string> shown;
  TProgress p([&](const std::string& t) { shown.push_back(t); });
  p.Start(3);
  p.Step();
  p.Extend();
  p.Step();
  p.End();
  // One step of 3 gives 33 %. Extend raises the total to 4 without a report of its own, so the
  // second step is 2 of 4, or 50 %. End then reports 100 % with two steps still open.
  EXPECT_EQ(shown, (std::vector<std::string>{"0 % done", "33 % done", "50 % done", "100 % done"}));
  TProgress empty(nullptr);
  // A total of zero counts as finished, and a progress without a callback can still be started.
  empty.Start(0);
  EXPECT_EQ(empty.Percent(), 100);
}

// A named step shows its counts; the text changes only with the percentage, the step's
// last text is reported once, and only a cancellable progress stops at a cancel.
TEST(Progress, NamedStepsCountsCancelAndTheCurrentProgress) {
  std::vector<std::string> shown, done;
  TProgress p([&](const std::string& t) { shown.push_back(t); });
  p.OnStepDone = [&](const std::string& t) { done.push_back(t); };
  ProgressStep();  // no progress is current: nothing happens
  {
    // Within this block the free functions act on p; when the scope ends, no progress is current
    // again.
    const TProgressScope scope(&p);
    ProgressStart("Reading the dictionary", 1000);
    for (int i = 0; i < 1000; ++i) ProgressStep();
    ProgressEnd();
  }
  EXPECT_EQ(CurrentProgress(), nullptr);
  ASSERT_EQ(shown.size(), 102u);  // 0 to 100 %, then the end
  EXPECT_EQ(shown.front(), "Reading the dictionary: 0 of 1000, 0 % done");
  // With 1000 steps the percentage changes at every tenth one, so the text at index 43 is that of
  // step 430.
  EXPECT_EQ(shown[43], "Reading the dictionary: 430 of 1000, 43 % done");
  EXPECT_EQ(done, (std::vector<std::string>{"Reading the dictionary: 1000 of 1000, 100 % done"}));

  // A step that ends early still reports its count as done.
  p.Start("Sorting the rows", 3);
  p.End();
  EXPECT_EQ(done.back(), "Sorting the rows: 3 of 3, 100 % done");

  p.Start("Updating the dictionary", 5);
  // The request stays pending: the step below ignores it, and once Cancellable is set the next
  // step throws without a new request. Reset drops it.
  p.RequestCancel();
  EXPECT_NO_THROW(p.Step());  // not cancellable
  p.Cancellable = true;
  EXPECT_THROW(p.Step(), EVxCancelled);
  p.Reset();
  EXPECT_FALSE(p.CancelRequested());
  EXPECT_NO_THROW(p.Step());
}

// File layout, dictionary format and granted user outlive a Reset. The other fields checked go
// back to their starting values, such as GfdVersion from 2 to 3.
TEST(ProjectState, ResetKeepsLayoutChoices) {
  ProjectState s;
  s.Opened = s.Modified = true;
  s.FileLayout = 1;
  s.DictionaryFormat = 1;
  s.GrantedUser = "guest";
  s.GfdVersion = 2;
  s.DictionaryType = dtServer;
  s.Reset();
  EXPECT_FALSE(s.Opened || s.Modified);
  EXPECT_EQ(s.FileLayout, 1);
  EXPECT_EQ(s.DictionaryFormat, 1);
  EXPECT_EQ(s.GrantedUser, "guest");
  EXPECT_EQ(s.GfdVersion, 3);
  EXPECT_EQ(s.DictionaryType, dtBinaryFile);
  EXPECT_EQ(s.ApplicationType, 1);
}

}  // namespace
}  // namespace pd
