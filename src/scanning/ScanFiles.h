#pragma once
// The project's scan file list, in order, with its default entries and its place in the
// project file.
#include <memory>
#include <string>
#include <vector>

#include "model/TargetProperties.h"
#include "scanning/ScanFile.h"

namespace pd {

class TVxDetectProperties;

class TScanFiles {
 public:
  TScanFiles() = default;
  TScanFiles(const TScanFiles& other) { Assign(other); }
  TScanFiles& operator=(const TScanFiles& other) {
    Assign(other);
    return *this;
  }

  TScanProject Project;
  // The "No Detect" list used when default form entries detect their targets; none: no
  // property is held back.
  const TVxDetectProperties* NoDetect = nullptr;

  int Count() const { return static_cast<int>(items_.size()); }
  TScanFile& Items(int index) { return *items_.at(static_cast<size_t>(index)); }
  const TScanFile& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
  void Add(std::unique_ptr<TScanFile> entry) { items_.push_back(std::move(entry)); }
  void Remove(int index) { items_.erase(items_.begin() + index); }
  void Replace(int index, std::unique_ptr<TScanFile> entry) { items_.at(static_cast<size_t>(index)) = std::move(entry); }
  void Clear() { items_.clear(); }
  // Clones of the other list's entries.
  void Assign(const TScanFiles& other);

  // The default list of the application type: from the Delphi project files for Delphi
  // 16- and 32-bit, else the default entries.
  void MakeDefault();
  // An entry per source and form extension (in the directory, or relative to the
  // project when it is empty), and one of each other default kind. Form entries start
  // with a copy of targets and detect their targets at once.
  void AddDefaults(const std::string& directory = {}, const std::vector<std::string>* tags = nullptr,
                   const TVxTargetProperties* targets = nullptr);
  // Source and form directories from the uses clauses of the directory's .dpr files.
  void AddFromDelphiProject(const std::string& directory);

  // The "Scan File n" sections as the project file keeps them.
  void SaveTo(std::vector<TIniSection>& sections) const;
  // Sections whose "Type" names no kind are skipped.
  void LoadFrom(const std::vector<TIniSection>& sections);

 private:
  std::vector<std::unique_ptr<TScanFile>> items_;
};

}  // namespace pd
