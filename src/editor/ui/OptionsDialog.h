#pragma once
// The program's options: the user interface language, the default directory with its
// history, hints and online help.
#include "editor/ui/BaseDialog.h"

class QCheckBox;
class QComboBox;

namespace pd {

class TSettings;
class TVxDictionary;

class TOptionsDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // uiDictionary: the dictionary that translates the program, whose languages are offered.
  explicit TOptionsDialog(const TSettings& settings, TVxDictionary* uiDictionary = nullptr, QWidget* parent = nullptr);

  // What OK takes into the settings; the caller writes them.
  void Apply(TSettings& settings) const;

  QComboBox* LanguageCombo() const { return language_; }
  QComboBox* DirectoryCombo() const { return directory_; }
  QCheckBox* ShowHints() const { return showHints_; }
  QCheckBox* HelpEnabled() const { return helpEnabled_; }

 private:
  QComboBox* language_;
  QComboBox* directory_;
  QCheckBox* showHints_;
  QCheckBox* helpEnabled_;
};

}  // namespace pd
