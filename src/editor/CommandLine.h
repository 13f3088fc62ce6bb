#pragma once
// The workbench's command line: a file to open and the options -e, -g, -r, -s and -t.
#include <optional>
#include <string>
#include <vector>

namespace pd {

struct TCommandLine {
  std::string FileName;  // full path; ".pdp" added when it had no extension
  bool Exit = false;         // -e: save what is open and terminate
  bool RemoveTests = false;  // -r
  bool Update = false;       // -s
  bool FillTests = false;    // -t
  bool TranslateGlossaries = false;  // -g: every language by the glossaries
  int TestType = -1;         // -tN: set a type-N test on every non-neutral language first
  std::string TestParameter;
  std::string PackageFile;   // -p:NAME.gfp: send the project to a translator with the defaults
  // -i:FILE imports a PO, XLIFF or TMX file with the wizard's defaults (";overwrite" after
  // the name replaces differing translations); -x:FILE exports by the file's extension.
  std::string ImportFile;
  bool ImportOverwrite = false;
  std::string ExportFile;
  // Set when an argument was refused: the warning's format and its argument. Nothing is
  // opened then.
  std::string Warning;
  std::string WarningArgument;

  bool Refused() const { return !Warning.empty(); }
};

// Arguments without the program name; relative file names resolve against directory.
TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& directory);

// Whether -e is anywhere on the command line, also after an argument the parse refuses:
// a refused command line run unattended must still answer as a batch run.
bool HasExitOption(const std::vector<std::string>& args);

// "a/b/../c.pdp" against a directory → an absolute, normalised path.
std::string ExpandFileName(const std::string& name, const std::string& directory);

}  // namespace pd
