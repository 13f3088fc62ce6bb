#include "editor/RealFileName.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <system_error>

#include "editor/FilePaths.h"

namespace pd {

namespace fs = std::filesystem;

TRealFileNames::TDirectory& TRealFileNames::Read(const std::string& directory) {
  TDirectory& d = directories_[directory];
  std::error_code ec;
  d.Changed = fs::last_write_time(directory, ec);
  d.ByFoldedName.clear();
  d.ByFoldedStem.clear();
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    d.ByFoldedStem[FoldFileName(RemoveFileExt(name))].push_back(name);
    d.ByFoldedName[FoldFileName(name)].push_back(std::move(name));
  }
  for (auto& [folded, names] : d.ByFoldedName) std::sort(names.begin(), names.end());
  for (auto& [folded, names] : d.ByFoldedStem) std::sort(names.begin(), names.end());
  return d;
}

const std::string* TRealFileNames::Find(const std::string& directory, const std::string& name) {
  auto look = [&](const TDirectory& d) -> const std::string* {
    const auto it = d.ByFoldedName.find(FoldFileName(name));
    if (it == d.ByFoldedName.end()) return nullptr;
    const auto exact = std::find(it->second.begin(), it->second.end(), name);
    return exact != it->second.end() ? &*exact : &it->second.front();
  };
  // A directory that changed since it was read is read again (one stat per look-up).
  const auto cached = directories_.find(directory);
  if (cached == directories_.end()) return look(Read(directory));
  std::error_code ec;
  const auto changed = fs::last_write_time(directory, ec);
  if (!ec && changed != cached->second.Changed) return look(Read(directory));
  return look(cached->second);
}

std::string TRealFileNames::Resolve(std::string_view path) {
  if (path.empty()) return {};
  std::string out;
  std::string directory;  // the resolved directory the next component lies in
  std::size_t pos = 0;
  if (path.front() == '/') {
    out = "/";
    directory = "/";
    pos = 1;
  } else {
    directory = ".";
  }
  while (pos <= path.size()) {
    const std::size_t slash = path.find('/', pos);
    const std::string_view component =
        path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    const std::string name(component);
    struct stat st {};
    if (name.empty() || name == "." || name == "..") {
      out += name;
    } else if (::lstat((out + name).c_str(), &st) == 0) {
      // Spelled as on disk already: no need to read the directory (a busy parent such as
      // the temporary directory changes all the time and would be read again each time).
      out += name;
    } else if (const std::string* real = Find(directory, name)) {
      out += *real;
    } else {
      // Not on disk: the rest as it was written.
      out += path.substr(pos);
      return out;
    }
    if (slash == std::string_view::npos) break;
    out += '/';
    directory = out;
    pos = slash + 1;
  }
  return out;
}

std::string TRealFileNames::ResolveStem(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash + 1 == path.size()) return Resolve(path);
  const std::string directory = Resolve(path.substr(0, slash + 1));
  const std::string stem(path.substr(slash + 1));
  const std::string folded = FoldFileName(stem);
  Find(directory, stem);  // reads the directory when it is new or changed
  const TDirectory& d = directories_[directory];
  const auto it = d.ByFoldedStem.find(folded);
  if (it == d.ByFoldedStem.end()) return directory + stem;
  for (const std::string& spelling : it->second) {
    const std::string candidate = RemoveFileExt(spelling);
    if (candidate == stem) return directory + candidate;
  }
  // Sorted: the first is the least spelling.
  return directory + RemoveFileExt(it->second.front());
}

namespace {
std::mutex cacheMutex;
TRealFileNames& Cache() {
  static TRealFileNames names;
  return names;
}
}  // namespace

std::string RealFileName(std::string_view path) {
  const std::lock_guard<std::mutex> lock(cacheMutex);
  return Cache().Resolve(path);
}

std::string RealFileStem(std::string_view path) {
  const std::lock_guard<std::mutex> lock(cacheMutex);
  return Cache().ResolveStem(path);
}

}  // namespace pd
