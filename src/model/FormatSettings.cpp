/*
 * Keeps the one settings record, built on the first call.
 */
#include "model/FormatSettings.h"

namespace pd {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

}  // namespace pd
