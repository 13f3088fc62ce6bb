#pragma once
// One entry of the project's scan file list: a mask (a path with wildcards in its last
// part) with the options of its kind. The kinds are TSourceFile, TFormFile, TEXEFile,
// TResourceFile and TTextFile.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/ProjectFile.h"
#include "scanning/ScanProject.h"

namespace pd {

// What an expansion could not list, or left out on purpose.
struct TExpandNote {
  enum Kind {
    MissingDirectory,  // the mask's directory does not exist
    MissingFile,       // a mask without wildcards names no file
    UnreadableDirectory,
    LinkLoop,          // a link to a directory listed already
    LinkOutside,       // a link out of the mask's directory
  };
  Kind What;
  std::string Path;
  // The first three leave files unscanned: the update is incomplete.
  bool Incomplete() const { return What == MissingDirectory || What == MissingFile || What == UnreadableDirectory; }
};

// The 45 characters a found string may not consist of alone (minus, plus, digits, blank,
// euro, dollar, pound, punctuation, currency sign, quotes), in the Western code page.
extern const std::string kDefaultExcludeChars;

// Splits at ";"; an empty field is an empty name, an empty text no name.
std::vector<std::string> SplitList(std::string_view text);
std::string JoinList(const std::vector<std::string>& items);

class TScanFile {
 public:
  explicit TScanFile(TScanProject project) : project_(std::move(project)) {}
  virtual ~TScanFile() = default;

  std::vector<std::string> FoundFiles;
  std::vector<std::string> ExcludeFiles;  // names without path, compared without case
  std::string FileName;
  bool ScanSubDirs = true;
  std::string ExcludeChars = kDefaultExcludeChars;

  const TScanProject& Project() const { return project_; }

  virtual void SetDefaults();
  virtual std::unique_ptr<TScanFile> Clone() const = 0;
  virtual int ExtensionCount() const = 0;
  virtual std::string Extension(int index) const = 0;
  virtual std::string Description() const = 0;
  // The keys of the project file's "Scan File n" section, the kind's before the base's;
  // FileName absolute (the project file stores it relative where it can).
  virtual void SaveTo(TIniSection& section) const;
  virtual void LoadFrom(const TIniSection& section);
  // The "Type" key.
  virtual const char* TypeName() const = 0;

  // The mask made absolute against the project directory.
  std::string AbsoluteMask() const;
  // The files of the mask, those of the directory first, then those of each
  // subdirectory, recursively, when ScanSubDirs; names in ExcludeFiles left out. A
  // directory is entered once (by device and inode), and a link to a directory outside
  // the mask's directory is not followed; Notes tells what was skipped or missing. A
  // directory of the mask that does not exist as spelled is looked up without regard to
  // case, as masks come from systems that ignore it.
  const std::vector<std::string>& Expand();
  std::vector<TExpandNote> Notes;

  std::string ExcludeFilesText() const { return JoinList(ExcludeFiles); }
  void SetExcludeFilesText(std::string_view text) { ExcludeFiles = SplitList(text); }

 protected:
  void CopyBase(const TScanFile& source);
  // The mask in the project directory with the first default extension.
  std::string DefaultMask() const;

 private:
  TScanProject project_;
};

// The path as it exists, each part looked up without regard to case where the spelling
// given does not exist; empty when some part is not there.
std::string ResolvePathIgnoringCase(const std::string& path);

// A new entry of the "Type" value (compared without case); none for an unknown one.
std::unique_ptr<TScanFile> CreateScanFile(std::string_view typeName, const TScanProject& project);

}  // namespace pd
