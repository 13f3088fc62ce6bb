#pragma once
// "Test language": one test generator on one of six pages, chosen from a drop-down. The
// generator is rebuilt from the page when the page changes and when the dialog closes.
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "editor/ui/ExpandOptionsDialog.h"
#include "model/Test.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace pd {

class TVxLanguage;

// The pages, in the drop-down's order.
enum TTestPage { tpNone, tpCover, tpMinimum, tpSinglebyte, tpMultibyte, tpBidirectional };

class TTestLanguageDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // For a language column the script is that of the language's code page and fixed, and of
  // the script pages only the one of its script kind is offered.
  TTestLanguageDialog(const TVxTest& test, const TVxLanguage* language = nullptr, QWidget* parent = nullptr);

  // The generator as last rebuilt (after OK, the one accepted).
  const TVxTest& Test() const { return *test_; }
  void ShowTest(const TVxTest& test);
  TTestPage Page() const;
  // False, with the page kept, when the page's character is missing.
  bool SelectPage(TTestPage page);
  void accept() override;

  QComboBox* PageBox() const { return pageBox_; }
  QLineEdit* CoverEdit() const { return coverEdit_; }
  QRadioButton* CustomReduction() const { return customReduction_; }
  QLineEdit* ReductionEdit() const { return reductionEdit_; }
  QComboBox* SinglebyteScript() const { return singleScript_; }
  QCheckBox* Option(std::uint8_t option) const;
  QPushButton* OptionsButton() const { return optionsButton_; }
  QComboBox* MultibyteScript() const { return multiScript_; }
  QCheckBox* DoubleByte() const { return doubleByte_; }
  QComboBox* BidirectionalScript() const { return bidiScript_; }
  QStackedWidget* Pages() const { return pages_; }
  // The expand options the Options button edits.
  TExpandOptions& ExpandOptions() { return expand_; }

 private:
  QWidget* MakePage(const char* text);
  bool Rebuild();
  void UpdateControls();
  void PageBoxChanged(int index);
  void EditOptions();

  TVxTestValue test_;
  const TVxLanguage* language_;
  TExpandOptions expand_;
  int shownPage_ = 0;
  QComboBox* pageBox_;
  QStackedWidget* pages_;
  QLineEdit* coverEdit_;
  QRadioButton* firstReduction_;
  QRadioButton* customReduction_;
  QLineEdit* reductionEdit_;
  QComboBox* singleScript_;
  std::vector<std::pair<std::uint8_t, QCheckBox*>> options_;
  QPushButton* optionsButton_;
  QComboBox* multiScript_;
  QCheckBox* doubleByte_;
  QComboBox* bidiScript_;
};

// Selects the entry of the code page in a script box, adding an entry of its own for a
// code page the box does not list.
void SelectScript(QComboBox* box, int codePage);

}  // namespace pd
