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
  // subdirectory, recursively, when ScanSubDirs; names in ExcludeFiles left out.
  const std::vector<std::string>& Expand();

  std::string ExcludeFilesText() const { return JoinList(ExcludeFiles); }
  void SetExcludeFilesText(std::string_view text) { ExcludeFiles = SplitList(text); }

 protected:
  void CopyBase(const TScanFile& source);
  // The mask in the project directory with the first default extension.
  std::string DefaultMask() const;

 private:
  TScanProject project_;
};

// A new entry of the "Type" value (compared without case); none for an unknown one.
std::unique_ptr<TScanFile> CreateScanFile(std::string_view typeName, const TScanProject& project);

}  // namespace pd
