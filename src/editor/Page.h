#pragma once
// A page is a filter over the dictionary rows: a row belongs to a page when one of its
// locations matches it. Pages are values: the grid, the page selector and the project
// keep their own copies.
#include <memory>
#include <string>
#include <string_view>

#include "editor/Location.h"
#include "platform/IniFile.h"

namespace pd {

class TPage {
 public:
  TPage() = default;
  virtual ~TPage() = default;

  // From a page of the same class; EConvertError for another class.
  virtual void Assign(const TPage& source) = 0;
  virtual std::unique_ptr<TPage> Clone() const = 0;
  virtual bool Matches(const TLocation& location) const = 0;
  virtual bool SamePage(const TPage& other) const = 0;
  // Translated for display.
  virtual std::string DisplayName() const = 0;
  // The page's keys ("Type" first) into a section of its own.
  virtual void SaveToIni(platform::IniFile& ini, std::string_view section) const = 0;
  virtual void LoadFromIni(const platform::IniFile& ini, std::string_view section) = 0;

 protected:
  TPage(const TPage&) = default;
  TPage& operator=(const TPage&) = default;
};

// The page stored in a section: "Type" chooses the class ("System", "Include", "Source";
// anything else is the system page of all rows), which reads its keys.
std::unique_ptr<TPage> LoadPageFromIni(const platform::IniFile& ini, std::string_view section);

}  // namespace pd
