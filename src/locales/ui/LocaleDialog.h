#pragma once
// "Locale data": one locale's names, days, months, time, date, number and calendar
// conventions, on pages. Works on a copy; OK checks the identity and reads the controls.
#include <QMap>
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "locales/EditLocale.h"
#include "locales/LocaleFormat.h"

class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QPushButton;

namespace pd {

class TLocaleDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // present: the locales already listed, for the duplicate check (may be null); fixed:
  // the identity (primary and sub-language) cannot change. systemTable: where "the
  // default values of this language" come from.
  TLocaleDialog(const std::string& caption, const TVxLocale& locale, const std::vector<TVxLocale>* present,
                bool fixed, const std::vector<TVxLocale>* systemTable = nullptr, QWidget* parent = nullptr);

  const TVxEditLocale& Locale() const { return locale_; }
  void LoadControls();
  // The controls into the locale; a number field that does not begin with a number, or is
  // out of range, fails naming the field.
  void ReadControls();
  bool CanAccept() const;
  void DefaultClick();
  void accept() override;

  QLineEdit* Edit(const char* name) const;
  QComboBox* Combo(const char* name) const;
  QTabWidget* Pages() const { return pages_; }
  QPushButton* DefaultButton() const { return defaultButton_; }
  // Where the samples take the time from.
  TClock Clock = std::chrono::system_clock::now;
  // The samples of the shown page from the controls' values.
  void UpdateSamples();
  QLabel* Sample(const char* name) const;

 private:
  void PrimaryChanged();
  void UpdateButtons();
  QLineEdit* AddEdit(QWidget* page, const char* name, const char* caption);
  QComboBox* AddCombo(QWidget* page, const char* name, const char* caption, const QStringList& items, bool editable);
  void SetComboValue(QComboBox* combo, int value, int offset);
  int ComboValue(QComboBox* combo, int offset) const;
  void ApplyCharset();

  TVxEditLocale locale_;
  const std::vector<TVxLocale>* present_;
  const std::vector<TVxLocale>* systemTable_;
  bool fixed_;
  bool filling_ = false;
  QTabWidget* pages_;
  QMap<QString, QLineEdit*> edits_;
  QMap<QString, QComboBox*> combos_;
  QCheckBox* isCustom_;
  QCheckBox* leadingZeros_;
  QRadioButton* time12_;
  QRadioButton* time24_;
  QRadioButton* suffix_;
  QRadioButton* prefix_;
  QRadioButton* metric_;
  QRadioButton* english_;
  QPushButton* defaultButton_;
  QMap<QString, QLabel*> samples_;
};

// "9 (English)" or "9" → 9; a text that does not begin with a number fails naming the field.
int LeadingNumber(const QString& text, const char* field, int high);

}  // namespace pd
