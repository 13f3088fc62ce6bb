/*
 * Builds small directory trees in the temporary folder and checks which help directory
 * FindHelpDirectory picks for a program folder. A directory counts only if it holds index.html.
 * The one beside the program wins over the one in the parent's docs, and an empty string means
 * that neither fits or that help is disabled.
 */
#include "editor/HelpFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/AtomicFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

TEST(HelpFiles, LooksBesideTheProgramThenInTheParentsDocs) {
  const fs::path root = fs::temp_directory_path() / "pd_helpfiles";
  const fs::path program = root / "bin";
  const std::string beside = (program / "help").string();
  const std::string docs = (root / "docs" / "help").string();
  struct Case {
    const char* what;
    bool enabled, besideIndex, docsIndex, besideEmpty;
    std::string expected;
  } cases[] = {
      {"both", true, true, true, false, beside},
      {"only docs", true, false, true, false, docs},
      {"beside without an index", true, false, true, true, docs},
      {"only beside", true, true, false, false, beside},
      {"none", true, false, false, false, ""},
      {"disabled", false, true, true, false, ""},
  };
  for (const Case& c : cases) {
    // An index left by the case before would change the answer: "only docs" follows "both" and
    // would still find the one beside the program.
    fs::remove_all(root);
    fs::create_directories(program);
    if (c.besideIndex) {
      fs::create_directories(beside);
      platform::WriteFileAtomic(beside + "/index.html", "<html></html>");
    }
    if (c.besideEmpty) fs::create_directories(beside);
    if (c.docsIndex) {
      fs::create_directories(docs);
      platform::WriteFileAtomic(docs + "/index.html", "<html></html>");
    }
    EXPECT_EQ(FindHelpDirectory(program.string(), c.enabled), c.expected) << c.what;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace pd
