/*
 * Checks how program arguments become a file name, switches, import and export files, or a
 * warning. The tables pass argument lists to ParseCommandLine with /projects as the base directory
 * and compare the fields of the result. HasExitOption is tested apart, because it must give an
 * answer even for lists that the parser refuses.
 */
#include "editor/CommandLine.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(CommandLine, ArgumentsAsTheWorkbenchTakesThem) {
  // Members are filled by position, so their order must match the rows. A testType of -1 means no
  // number was given: "-t" sets fill alone, while "-t1,Hello world" also gives type 1 and the text
  // after the comma. A refused list leaves the file name empty even when a name came first, and
  // the warning's argument is the option letter in upper case.
  struct Case {
    std::vector<std::string> args;
    const char* file;
    bool exit, update, fill, remove;
    int testType;
    const char* parameter;
    const char* warning;
    const char* argument;
  } cases[] = {
      {{"demo"}, "/projects/demo.pdp", false, false, false, false, -1, "", "", ""},
      {{"sub/../x.gfd", "-E"}, "/projects/x.gfd", true, false, false, false, -1, "", "", ""},
      {{"a.pdp", "b"}, "/projects/b.pdp", false, false, false, false, -1, "", "", ""},  // later name wins
      {{"/abs/p.pdp", "-s", "-e"}, "/abs/p.pdp", true, true, false, false, -1, "", "", ""},
      {{"p", "-t"}, "/projects/p.pdp", false, false, true, false, -1, "", "", ""},
      {{"p", "-t1,Hello world"}, "/projects/p.pdp", false, false, true, false, 1, "Hello world", "", ""},
      {{"p", "/T2"}, "/projects/p.pdp", false, false, true, false, 2, "", "", ""},
      {{"p", "-r"}, "/projects/p.pdp", false, false, false, true, -1, "", "", ""},
      {{"we\\ird.gfd", "-e"}, "/projects/we\\ird.gfd", true, false, false, false, -1, "", "", ""},  // a name
      {{"/d\\x/a\\b"}, "/d\\x/a\\b.pdp", false, false, false, false, -1, "", "", ""},
      {{"p", "/x"}, "", false, false, false, false, -1, "", "Invalid command line option %s", "X"},
      {{"p", "-"}, "", false, false, false, false, -1, "", "Invalid command line parameter %s", "-"},
      {{"-q", "p"}, "", false, false, false, false, -1, "", "Invalid command line option %s", "Q"},
  };
  for (const auto& c : cases) {
    // Relative names are joined to the base and normalized, so sub/../x.gfd becomes
    // /projects/x.gfd. Absolute names keep their directory, and .pdp is added where the extension
    // is missing.
    const auto cl = ParseCommandLine(c.args, "/projects");
    const std::string label = c.args.back();
    EXPECT_EQ(cl.FileName, c.file) << label;
    EXPECT_EQ(cl.Exit, c.exit) << label;
    EXPECT_EQ(cl.Update, c.update) << label;
    EXPECT_EQ(cl.FillTests, c.fill) << label;
    EXPECT_EQ(cl.RemoveTests, c.remove) << label;
    EXPECT_EQ(cl.TestType, c.testType) << label;
    EXPECT_EQ(cl.TestParameter, c.parameter) << label;
    EXPECT_EQ(cl.Warning, c.warning) << label;
    EXPECT_EQ(cl.WarningArgument, c.argument) << label;
  }
}

// Unattended or not is decided from every argument: a refused option before -e still
// makes a batch run that reports the refusal.
TEST(CommandLine, ExitOptionIsSeenBehindARefusedArgument) {
  // A leading "/e" is not enough: /etc/p.pdp is a path, whereas "/E" alone is the option.
  const struct {
    std::vector<std::string> args;
    bool exit;
  } cases[] = {
      {{"/x", "-e"}, true}, {{"-", "/E"}, true}, {{"p", "-q", "-e"}, true},
      {{"/x"}, false},       {{"/etc/p.pdp"}, false}, {{"e.pdp"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasExitOption(c.args), c.exit) << c.args.front() << " " << c.args.back();
}

}  // namespace
}  // namespace pd

namespace pd {
namespace {

TEST(CommandLine, ImportAndExportFiles) {
  // The file follows a colon or an equals sign. A last part ";overwrite", in either case, is cut
  // off and sets the flag, so "a;b.po;OVERWRITE" leaves a;b.po; another ending such as ";other"
  // stays in the name. An option with no file after it is refused, which is also why a bare "/x"
  // fails in the first table.
  struct Case {
    std::vector<std::string> args;
    const char* import;
    bool overwrite;
    const char* exported;
    const char* warning;
  } cases[] = {
      {{"p", "-i:es.po"}, "/projects/es.po", false, "", ""},
      {{"p", "-I=es.po;overwrite"}, "/projects/es.po", true, "", ""},
      {{"p", "-i:a;b.po;OVERWRITE"}, "/projects/a;b.po", true, "", ""},
      {{"p", "-i:x.po;other"}, "/projects/x.po;other", false, "", ""},
      {{"p", "-x:out/de.xliff", "-e"}, "", false, "/projects/out/de.xliff", ""},
      {{"p", "-x:/abs/all.tmx"}, "", false, "/abs/all.tmx", ""},
      {{"p", "-i"}, "", false, "", "Invalid command line option %s"},
      {{"p", "-x:"}, "", false, "", "Invalid command line option %s"},
  };
  for (const Case& c : cases) {
    const TCommandLine cl = ParseCommandLine(c.args, "/projects");
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(cl.ImportFile, c.import);
    EXPECT_EQ(cl.ImportOverwrite, c.overwrite);
    EXPECT_EQ(cl.ExportFile, c.exported);
    EXPECT_EQ(cl.Warning, c.warning);
  }
}

}  // namespace
}  // namespace pd
