#pragma once
// The process-wide list of dictionaries. The first one is the default dictionary, through
// which every user-interface text of the program passes.
#include <string>
#include <string_view>
#include <vector>

namespace pd {

class TVxDictionary;

class TVxDictionaries {
 public:
  static TVxDictionaries& Instance();

  // A dictionary without a name is named "Dictionary" + the smallest number, counted on
  // from the list's size, that no other dictionary bears.
  void Add(TVxDictionary* dictionary);
  void Remove(TVxDictionary* dictionary);
  TVxDictionary* Find(std::string_view name) const;  // exact
  TVxDictionary* Default() const { return items_.empty() ? nullptr : items_.front(); }
  int Count() const { return static_cast<int>(items_.size()); }
  TVxDictionary* Items(int index) const;

  // Resource strings and key names are redirected once per process, by the first main
  // module dictionary that opens with vxdoTranslateResourceStrings.
  bool Redirected() const { return redirected_; }
  void SetRedirected(bool on) { redirected_ = on; }

 private:
  std::vector<TVxDictionary*> items_;
  bool redirected_ = false;
};

}  // namespace pd
