/*
 * Derives two freedesktop registration texts, a MIME package and a desktop entry, from the one
 * table of file types and installs them under a data directory. RegisterFileTypes builds each
 * text, lets WriteIfChanged compare it byte for byte with the file on disk, and runs the matching
 * cache tool after a real write. Equal input must therefore give equal text, or every start would
 * write and rebuild again. Errors of writing go up to the caller, while those of the cache tools
 * are dropped.
 */
#include "platform/FileTypes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Error.h"

extern char** environ;

namespace pd::platform {

const std::array<TFileType, 3> ProgramFileTypes = {{
    {".pdp", "PhrasedeskProject", "Phrasedesk Project", "application/x-phrasedesk-project"},
    {".gfp", "GlottaformDictionaryPackage", "Glottaform Dictionary Package", "application/x-glottaform-package"},
    {".gfd", "GlottaformDictionaryFile", "Glottaform Dictionary File", "application/x-glottaform-dictionary"},
}};

namespace {

// The apostrophe passes unchanged, so the result fits element text and double-quoted attributes
// but not single-quoted ones.
std::string XmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Rewrites the file only when its text differs, so that an unchanged registration does not
// rebuild the desktop's caches at every start. True when it wrote.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  if (FileExists(path)) {
    try {
      // A file that exists but cannot be read counts as different: the error is swallowed, and the
      // write below reports any lasting trouble.
      if (ReadFileBytes(path) == text) return false;
    } catch (const EVxError&) {
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) throw EInOutError("Cannot create directory " + std::filesystem::path(path).parent_path().string());
  WriteFileAtomic(path, text);
  return true;
}

// Tries the PATH directories in order and returns the first executable match, or an empty string.
// Empty elements, which a shell takes as the current directory, are passed over.
std::string FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string dirs = path;
  std::size_t start = 0;
  // After a trailing colon start equals dirs.size(); the piece is then empty and the loop leaves
  // through the npos test.
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty()) {
      const std::string candidate = dir + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Runs a cache tool quietly and waits for it; a missing tool or a failure is ignored.
void RunQuietly(const std::string& program, const std::string& argument) {
  const std::string exe = FindInPath(program);
  if (exe.empty()) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The argument goes to the tool without a shell, so a directory with blanks stays one argument.
  // The list has to end with a null pointer.
  std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // A signal may interrupt the wait, hence the retry; waiting also reaps the child, which would
    // otherwise stay a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

std::string MimePackageText() {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const auto& t : ProgramFileTypes) {
    out += "  <mime-type type=\"" + std::string(t.MimeType) + "\">\n";
    // Only the description is escaped, so an extension or MIME type in the table must hold no XML
    // special characters.
    out += "    <comment>" + XmlEscape(t.Description) + "</comment>\n";
    out += "    <glob pattern=\"*" + std::string(t.Extension) + "\"/>\n";
    out += "  </mime-type>\n";
  }
  out += "</mime-info>\n";
  return out;
}

std::string QuoteExecArgument(const std::string& path) {
  // Inside quotes the Exec key escapes " ` $ \ with a backslash, and the desktop file's
  // string syntax doubles every backslash once more; % starts a field code.
  std::string out = "\"";
  for (char c : path) {
    switch (c) {
      // The literal stands for two backslashes and a quote: the string syntax halves the
      // backslashes, then the quoting rule consumes the remaining one. Thus a$b is written as
      // a\\$b, and one backslash becomes four.
      case '"': out += "\\\\\""; break;
      case '`': out += "\\\\`"; break;
      case '$': out += "\\\\$"; break;
      case '\\': out += "\\\\\\\\"; break;
      case '%': out += "%%"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

std::string DesktopEntryText(const std::string& executable) {
  std::string types;
  for (const auto& t : ProgramFileTypes) types += std::string(t.MimeType) + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Phrasedesk\n"
         "Comment=Localisation workbench\n"
         "Exec=" + QuoteExecArgument(executable) + " %f\n"
         "Terminal=false\n"
         "Categories=Development;Translation;\n"
         "MimeType=" + types + "\n";
}

void RegisterFileTypes(const std::string& executable, const std::string& dataDirectory) {
  const std::string mimeDir = dataDirectory + "/mime";
  const std::string appsDir = dataDirectory + "/applications";
  // The MIME package goes first; when writing it throws, the desktop entry is left alone.
  if (WriteIfChanged(mimeDir + "/packages/phrasedesk.xml", MimePackageText()))
    RunQuietly("update-mime-database", mimeDir);
  if (WriteIfChanged(appsDir + "/phrasedesk.desktop", DesktopEntryText(executable)))
    RunQuietly("update-desktop-database", appsDir);
}

}  // namespace pd::platform
