#pragma once
// A scan file entry of form files, with the target properties that say which component
// properties enter the dictionary.
#include "model/TargetProperties.h"
#include "scanning/ScanFile.h"

namespace pd {
class TVxDetectProperties;
struct TVclClassLists;
}  // namespace pd

namespace pd {

class TFormFile : public TScanFile {
 public:
  explicit TFormFile(TScanProject project) : TScanFile(std::move(project)) {}

  std::string InitializationFunction;
  TVxTargetProperties Targets;

  void SetDefaults() override;
  std::unique_ptr<TScanFile> Clone() const override { return std::make_unique<TFormFile>(*this); }
  int ExtensionCount() const override;
  std::string Extension(int index) const override;
  std::string Description() const override { return "Form file"; }
  void SaveTo(TIniSection& section) const override;
  void LoadFrom(const TIniSection& section) override;
  const char* TypeName() const override { return "FormFile"; }

  // Appends the properties the form reader of the application type's form kind finds in
  // the entry's files and the list neither excludes nor targets yet; a file that fails
  // is passed over.
  void DetectTargets(const TVxDetectProperties* noDetect, const TVclClassLists* classLists = nullptr);
};

}  // namespace pd
