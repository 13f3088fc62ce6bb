#pragma once
// "Font" with the captions "Runtime Font" and "Edit font": a family of the character
// set's writing system, a size, and a sample.
#include <QFontDatabase>

#include "editor/ui/BaseDialog.h"

class QComboBox;
class QLabel;

namespace pd {

// The writing system of a Windows character set (128 Japanese, 177 Hebrew, 204 Cyrillic ...).
QFontDatabase::WritingSystem WritingSystemOfCharset(int charset);

class TFontDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TFontDialog(const std::string& caption, QWidget* parent = nullptr);

  // Refills the families with those of the set and gives the sample its writing system.
  void SetCharset(int charset);
  // A listed family equal without regard to case is selected, else the name is typed.
  void SetFontName(const std::string& name);
  // 0 clears the size box.
  void SetFontSize(int size);
  std::string FontName() const;
  // 0 for a text that is no number.
  int FontSize() const;

  QComboBox* NameCombo() const { return name_; }
  QComboBox* SizeCombo() const { return size_; }
  QLabel* Sample() const { return sample_; }
  void accept() override;

 private:
  void UpdateSample();

  QComboBox* name_;
  QComboBox* size_;
  QLabel* sample_;
  int charset_ = 0;
};

}  // namespace pd
