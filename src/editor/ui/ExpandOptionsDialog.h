#pragma once
// "Expand options": the single-byte test's six expand percentages and its expand and last
// characters.
#include <array>

#include "editor/ui/BaseDialog.h"

class QLineEdit;

namespace pd {

struct TExpandOptions {
  std::array<int, 6> Percents{};
  char16_t ExpandChar = u'_';
  char16_t LastChar = u'X';
};

class TExpandOptionsDialog : public TBaseDialog {
  Q_OBJECT
 public:
  explicit TExpandOptionsDialog(const TExpandOptions& options, QWidget* parent = nullptr);
  // What OK accepted.
  const TExpandOptions& Options() const { return options_; }
  QLineEdit* PercentEdit(int index) const { return percents_[static_cast<std::size_t>(index)]; }
  QLineEdit* ExpandCharEdit() const { return expandChar_; }
  QLineEdit* LastCharEdit() const { return lastChar_; }
  void SetDefaults();
  void accept() override;

 private:
  void Show(const TExpandOptions& options);
  std::array<QLineEdit*, 6> percents_{};
  QLineEdit* expandChar_;
  QLineEdit* lastChar_;
  TExpandOptions options_;
};

// A generator character from its field; none (after an error shown) when the field is
// empty or holds a character that would make a specifier or a hotkey.
bool ReadTestChar(QLineEdit* edit, char16_t& c);
bool CheckTestChar(QLineEdit* edit);
// A whole percentage of 0 to kMaxExpandPercent from its field, or an error shown.
bool ReadPercent(QLineEdit* edit, int& value);
// The field's check runs also when the field loses the focus; a refusal keeps the focus
// there, and the check that follows at once (the page change, OK) does not say it again.
void CheckOnLeave(QLineEdit* edit, bool (*check)(QLineEdit*));

}  // namespace pd
