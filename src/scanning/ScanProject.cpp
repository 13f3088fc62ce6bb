/*
 * Holds one row of scanning settings per application type, indexed directly by the type number, so
 * the rows must keep that order.
 */
#include "scanning/ScanProject.h"

#include <array>

namespace pd {

namespace {
// clang-format off
constexpr std::array<TApplicationScanKind, 13> kScanKinds = {{
  {1, 0, 0x03, 0x1B}, {1, 0, 0x03, 0x1F}, {1, 0, 0x03, 0x1F}, {3, 1, 0x03, 0x13},
  {2, 0, 0x03, 0x1F}, {3, 0, 0x03, 0x1F}, {2, 0, 0x03, 0x1B}, {3, 0, 0x03, 0x13},
  {0, 0, 0x01, 0x11}, {0, 0, 0x01, 0x01}, {3, 0, 0x03, 0x13}, {3, 0, 0x03, 0x13},
  {3, 0, 0x03, 0x13},
}};
// clang-format on
}  // namespace

const TApplicationScanKind& ApplicationScanKindOf(int applicationType) {
  // Types below 0 or above 12 get row 1, the same type a new TScanProject starts with.
  if (applicationType < 0 || applicationType >= static_cast<int>(kScanKinds.size())) return kScanKinds[1];
  return kScanKinds[static_cast<std::size_t>(applicationType)];
}

}  // namespace pd
