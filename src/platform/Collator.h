#pragma once
// Locale-aware comparison with an ICU collator of a locale. A case-sensitive collator
// never calls two different strings equal: on a collation tie it orders by code units,
// so table keys stay distinct. A case-insensitive one compares at secondary strength.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Locale.h"
#include "platform/Strings.h"

namespace pd::platform {

class Collator {
 public:
  Collator(LCID lcid, bool caseSensitive);
  ~Collator();
  Collator(Collator&&) noexcept;
  Collator& operator=(Collator&&) noexcept;
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

  LCID Lcid() const { return lcid_; }
  bool CaseSensitive() const { return caseSensitive_; }

  // <0, 0, >0.
  int Compare(std::u16string_view a, std::u16string_view b) const;
  // 8-bit text in a code page (0: the ANSI code page) is converted to UTF-16 first.
  int Compare(std::string_view a, std::string_view b, int codePage) const;
  int CompareUtf8(std::string_view a, std::string_view b) const;

  // A byte key whose memcmp order equals Compare's order (tie-break included).
  std::string SortKey(std::u16string_view text) const;
  std::string SortKey(std::string_view text, int codePage) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  LCID lcid_;
  bool caseSensitive_;
};

}  // namespace pd::platform
