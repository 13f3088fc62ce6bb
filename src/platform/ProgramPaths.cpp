/*
 * Finds the program's, the user's and the current directory, and offers small checks on
 * directories. ProgramDirectory prefers the override, then the link to the running executable, and
 * last the current directory. Answers are worked out anew on each call, so a changed environment
 * or override takes effect at once.
 */
#include "platform/ProgramPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace pd::platform {
namespace {

// A function-local static is built on first use, so it is ready even during static initialisation
// elsewhere.
std::string& OverriddenProgramDirectory() {
  static std::string dir;
  return dir;
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/tmp";
}

std::string EnvDirectory(const char* name, const char* fallbackUnderHome) {
  const char* v = std::getenv(name);
  // Only an absolute path is accepted; a relative value such as "conf" gives the fallback under
  // the home directory.
  if (v && *v == '/') return v;
  return HomeDirectory() + "/" + fallbackUnderHome;
}

}  // namespace

std::string ProgramDirectory() {
  if (!OverriddenProgramDirectory().empty()) return OverriddenProgramDirectory();
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return CurrentDirectory();
  return exe.parent_path().string();
}

void SetProgramDirectory(const std::string& directory) { OverriddenProgramDirectory() = directory; }

std::string ParentDirectory(const std::string& directory) {
  const auto p = std::filesystem::path(directory).lexically_normal();
  // A trailing separator leaves an empty file name, so "/opt/app/" first becomes "/opt/app" and
  // then "/opt".
  const auto parent = (p.has_filename() ? p : p.parent_path()).parent_path();
  return parent.empty() ? directory : parent.string();
}

std::string UserConfigDirectory() { return EnvDirectory("XDG_CONFIG_HOME", ".config") + "/Phrasedesk"; }

std::string UserDataDirectory() { return EnvDirectory("XDG_DATA_HOME", ".local/share"); }

bool IsDirectoryWritable(const std::string& directory) { return ::access(directory.c_str(), W_OK) == 0; }

bool DirectoryExists(const std::string& directory) {
  struct stat st {};
  return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentDirectory() {
  std::error_code ec;
  const auto p = std::filesystem::current_path(ec);
  return ec ? std::string("/") : p.string();
}

// The change applies to the whole process, relative paths in other threads included.
bool SetCurrentDirectory(const std::string& directory) { return ::chdir(directory.c_str()) == 0; }

}  // namespace pd::platform
