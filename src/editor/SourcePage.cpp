/*
 * Keeps the developer's notes on one source file and moves them between memory and an INI section.
 * Saving encodes the texts and makes paths relative to a base directory; loading reverses both and
 * then checks which images exist on disk. Both directions go through BaseFor, so they agree on the
 * base. Pages are told apart by file name alone, whatever their descriptions say.
 */
#include "editor/SourcePage.h"

#include <algorithm>

#include "editor/FilePaths.h"
#include "editor/IniText.h"
#include "editor/RealFileName.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"

namespace pd {

// The full list stays untouched, so a picture missing today is still saved. SetImages does not
// refresh this subset; call this after it.
void TSourcePage::CheckImages() {
  existingImages_.clear();
  std::copy_if(images_.begin(), images_.end(), std::back_inserter(existingImages_),
               [](const std::string& image) { return platform::FileExists(image); });
}

void TSourcePage::Assign(const TPage& source) {
  const auto* page = dynamic_cast<const TSourcePage*>(&source);
  if (!page) throw EConvertError("Cannot assign a page of another kind to a source page");
  *this = *page;
}

std::unique_ptr<TPage> TSourcePage::Clone() const { return std::make_unique<TSourcePage>(*this); }

// The page's name has no extension, so the location's loses its own before the two are compared.
bool TSourcePage::Matches(const TLocation& location) const {
  return location.IsSourceKind() && SameFileName(RemoveFileExt(location.FileName), fileName_);
}

bool TSourcePage::SamePage(const TPage& other) const {
  const auto* page = dynamic_cast<const TSourcePage*>(&other);
  return page && SameFileName(page->fileName_, fileName_);
}

// The file's name as it is on disk; the page keeps the name as the map has it.
std::string TSourcePage::DisplayName() const {
  return pageDisplayName_.empty() ? RealFileStem(fileName_) : pageDisplayName_;
}

const std::string& TSourcePage::BaseFor(const platform::IniFile& ini) const {
  // Filled on first use only: a page that already has a base keeps it when later written to an INI
  // file in another folder.
  if (baseDirectory_.empty()) baseDirectory_ = ExtractFileDir(ini.FileName());
  return baseDirectory_;
}

void TSourcePage::SaveToIni(platform::IniFile& ini, std::string_view section) const {
  const std::string& base = BaseFor(ini);
  // Without this, a page that went from five images to two would leave Image3 to Image5 behind.
  ini.EraseSection(section);
  ini.WriteString(section, "Type", "Source");
  ini.WriteString(section, "Name", RelativePath(fileName_, base));
  // Descriptions run over several lines; the value keeps them in one.
  ini.WriteString(section, "DisplayName", EncodeText(pageDisplayName_));
  ini.WriteString(section, "Description", EncodeText(description_));
  ini.WriteInteger(section, "ImageCount", static_cast<long long>(images_.size()));
  for (std::size_t i = 0; i < images_.size(); ++i)
    ini.WriteString(section, "Image" + std::to_string(i + 1), RelativePath(images_[i], base));
}

void TSourcePage::LoadFromIni(const platform::IniFile& ini, std::string_view section) {
  const std::string& base = BaseFor(ini);
  fileName_ = ExpandPath(ini.ReadString(section, "Name"), base);
  pageDisplayName_ = DecodeText(ini.ReadString(section, "DisplayName"));
  description_ = DecodeText(ini.ReadString(section, "Description"));
  // A count beyond the keys of the section cannot name more images than those keys.
  const long long keys = static_cast<long long>(ini.ReadSection(section).size());
  // In a section of 6 keys a count of 1000 becomes 6 and a count of -1 becomes 0. Numbers without
  // a value are skipped below.
  const long long count = std::clamp(ini.ReadInteger(section, "ImageCount", 0), 0LL, keys);
  images_.clear();
  for (long long i = 1; i <= count; ++i) {
    const std::string image = ini.ReadString(section, "Image" + std::to_string(i));
    if (!image.empty()) images_.push_back(ExpandPath(image, base));
  }
  CheckImages();
}

}  // namespace pd
