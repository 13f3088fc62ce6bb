#pragma once
// A column language of the grid: the dictionary language with what the editor adds, its
// edit font, whether it is shown, whether this system can display it, the input method
// mode and the names of its column header.
#include <cstdint>
#include <memory>
#include <string>

#include "model/Language.h"
#include "model/Test.h"

namespace pd {

// Input method modes.
inline constexpr int imeDisable = 0;
inline constexpr int imeDontCare = 3;
inline constexpr int imeAlphaHalf = 4;
inline constexpr int imeHiragana = 6;
inline constexpr int imeChinese = 9;
inline constexpr int imeHangul = 11;

class TVxEditLanguage : public TVxLanguage {
 public:
  // Empty; with reset, Reset runs on it.
  explicit TVxEditLanguage(bool reset = false);
  // Identifier, sub-language, flags, names and code page of a plain language, then Reset.
  explicit TVxEditLanguage(const TVxLanguage& language);

  std::string EditFontName;  // empty: the grid's font
  int EditFontSize = 0;      // 0 or less: the grid's size
  bool Visible = true;
  bool Shown = true;
  bool Supported = true;
  std::uint8_t ImeMode = imeDisable;
  std::string DisplayName;
  std::string SecondDisplayName;
  // The generator Fill uses, and the one whose texts the column now holds (for Remove).
  TVxTestValue FillTest;
  TVxTestValue FilledTest;

  // From another edit language: the base fields, both names, the edit font, visible
  // (shown folded in), supported, IME mode and copies of both tests. From a plain
  // language: the base fields.
  void Assign(const TVxLanguage& other) override;
  std::unique_ptr<TVxLanguage> Clone() const override;
  std::unique_ptr<TVxEditLanguage> CloneEdit() const;
  // Defaults of the base, edit font cleared, visible and shown, then the derived fields:
  // codes from the identifier (or back), supported, IME mode and display names; no tests.
  virtual void Reset();

  // The column is shown when both switches are on.
  bool IsShown() const { return Visible && Shown; }
};

}  // namespace pd
