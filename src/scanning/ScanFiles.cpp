/*
 * Builds, copies and stores the ordered list of scan entries. MakeDefault empties the list and
 * then either reads the .dpr files of the project directory or adds mask entries from the
 * application type's tables; the .dpr route also falls back on those masks when it finds no source
 * or no form directory. New default entries get SetDefaults first and their mask afterwards,
 * because the defaults would otherwise overwrite what follows. Project has to be set before
 * entries are created or loaded, since each is constructed with it.
 */
#include "scanning/ScanFiles.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "editor/ApplicationKinds.h"
#include "editor/FilePaths.h"
#include "platform/Strings.h"
#include "scanning/EXEFile.h"
#include "scanning/FormFile.h"
#include "scanning/ResourceFile.h"
#include "scanning/ScanTextFile.h"
#include "scanning/SourceFile.h"

namespace pd {

namespace fs = std::filesystem;

void TScanFiles::Assign(const TScanFiles& other) {
  // Without this check a self-assignment would clear the very entries it is about to clone.
  if (&other == this) return;
  Project = other.Project;
  // Only the pointer is copied, so both lists refer to one object, which has to outlive them.
  NoDetect = other.NoDetect;
  items_.clear();
  for (const auto& e : other.items_) items_.push_back(e->Clone());
}

void TScanFiles::MakeDefault() {
  Clear();
  if (Project.ApplicationType == 0 || Project.ApplicationType == 1)
    AddFromDelphiProject(Project.Directory);
  else
    AddDefaults();
}

void TScanFiles::AddDefaults(const std::string& directory, const std::vector<std::string>* tags,
                             const TVxTargetProperties* targets) {
  const TApplicationKind& kind = ApplicationKindOf(Project.ApplicationType);
  const TApplicationScanKind& scan = ApplicationScanKindOf(Project.ApplicationType);
  auto mask = [&](const std::string& extension) {
    return directory.empty() ? "*." + extension : directory + "/*." + extension;
  };
  if (scan.DefaultKinds & skbSource) {
    for (const auto& extension : SplitList(kind.SourceExtensions)) {
      auto e = std::make_unique<TSourceFile>(Project);
      e->SetDefaults();
      e->FileName = mask(extension);
      // SetDefaults has already derived a type from the earlier FileName, so it is derived again
      // now that the mask is in place.
      e->SetTypeFromMask();
      // This has to follow SetDefaults, which resets the entry to include tagged.
      e->TagType = static_cast<std::uint8_t>(scan.DefaultTagType);
      if (tags) e->Tags = *tags;
      Add(std::move(e));
    }
  }
  if (scan.DefaultKinds & skbForm) {
    for (const auto& extension : SplitList(kind.FormExtensions)) {
      auto e = std::make_unique<TFormFile>(Project);
      e->SetDefaults();
      e->FileName = mask(extension);
      if (targets) e->Targets.Assign(*targets);
      e->DetectTargets(NoDetect);
      Add(std::move(e));
    }
  }
  // These masks take no account of the directory argument and stay relative.
  auto other = [&](std::unique_ptr<TScanFile> e, const char* m) {
    e->SetDefaults();
    e->FileName = m;
    Add(std::move(e));
  };
  if (scan.DefaultKinds & skbExe) other(std::make_unique<TEXEFile>(Project), "*.exe");
  if (scan.DefaultKinds & skbResource) other(std::make_unique<TResourceFile>(Project), "*.rc");
  if (scan.DefaultKinds & skbText) other(std::make_unique<TTextFile>(Project), "*.txt");
}

namespace {

// Keeps the first spelling and the order of first appearance. The linear search is enough for the
// few directories of a project.
void AddDirectory(std::vector<std::string>& list, const std::string& dir) {
  if (std::none_of(list.begin(), list.end(), [&](const std::string& d) { return SameFileName(d, dir); }))
    list.push_back(dir);
}

}  // namespace

// Reads each project line by line: Main in 'forms\Main.pas' {MainForm}, adds the forms directory
// to both lists, while a unit without braces adds to sources alone. Entries are appended; clearing
// the list is left to the caller.
void TScanFiles::AddFromDelphiProject(const std::string& directory) {
  std::vector<std::string> sources, forms;
  std::vector<std::string> projects;
  std::error_code ec;
  // With the error code overloads a missing or unreadable directory ends the loop instead of
  // throwing, and the default masks at the end take over.
  for (fs::directory_iterator it(directory.empty() ? "." : directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && fnmatch("*.dpr", name.c_str(), FNM_CASEFOLD) == 0) projects.push_back(it->path().string());
  }
  // Directory iteration has no defined order, so sorting keeps the resulting entries the same from
  // run to run.
  std::sort(projects.begin(), projects.end());
  for (const auto& project : projects) {
    std::ifstream in(project, std::ios::binary);
    std::string line;
    bool inUses = false;
    while (std::getline(in, line)) {
      const std::string lower = AsciiLowerCopy(line);
      if (!inUses) {
        inUses = lower.find("uses") != std::string::npos;
        continue;
      }
      const auto first = line.find('\'');
      if (first != std::string::npos) {
        const auto second = line.find('\'', first + 1);
        if (second != std::string::npos) {
          // Unit paths are relative to the project file; names keep their case here.
          const std::string unit = ExpandPath(UnifySeparators(line.substr(first + 1, second - first - 1)),
                                              ExtractFileDir(project));
          const std::string dir = fs::path(unit).parent_path().lexically_normal().string();
          // Normalising can leave a trailing slash, as "/p/lib/.." becomes "/p/". It is cut
          // because the masks add their own; a lone "/" stays.
          const std::string clean = dir.size() > 1 && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
          AddDirectory(sources, clean);
          // Delphi writes the form's name in braces after the unit path, so a closing brace marks
          // a unit that has a .dfm beside it.
          if (line.find('}') != std::string::npos) AddDirectory(forms, clean);
        }
      }
      // The semicolon closes the uses clause. It is tested after the path is taken, because the
      // last unit stands on the same line.
      if (lower.find(';') != std::string::npos) break;
    }
  }
  for (const auto& dir : sources) {
    auto e = std::make_unique<TSourceFile>(Project);
    e->SetDefaults();
    e->FileName = dir + "/*.pas";
    e->SetTypeFromMask();
    Add(std::move(e));
  }
  for (const auto& dir : forms) {
    auto e = std::make_unique<TFormFile>(Project);
    e->SetDefaults();
    e->FileName = dir + "/*.dfm";
    e->DetectTargets(NoDetect);
    Add(std::move(e));
  }
  // Directories already found stay in the list; the general masks are added after them.
  if (sources.empty() || forms.empty()) AddDefaults();
}

void TScanFiles::SaveTo(std::vector<TIniSection>& sections) const {
  sections.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // Numbers start at 1 and are for the reader: LoadFrom goes by the order of the sections, not
    // by their names.
    TIniSection s{"Scan File " + std::to_string(i + 1), {}};
    items_[i]->SaveTo(s);
    sections.push_back(std::move(s));
  }
}

void TScanFiles::LoadFrom(const std::vector<TIniSection>& sections) {
  Clear();
  for (const auto& s : sections) {
    auto e = CreateScanFile(s.Value("Type"), Project);
    if (!e) continue;
    e->LoadFrom(s);
    Add(std::move(e));
  }
}

}  // namespace pd
