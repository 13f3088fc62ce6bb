/*
 * Carries the option values to the Project Options dialog and back. ProjectOptionsValues gathers
 * them from the project state and the grid options; after OK, ApplyProjectOptions checks them,
 * writes them to the same two objects and reports which changes need further work by the caller.
 */
#include "editor/ProjectOptions.h"

#include <cmath>

#include "editor/ApplicationKinds.h"

namespace pd {

double LongRatioOfPercent(int percent) { return percent / 100.0 + 1.0; }

// Rounded because the subtraction is inexact: 1.2 gives about 19.999999999999996, which a plain
// cast would turn into 19 instead of 20.
int LongPercentOfRatio(double ratio) { return static_cast<int>(std::lround((ratio - 1.0) * 100.0)); }

bool FormatChoiceEnabled(int applicationType) { return ApplicationKindOf(applicationType).Formats == 3; }

bool ApplicationSheetVisible(int applicationType) {
  switch (applicationType) {
    case 0: case 1: case 2: case 4: case 5: case 6: return true;
    default: return false;
  }
}

TProjectOptionsValues ProjectOptionsValues(const ProjectState& s, const TProjectOptions& o) {
  TProjectOptionsValues v;
  v.DictionaryFormat = s.DictionaryFormat;
  v.Deployed = s.Deployed;
  v.GrayUnsupported = o.DisplayOptions & doGrayUnsupported;
  v.HighlightLong = o.DisplayOptions & doMarkLong;
  v.LongPercent = LongPercentOfRatio(o.LongRatio);
  v.TranslateMode = s.TranslateMode;
  v.AutoTranslateDuplicates = o.AutoTranslateDuplicates;
  v.ApplicationFile = s.ApplicationFile;
  v.ShowMapInfo = s.ShowMapInfo;
  v.ChangeKeyboardLayout = o.ChangeKeyboardLayout;
  return v;
}

TProjectOptionsChange ApplyProjectOptions(const TProjectOptionsValues& v, ProjectState& s, TProjectOptions& o) {
  TProjectOptionsChange change;
  // A format outside 0 and 1 is ignored, and an equal one does not report a change.
  if (FormatChoiceEnabled(s.ApplicationType) && (v.DictionaryFormat == 0 || v.DictionaryFormat == 1) &&
      v.DictionaryFormat != s.DictionaryFormat) {
    s.DictionaryFormat = static_cast<std::uint8_t>(v.DictionaryFormat);
    change.FormatChanged = true;
  }
  s.Deployed = v.Deployed;
  // Both boxes ticked give 1 | 4 = 5.
  o.DisplayOptions = static_cast<std::uint8_t>((v.GrayUnsupported ? doGrayUnsupported : 0) |
                                               (v.HighlightLong ? doMarkLong : 0));
  const double ratio = LongRatioOfPercent(v.LongPercent);
  // An exact comparison works for an untouched percent: 20 gives the default 1.2 again.
  if (ratio != o.LongRatio) {
    o.LongRatio = ratio;
    change.LongRatioChanged = true;
  }
  // An out-of-range mode leaves the old one in place.
  if (v.TranslateMode >= 0 && v.TranslateMode <= 2) s.TranslateMode = v.TranslateMode;
  o.AutoTranslateDuplicates = v.AutoTranslateDuplicates;
  s.ApplicationFile = v.ApplicationFile;
  s.ShowMapInfo = v.ShowMapInfo;
  o.ChangeKeyboardLayout = v.ChangeKeyboardLayout;
  return change;
}

}  // namespace pd
