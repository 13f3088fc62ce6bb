#pragma once
// A scan file entry of executables and libraries, whose string tables are read.
#include "scanning/ScanFile.h"

namespace pd {

class TEXEFile : public TScanFile {
 public:
  explicit TEXEFile(TScanProject project) : TScanFile(std::move(project)) {}

  std::unique_ptr<TScanFile> Clone() const override { return std::make_unique<TEXEFile>(*this); }
  int ExtensionCount() const override { return 3; }
  std::string Extension(int index) const override;
  std::string Description() const override { return "EXE file"; }
  void SaveTo(TIniSection& section) const override;
  const char* TypeName() const override { return "ExeFile"; }
};

}  // namespace pd
