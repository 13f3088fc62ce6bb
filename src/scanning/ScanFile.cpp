#include "scanning/ScanFile.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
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

const std::string kDefaultExcludeChars =
    "-+0123456789 \x80$\xA3=_,.;:<>()[]{}/\\?!*#@%&\xA4~^|'\"";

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
  if (ScanSubDirs) section.Values.emplace_back("ScanSubDirs", "1");
  if (ExcludeChars != kDefaultExcludeChars) section.Values.emplace_back("ExcludeChars", ExcludeChars);
  if (!ExcludeFiles.empty()) section.Values.emplace_back("ExcludeFiles", ExcludeFilesText());
}

namespace {
const std::string* FindValue(const TIniSection& section, std::string_view key) {
  for (const auto& [k, v] : section.Values)
    if (SameTextAscii(k, key)) return &v;
  return nullptr;
}
}  // namespace

void TScanFile::LoadFrom(const TIniSection& section) {
  const std::string* v = FindValue(section, "FileName");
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

void ExpandDirectory(const fs::path& dir, const std::string& pattern, const std::vector<std::string>& exclude,
                     bool subDirs, std::vector<std::string>& found) {
  std::vector<std::string> files, dirs;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      if (subDirs) dirs.push_back(name);
    } else if (it->is_regular_file(typeError)) {
      if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
      if (std::any_of(exclude.begin(), exclude.end(), [&](const std::string& e) { return SameFileName(e, name); }))
        continue;
      files.push_back(name);
    }
  }
  // The directory search's order is the file system's; a sorted one is stable.
  std::sort(files.begin(), files.end());
  std::sort(dirs.begin(), dirs.end());
  const std::string prefix = dir.string() == "/" ? "/" : dir.string() + "/";
  for (const auto& f : files) found.push_back(prefix + f);
  for (const auto& d : dirs) ExpandDirectory(dir / d, pattern, exclude, subDirs, found);
}

}  // namespace

const std::vector<std::string>& TScanFile::Expand() {
  FoundFiles.clear();
  const std::string mask = AbsoluteMask();
  if (mask.empty()) return FoundFiles;
  std::string dir = ExtractFileDir(mask);
  if (dir.empty()) dir = "/";
  ExpandDirectory(fs::path(dir), ExtractFileName(mask), ExcludeFiles, ScanSubDirs, FoundFiles);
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
  if (entry) entry->SetDefaults();
  return entry;
}

}  // namespace pd
