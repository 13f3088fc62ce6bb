#pragma once
// "Sub languages": the countries of a column's language from the system locale table,
// the ones the column serves, and its default sub-language.
#include <vector>

#include "editor/EditLanguage.h"
#include "editor/ui/BaseDialog.h"
#include "model/Locale.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace pd {

class TSubLanguagesDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TSubLanguagesDialog(const TVxEditLanguage& column, const std::vector<const TVxLocale*>& locales,
                      QWidget* parent = nullptr);

  // The default and the selected sub-languages in list order.
  int DefaultSubLanguage() const { return default_; }
  std::vector<int> SubLanguages() const;
  // OK's change: the lists into the column, its codes anew, support and IME mode reset.
  void ApplyTo(TVxEditLanguage& column) const;

  QListWidget* AvailableList() const { return available_; }
  QListWidget* SelectedList() const { return selected_; }
  QLabel* DefaultLabel() const { return defaultLabel_; }
  void AddClick();
  void RemoveClick();
  void DefaultClick();

 protected:
  // Delete on the selected list removes its entry.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Move(QListWidget* from, QListWidget* to);
  void Changed();
  QString CountryOf(int sub) const;

  QListWidget* available_;
  QListWidget* selected_;
  QLabel* defaultLabel_;
  QPushButton* addButton_;
  QPushButton* removeButton_;
  QPushButton* defaultButton_;
  int default_ = 0;
};

}  // namespace pd
