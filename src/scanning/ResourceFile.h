#pragma once
// A scan file entry of resource scripts, with the blocks to scan.
#include "scanning/ScanFile.h"

namespace pd {

class TResourceFile : public TScanFile {
 public:
  explicit TResourceFile(TScanProject project) : TScanFile(std::move(project)) {}

  bool StringTable = true, Dialog = true, Menu = true, Accelerators = true;
  bool SeparateStrings = true;  // "\n" in a text separates strings

  void SetDefaults() override;
  std::unique_ptr<TScanFile> Clone() const override { return std::make_unique<TResourceFile>(*this); }
  int ExtensionCount() const override { return 2; }
  std::string Extension(int index) const override { return index == 1 ? "rc2" : "rc"; }
  std::string Description() const override { return "Resource file"; }
  void SaveTo(TIniSection& section) const override;
  void LoadFrom(const TIniSection& section) override;
  const char* TypeName() const override { return "ResourceFile"; }
};

}  // namespace pd
