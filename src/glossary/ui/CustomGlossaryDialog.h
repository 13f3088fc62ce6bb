#pragma once
// The Custom Glossary dialog: the storage type and its settings. In save mode (the glossary
// mode's Save As) the widths show and the browse buttons pick files to write.
#include <string>

#include "editor/ui/BaseDialog.h"
#include "glossary/CustomGlossary.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace pd {

class TCustomGlossaryDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TCustomGlossaryDialog(const TCustomGlossarySettings& settings, bool saveMode, QWidget* parent = nullptr);

  // Runs the dialog; on OK the settings take its values.
  static bool Edit(TCustomGlossarySettings& settings, bool saveMode, QWidget* parent = nullptr);
  TCustomGlossarySettings Settings() const;
  void SelectType(int type);
  int SelectedType() const;

  void accept() override;

 private:
  void BrowseGlossary();
  void BrowseLocale();
  void DataSourceChosen();
  void AliasChosen();
  void FillTables(const std::vector<std::string>& tables, QComboBox* tr, QComboBox* la, QComboBox* lo);

  TCustomGlossarySettings settings_;
  bool saveMode_;
  QComboBox* type_;
  QStackedWidget* pages_;
  QLineEdit* glossaryFile_;
  QLineEdit* localeFile_;
  QLineEdit* localWidth_;
  QCheckBox* unicode_;
  QComboBox* dataSource_;
  QComboBox* odbcTranslation_;
  QComboBox* odbcLanguage_;
  QComboBox* odbcLocale_;
  QLineEdit* odbcWidth_;
  QComboBox* alias_;
  QComboBox* bdeTranslation_;
  QComboBox* bdeLanguage_;
  QComboBox* bdeLocale_;
  QLineEdit* bdeWidth_;
};

}  // namespace pd
