#pragma once
// The rows found in one source file, with what the developer tells the translator about
// it: a name, a description and screen shots.
#include <string>
#include <vector>

#include "editor/Page.h"

namespace pd {

class TSourcePage final : public TPage {
 public:
  TSourcePage() = default;
  // A path without extension.
  explicit TSourcePage(std::string fileName, std::string baseDirectory = {})
      : baseDirectory_(std::move(baseDirectory)), fileName_(std::move(fileName)) {}

  // The project file's directory; stored names are relative to it.
  const std::string& BaseDirectory() const { return baseDirectory_; }
  void SetBaseDirectory(std::string directory) { baseDirectory_ = std::move(directory); }
  // The source file's path without extension.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  // The name the developer gave the page (key "DisplayName"); may be empty.
  const std::string& PageDisplayName() const { return pageDisplayName_; }
  void SetPageDisplayName(std::string name) { pageDisplayName_ = std::move(name); }
  const std::string& Description() const { return description_; }
  void SetDescription(std::string description) { description_ = std::move(description); }
  // Picture files, absolute.
  const std::vector<std::string>& Images() const { return images_; }
  void SetImages(std::vector<std::string> images) { images_ = std::move(images); }
  // The images whose files existed when the page was read (or CheckImages ran).
  const std::vector<std::string>& ExistingImages() const { return existingImages_; }
  void CheckImages();

  // No display name, no description, no images: such pages are not stored.
  bool IsEmpty() const { return pageDisplayName_.empty() && description_.empty() && images_.empty(); }

  void Assign(const TPage& source) override;
  std::unique_ptr<TPage> Clone() const override;
  bool Matches(const TLocation& location) const override;
  bool SamePage(const TPage& other) const override;
  std::string DisplayName() const override;
  // Without a base directory the page takes the INI file's directory.
  void SaveToIni(platform::IniFile& ini, std::string_view section) const override;
  void LoadFromIni(const platform::IniFile& ini, std::string_view section) override;

 private:
  const std::string& BaseFor(const platform::IniFile& ini) const;

  // Taken from the INI file when the page is first stored or read.
  mutable std::string baseDirectory_;
  std::string fileName_;
  std::string pageDisplayName_;
  std::string description_;
  std::vector<std::string> images_;
  std::vector<std::string> existingImages_;
};

}  // namespace pd
