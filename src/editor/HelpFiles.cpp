#include "editor/HelpFiles.h"

#include <vector>

#include "model/Translate.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramPaths.h"

namespace pd {
namespace {

bool IsHelpDirectory(const std::string& directory) { return platform::FileExists(directory + "/index.html"); }

}  // namespace

std::string FindHelpDirectory(const std::string& programDirectory, bool helpEnabled) {
  if (!helpEnabled) return {};
  const std::string parent = platform::ParentDirectory(programDirectory);
  // A translation may ship its own help under another name; the native help stands in.
  const std::string translated = TranslateText(kHelpDirectoryName);
  std::vector<std::string> names{translated};
  if (translated != kHelpDirectoryName) names.emplace_back(kHelpDirectoryName);
  for (const std::string& name : names)
    for (const std::string& candidate : {programDirectory + "/" + name, parent + "/docs/" + name})
      if (IsHelpDirectory(candidate)) return candidate;
  return {};
}

}  // namespace pd
