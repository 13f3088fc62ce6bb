/*
 * Saves and loads scan file entries and expands their masks into lists of files. Expand makes the
 * mask absolute, finds its directory through ResolvePathIgnoringCase and gives the last part as a
 * pattern to a Walk, which fills FoundFiles and Notes by reference. The Walk lists real
 * directories first and the links it met afterwards, with one set of directory ids shared by both
 * passes. CreateScanFile turns a type name into an entry that already has its defaults.
 */
#include "scanning/ScanFile.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "editor/FilePaths.h"
#include "platform/Strings.h"
#include "scanning/EXEFile.h"
#include "scanning/FormFile.h"
#include "scanning/ResourceFile.h"
#include "scanning/ScanTextFile.h"
#include "scanning/SourceFile.h"

namespace pd {

namespace fs = std::filesystem;

// A hex escape takes in every hex digit after it, so each one here must be followed by a character
// that is none, such as $, = or ~.
const std::string kDefaultExcludeChars =
    "-+0123456789 \x80$\xA3=_,.;:<>()[]{}/\\?!*#@%&\xA4~^|'\"";

// "a;;b" gives "a", an empty name and "b"; "a;" gives "a" and an empty name.
std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t semi = text.find(';', start);
    items.emplace_back(text.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return items;
}

std::string JoinList(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ';';
    text += items[i];
  }
  return text;
}

void TScanFile::SetDefaults() {
  FoundFiles.clear();
  ExcludeFiles.clear();
  FileName = DefaultMask();
  ScanSubDirs = true;
  ExcludeChars = kDefaultExcludeChars;
}

std::string TScanFile::DefaultMask() const {
  const std::string pattern = ExtensionCount() > 0 ? "*." + Extension(0) : "*";
  return project_.Directory.empty() ? pattern : project_.Directory + "/" + pattern;
}

// Notes is left out; Expand fills it anew.
void TScanFile::CopyBase(const TScanFile& source) {
  project_ = source.project_;
  FoundFiles = source.FoundFiles;
  ExcludeFiles = source.ExcludeFiles;
  FileName = source.FileName;
  ScanSubDirs = source.ScanSubDirs;
  ExcludeChars = source.ExcludeChars;
}

void TScanFile::SaveTo(TIniSection& section) const {
  section.Values.emplace_back("FileName", AbsoluteMask());
  // Only the on state is written, because LoadFrom reads a missing key as off, although
  // SetDefaults turns the option on.
  if (ScanSubDirs) section.Values.emplace_back("ScanSubDirs", "1");
  if (ExcludeChars != kDefaultExcludeChars) section.Values.emplace_back("ExcludeChars", ExcludeChars);
  if (!ExcludeFiles.empty()) section.Values.emplace_back("ExcludeFiles", ExcludeFilesText());
}

namespace {
// The first match wins. The pointer leads into the section and holds only while its values stay
// unchanged.
const std::string* FindValue(const TIniSection& section, std::string_view key) {
  for (const auto& [k, v] : section.Values)
    if (SameTextAscii(k, key)) return &v;
  return nullptr;
}
}  // namespace

void TScanFile::LoadFrom(const TIniSection& section) {
  const std::string* v = FindValue(section, "FileName");
  // A missing key leaves an empty mask, for which Expand returns no files and no note.
  FileName = v ? ExpandPath(*v, project_.Directory) : std::string();
  v = FindValue(section, "ScanSubDirs");
  long long flag = 0;
  ScanSubDirs = v && TryParseInt(*v, flag) && flag != 0;
  v = FindValue(section, "ExcludeChars");
  ExcludeChars = v ? *v : kDefaultExcludeChars;
  v = FindValue(section, "ExcludeFiles");
  ExcludeFiles = v ? SplitList(*v) : std::vector<std::string>();
}

std::string TScanFile::AbsoluteMask() const {
  if (FileName.empty()) return FileName;
  return ExpandPath(FileName, project_.Directory);
}

