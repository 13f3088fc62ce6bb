#pragma once
// The project options that the Project Options dialog edits beside ProjectState: the
// grid's display options and long-translation ratio, the automatic duplicate translation
// and the keyboard-layout switching. The main window holds them until the grid does.
#include <cstdint>

#include "editor/ProjectState.h"

namespace pd {

// Bits of the grid's display options.
inline constexpr std::uint8_t doGrayUnsupported = 1;
inline constexpr std::uint8_t doMarkLong = 4;

struct TProjectOptions {
  std::uint8_t DisplayOptions = doGrayUnsupported | doMarkLong;
  double LongRatio = 1.2;  // a translation wider than native width times this is long
  bool AutoTranslateDuplicates = false;
  bool ChangeKeyboardLayout = true;
};

// The dialog's percent and the ratio: ratio = percent / 100 + 1.
double LongRatioOfPercent(int percent);
int LongPercentOfRatio(double ratio);

// Flat or context-sensitive format is a choice only when the kind permits both.
bool FormatChoiceEnabled(int applicationType);
// The Application sheet (the application's executable) is offered for Delphi,
// C++Builder, Visual Basic and Visual J++ kinds.
bool ApplicationSheetVisible(int applicationType);

// What the dialog shows and returns.
struct TProjectOptionsValues {
  int DictionaryFormat = 0;  // 0 flat, 1 context sensitive
  bool Deployed = false;
  bool GrayUnsupported = true;
  bool HighlightLong = true;
  int LongPercent = 20;
  int TranslateMode = 0;  // 0 only empty strings, 1 prompt if differs, 2 overwrite
  bool AutoTranslateDuplicates = false;
  std::string ApplicationFile;
  bool ShowMapInfo = true;
  bool ChangeKeyboardLayout = true;
  bool operator==(const TProjectOptionsValues&) const = default;
};

TProjectOptionsValues ProjectOptionsValues(const ProjectState& state, const TProjectOptions& options);

struct TProjectOptionsChange {
  bool FormatChanged = false;     // the context mode must be applied to the tables
  bool LongRatioChanged = false;  // the long-translation marks must be recomputed
};
// Takes the dialog's values on OK. The format is kept when the kind offers no choice.
TProjectOptionsChange ApplyProjectOptions(const TProjectOptionsValues& values, ProjectState& state,
                                          TProjectOptions& options);

}  // namespace pd
