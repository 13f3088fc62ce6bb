#pragma once
// The locale the locale dialog edits: after the base defaults, missing ISO codes come
// from the locale converter and missing short names from the system.
#include <memory>

#include "model/Locale.h"

namespace pd {

class TVxEditLocale : public TVxLocale {
 public:
  TVxEditLocale() = default;
  explicit TVxEditLocale(const TVxLocale& locale) { TVxLocale::Assign(locale); }

  std::unique_ptr<TVxLocale> Clone() const override;
  void FillDefaults() override;
};

}  // namespace pd