namespace {

// Inode numbers repeat across file systems, so the device is part of the identity; the ordering is
// what std::set needs.
struct DirId {
  dev_t Device;
  ino_t Inode;
  bool operator<(const DirId& o) const { return Device != o.Device ? Device < o.Device : Inode < o.Inode; }
};

std::optional<DirId> IdOf(const fs::path& dir) {
  struct stat st {};
  // stat follows links, so a link gets the id of its target and can be recognised as a directory
  // already visited.
  if (::stat(dir.c_str(), &st) != 0) return std::nullopt;
  return DirId{st.st_dev, st.st_ino};
}

// One expansion: the real directories first, then the links to directories met on the
// way, so that a directory reached both ways is listed under its own name.
class Walk {
 public:
  Walk(const std::string& pattern, const std::vector<std::string>& exclude, bool subDirs, std::vector<std::string>& found,
       std::vector<TExpandNote>& notes)
      : pattern_(pattern), exclude_(exclude), subDirs_(subDirs), found_(found), notes_(notes) {}

  void Run(const fs::path& root) {
    std::error_code ec;
    root_ = fs::canonical(root, ec).string();
    if (ec) root_ = root.string();
    // The root is marked first, so that a link back to it is not listed again.
    if (const auto id = IdOf(root)) visited_.insert(*id);
    List(root);
    // FollowLink may append to links_ through List, so the loop goes by index, checks the size
    // each time and passes a copy of the path.
    for (std::size_t i = 0; i < links_.size(); ++i) FollowLink(fs::path(links_[i]));
  }

 private:
  void FollowLink(const fs::path& link) {
    std::error_code ec;
    const std::string target = fs::canonical(link, ec).string();
    if (ec) return;
    // A shared prefix is not enough: for the root "/p/a", "/p/ab" has "b" where a "/" must stand
    // and is outside. The root "/" ends in its own slash and needs no such test.
    const bool inside = target == root_ || (target.size() > root_.size() && target.compare(0, root_.size(), root_) == 0 &&
                                            (root_ == "/" || target[root_.size()] == '/'));
    if (!inside) {
      notes_.push_back({TExpandNote::LinkOutside, link.string()});
      return;
    }
    const auto id = IdOf(link);
    // insert tests and marks in one step, which also catches a second link to the same directory.
    if (!id || !visited_.insert(*id).second) {
      notes_.push_back({TExpandNote::LinkLoop, link.string()});
      return;
    }
    List(link);
  }

