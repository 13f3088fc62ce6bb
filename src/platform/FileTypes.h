#pragma once
// The desktop's file types of the program: the project file, the dictionary package and
// the dictionary file open with pdesk. Registered as freedesktop MIME types and a desktop
// entry under the user's data directory.
#include <array>
#include <string>

namespace pd::platform {

struct TFileType {
  const char* Extension;  // with the dot
  const char* ClassName;
  const char* Description;
  const char* MimeType;
};
extern const std::array<TFileType, 3> ProgramFileTypes;

// The MIME package document that names the three types.
std::string MimePackageText();
// The desktop entry whose Exec line runs the executable with the opened file.
std::string DesktopEntryText(const std::string& executable);
// A path as one argument of a desktop entry's Exec key.
std::string QuoteExecArgument(const std::string& path);

// Writes both files under dataDirectory ("mime/packages/phrasedesk.xml",
// "applications/phrasedesk.desktop") and refreshes the desktop's caches when a file
// changed and the tools are installed; their failures do not count. EInOutError when a
// file cannot be written.
void RegisterFileTypes(const std::string& executable, const std::string& dataDirectory);

}  // namespace pd::platform
