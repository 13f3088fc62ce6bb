/*
 * Checks how a wizard project description, an INI-like text, is turned into a dictionary wizard
 * model or refused with an error. Every test gets its own scratch directory with a small Delphi
 * source tree and a fixed set of system locales. Test text is written to app.pdn there and read
 * back through ReadProjectDescription, and the test then inspects either the returned model or the
 * message of the thrown EVxError. Files left in the directory persist between reads in one test,
 * so their order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "wizard/ProjectDescription.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

class ProjectDescription : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests running in parallel do not share a directory.
    dir_ = fs::temp_directory_path() /
           ("pdn-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left; a stale Invoice.pdp or Invoice.gfd would
    // change the results.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "src");
    // Gives application type detection something to find in src. The temporary stream closes at
    // the end of the statement, so the file is complete before any read.
    std::ofstream((dir_ / "src" / "Invoice.dpr").string()) << "program Invoice;";
    for (const platform::LCID id : {0x0409u, 0x0809u, 0x0407u, 0x0C07u, 0x040Cu}) {
      TVxLocale locale;
      ASSERT_TRUE(locale.FillFromSystem(id));
      locales_.push_back(locale);
    }
    // Pointers are taken only once locales_ is full, because push_back may reallocate and leave
    // earlier ones dangling. locales_ must not change afterwards.
    for (const TVxLocale& l : locales_) options_.SystemLocales.push_back(&l);
    options_.CheckAvailability = false;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Each call truncates and rewrites the same app.pdn, so only the latest text counts.
  std::string Write(const std::string& text) {
    const std::string name = (dir_ / "app.pdn").string();
    std::ofstream(name) << text;
    return name;
  }
  TDictionaryWizardModel Read(const std::string& text) { return ReadProjectDescription(Write(text), options_); }
  // The error's text of a refused description.
  std::string Refusal(const std::string& text) {
    try {
      Read(text);
    } catch (const EVxError& e) {
      return e.what();
    }
    // Contains no key, so a description that is wrongly accepted fails the caller's search and
    // shows up in its output.
    return "accepted";
  }

  fs::path dir_;
  std::vector<TVxLocale> locales_;
  TDescriptionOptions options_;
};

TEST_F(ProjectDescription, GivesTheModelTheWizardWouldEndWith) {
  const TDictionaryWizardModel m = Read(
      "[Project]\nName=Invoice\nSourceDirectory=src\nApplicationType=detect\nDescription=Invoices\nAuthor=Ann\n"
      "[Dictionary]\nType=Text files\nFormat=context\n"
      "[Languages]\nColumns=Native, de, de-AT\nMore=fr\n");
  EXPECT_EQ(m.Kind, 1);
  EXPECT_EQ(m.Route, kRouteNew);
  EXPECT_EQ(m.ProjectFileName(), (dir_ / "src" / "Invoice.pdp").string());
  EXPECT_EQ(m.ApplicationFile, "Invoice.exe");
  EXPECT_EQ(m.Description, "Invoices");
  EXPECT_EQ(m.Storage.Settings.Type, dtTextFiles);
  EXPECT_EQ(m.Storage.Settings.Format.Format, 1);
  EXPECT_EQ(m.Storage.Settings.TextTranslationFile, (dir_ / "src").string() + "/translat.txt");
  const std::vector<TVxLanguage> languages = m.SelectedLanguages();
  // Three entries from Columns plus one from More. A fatal assertion, since the lines below index
  // up to 3.
  ASSERT_EQ(languages.size(), 4u);
  EXPECT_EQ(languages[0].PrimaryLanguage, 0);
  EXPECT_EQ(languages[1].PrimaryLanguage, 7);
  EXPECT_TRUE(languages[1].SubLanguages.empty());
  EXPECT_EQ(languages[2].PrimaryLanguage, 7);
  // The numbers come from the Windows language identifier: de-AT is 0x0C07, whose low ten bits
  // give primary language 7 and whose remaining bits give sublanguage 3. Plain de has no
  // sublanguage.
  EXPECT_EQ(languages[2].SubLanguages, std::vector<std::string>{"3"});
  EXPECT_EQ(languages[3].PrimaryLanguage, 12);
}

TEST_F(ProjectDescription, RefusalsNameTheKey) {
  const std::string project = "[Project]\nName=Invoice\nSourceDirectory=src\n";
  struct Case {
    std::string text;
    // The section and key that the message must name right after the file name.
    std::string key;
  };
  const std::vector<Case> cases = {
      {"[Project]\nName=Invoice\nSourceDirectory=missing\n", "[Project] SourceDirectory"},
      {"[Project]\nName=../Invoice\nSourceDirectory=src\n[Languages]\n1=Native\n2=de\n", "[Project] Name"},
      {"[Project]\nName=Invoice\nSourceDirectory=src\nApplicationType=COBOL\n", "[Project] ApplicationType"},
      {"[Project]\nName=Invoice\nSourceDirectory=.\n", "[Project] ApplicationType"},  // nothing to detect
      {project + "[Dictionary]\nType=Bundle files\n", "[Dictionary] Type"},            // not for Delphi
      {project + "[Dictionary]\nType=Paper\n", "[Dictionary] Type"},
      {project + "[Dictionary]\nVersion=0\n", "[Dictionary] Version"},
      {project + "[Dictionary]\nVersion=2\nFormat=context\n", "[Dictionary] Format"},
      {project + "[Dictionary]\nFileType=distributed\n", "[Dictionary] FileType"},
      {project + "[Dictionary]\nType=Desktop database tables\nFieldWidth=wide\n", "[Dictionary] FieldWidth"},
      {project + "[Dictionary]\nType=Desktop database tables\nFieldWidth=0\n", "[Dictionary] FieldWidth"},
      {project + "[Dictionary]\nType=Text files\nLocaleFile=\n", "[Dictionary] Type"},
      {project + "[Dictionary]\nExisting=maybe\n", "[Dictionary] Existing"},
      {project + "[Dictionary]\nType=Server dictionary\nAddress=127.0.0.1:1\n", "[Dictionary] Address"},  // no list
      {project + "[Languages]\n1=de\n2=fr\n", "[Languages] 1"},  // binary files need a native column
      {project + "[Languages]\n1=Native\n2=xx\n", "[Languages] 2"},
      {project + "[Languages]\n1=Native\n", "[Languages] Native"},
      {project + "[Languages]\n1=Native\n2=de\n3=Native\n", "[Languages] 3"},
  };
  for (const Case& c : cases) {
    const std::string error = Refusal(c.text);
    EXPECT_NE(error.find("app.pdn, " + c.key), std::string::npos) << c.text << "\n→ " << error;
  }
  // None of the refused descriptions may leave a project file behind.
  EXPECT_FALSE(fs::exists(dir_ / "src" / "Invoice.pdp"));
}

TEST_F(ProjectDescription, ExistingFilesNeedAnAnswer) {
  const std::string text = "[Project]\nName=Invoice\nSourceDirectory=src\n[Languages]\n1=Native\n2=de\n";
  // An existing Invoice.gfd is enough to make the Existing key mandatory; its content here is a
  // dummy.
  std::ofstream((dir_ / "src" / "Invoice.gfd").string()) << "x";
  EXPECT_NE(Refusal(text).find("[Dictionary] Existing"), std::string::npos) << Refusal(text);
  EXPECT_EQ(Read(text + "[Dictionary]\nExisting=replace\n").Route, kRouteNew);
  const TDictionaryWizardModel used = Read(text + "[Dictionary]\nExisting=use\n");
  EXPECT_EQ(used.Route, kRouteProject);
  EXPECT_TRUE(used.Languages.Selected.empty());  // the project takes the file's languages
  // A project file there is never replaced: the error names it.
  std::ofstream((dir_ / "src" / "Invoice.pdp").string()) << "x";
  // Same text that was accepted above, so the refusal can only come from the Invoice.pdp just
  // created.
  EXPECT_NE(Refusal(text + "[Dictionary]\nExisting=replace\n").find((dir_ / "src" / "Invoice.pdp").string()),
            std::string::npos);
}

}  // namespace
}  // namespace pd
