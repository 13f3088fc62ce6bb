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
  // A directory that changed since it was read is read again (one stat per look-up, one
  // per batch while a batch is open).
  const auto cached = directories_.find(directory);
  if (cached == directories_.end()) {
    if (batch_) checked_[directory] = true;
    return look(Read(directory));
  }
  if (batch_ && !checked_.emplace(directory, true).second) return look(cached->second);
  std::error_code ec;
  const auto changed = fs::last_write_time(directory, ec);
  if (!ec && changed != cached->second.Changed) return look(Read(directory));
  return look(cached->second);
}

void TRealFileNames::EndBatch() {
  if (batch_ > 0 && --batch_ == 0) {
    resolvedDirectories_.clear();
    checked_.clear();
  }
}

TRealFileNames::TResolved TRealFileNames::ResolveFrom(std::string_view path, std::size_t pos, std::string out,
                                                     std::string directory) {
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
      return {std::move(out), false};
    }
    if (slash == std::string_view::npos) break;
    out += '/';
    directory = out;
    pos = slash + 1;
  }
  return {std::move(out), true};
}

// An absolute directory without its trailing separator, remembered for the batch.
const TRealFileNames::TResolved& TRealFileNames::ResolvedDirectory(std::string_view directory) {
  const std::string key(directory);
  if (const auto it = resolvedDirectories_.find(key); it != resolvedDirectories_.end()) return it->second;
  return resolvedDirectories_.emplace(key, ResolveFrom(directory, 1, "/", "/")).first->second;
}

std::string TRealFileNames::Resolve(std::string_view path) {
  if (path.empty()) return {};
  if (path.front() != '/') return ResolveFrom(path, 0, {}, ".").Path;
  const std::size_t slash = path.rfind('/');
  if (!batch_ || slash == 0) return ResolveFrom(path, 1, "/", "/").Path;
  // The directory once per batch, then the last component in it.
  const TResolved& directory = ResolvedDirectory(path.substr(0, slash));
  if (!directory.Whole) return directory.Path + std::string(path.substr(slash));
  std::string out = directory.Path + '/';
  std::string in = out;
  return ResolveFrom(path, slash + 1, std::move(out), std::move(in)).Path;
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

TRealFileNameBatch::TRealFileNameBatch() {
  const std::lock_guard<std::mutex> lock(cacheMutex);
  Cache().BeginBatch();
}

TRealFileNameBatch::~TRealFileNameBatch() {
  const std::lock_guard<std::mutex> lock(cacheMutex);
  Cache().EndBatch();
}

}  // namespace pd