  void List(const fs::path& dir) {
    std::vector<std::string> files, dirs;
    std::vector<fs::path> links;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    if (ec) {
      notes_.push_back({TExpandNote::UnreadableDirectory, dir.string()});
      return;
    }
    for (; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code typeError;
      // is_directory follows links, so links to directories arrive here and wait for the second
      // pass, while a link to a regular file is treated as a file below.
      if (it->is_directory(typeError)) {
        if (!subDirs_) continue;
        if (it->is_symlink(typeError)) {
          links.push_back(it->path());
          continue;
        }
        // A directory mounted twice is entered once as well.
        const auto id = IdOf(it->path());
        if (id && !visited_.insert(*id).second) {
          notes_.push_back({TExpandNote::LinkLoop, it->path().string()});
          continue;
        }
        dirs.push_back(name);
      } else if (it->is_regular_file(typeError)) {
        // The pattern is matched against the bare name without case, so "*.rc" finds "APP.RC";
        // without FNM_PERIOD, "*" matches a leading dot too.
        if (fnmatch(pattern_.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        if (std::any_of(exclude_.begin(), exclude_.end(), [&](const std::string& e) { return SameFileName(e, name); }))
          continue;
        files.push_back(name);
      }
    }
    // When reading breaks off midway, the names gathered so far are still listed.
    if (ec) notes_.push_back({TExpandNote::UnreadableDirectory, dir.string()});
    // The directory search's order is the file system's; a sorted one is stable.
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    std::sort(links.begin(), links.end());
    links_.insert(links_.end(), links.begin(), links.end());
    // Keeps files in the root directory from being spelled with two slashes.
    const std::string prefix = dir.string() == "/" ? "/" : dir.string() + "/";
    for (const auto& f : files) found_.push_back(prefix + f);
    for (const auto& d : dirs) List(dir / d);
  }

  const std::string& pattern_;
  const std::vector<std::string>& exclude_;
  bool subDirs_;
  std::vector<std::string>& found_;
  std::vector<TExpandNote>& notes_;
  std::string root_;
  std::set<DirId> visited_;
  std::vector<fs::path> links_;
};

bool HasWildcards(std::string_view pattern) { return pattern.find_first_of("*?[") != std::string_view::npos; }

}  // namespace

std::string ResolvePathIgnoringCase(const std::string& path) {
  std::error_code ec;
  if (path.empty() || fs::exists(path, ec)) return path;
  // Only an absolute path can be looked up part by part from "/"; a relative one that does not
  // exist gives an empty result.
  if (path[0] != '/') return {};
  fs::path resolved("/");
  for (const auto& part : fs::path(path).relative_path()) {
    const std::string name = part.string();
    if (name.empty()) continue;
    if (fs::exists(resolved / name, ec)) {
      resolved /= name;
      continue;
    }
    std::string match;
    for (fs::directory_iterator it(resolved, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string candidate = it->path().filename().string();
      // Of several matches the smallest in byte order wins, whatever order the directory is read
      // in: with "Src" and "src" present, "SRC" resolves to "Src".
      if (SameFileName(candidate, name) && (match.empty() || candidate < match)) match = candidate;
    }
    if (match.empty()) return {};
    resolved /= match;
  }
  return resolved.string();
}

const std::vector<std::string>& TScanFile::Expand() {
  FoundFiles.clear();
  Notes.clear();
  const std::string mask = AbsoluteMask();
  if (mask.empty()) return FoundFiles;
  std::string dir = ExtractFileDir(mask);
  if (dir.empty()) dir = "/";
  const std::string pattern = ExtractFileName(mask);
  const std::string existing = ResolvePathIgnoringCase(dir);
  std::error_code ec;
  if (existing.empty() || !fs::is_directory(existing, ec)) {
    Notes.push_back({TExpandNote::MissingDirectory, dir});
    return FoundFiles;
  }
  Walk(pattern, ExcludeFiles, ScanSubDirs, FoundFiles, Notes).Run(fs::path(existing));
  // A wildcard mask may rightly match nothing; a plain name such as "app.rc" that yields no file
  // is worth a note.
  if (FoundFiles.empty() && !HasWildcards(pattern))
    Notes.push_back({TExpandNote::MissingFile, (dir == "/" ? "/" : dir + "/") + pattern});
  return FoundFiles;
}

std::unique_ptr<TScanFile> CreateScanFile(std::string_view typeName, const TScanProject& project) {
  std::unique_ptr<TScanFile> entry;
  if (SameTextAscii(typeName, "SourceFile"))
    entry = std::make_unique<TSourceFile>(project);
  else if (SameTextAscii(typeName, "FormFile"))
    entry = std::make_unique<TFormFile>(project);
  else if (SameTextAscii(typeName, "ExeFile"))
    entry = std::make_unique<TEXEFile>(project);
  else if (SameTextAscii(typeName, "ResourceFile"))
    entry = std::make_unique<TResourceFile>(project);
  else if (SameTextAscii(typeName, "TextFile"))
    entry = std::make_unique<TTextFile>(project);
  // SetDefaults reaches Extension and ExtensionCount, which are pure virtual in the base, so it
  // has to run on the finished object and not in the base constructor. An unknown type name skips
  // it and returns null.
  if (entry) entry->SetDefaults();
  return entry;
}

}  // namespace pd
