#pragma once
// "System Locales" and, with the system locale table beside it, "Dictionary Locales":
// a sorted list of locales with New, Copy, Edit and Remove (and From System..., To System).
// Each entry owns a copy of its locale; OK hands the list back.
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "model/Locale.h"

class QListWidget;
class QPushButton;

namespace pd {

class TSystemLocaleTable;

class TLocaleListDialog : public TBaseDialog {
  Q_OBJECT
 public:
  TLocaleListDialog(const std::string& caption, std::vector<TVxLocale> locales, const TSystemLocaleTable* table,
                    QWidget* parent = nullptr);

  const std::vector<TVxLocale>& Locales() const { return locales_; }
  QListWidget* List() const { return list_; }

  void NewClick();
  void CopyClick();
  void EditClick();
  void RemoveClick();
  void FromSystemClick();
  void ToSystemClick();

 private:
  void Refill(int select);
  void UpdateButtons();
  int Current() const;  // index into locales_, -1 for none
  void Add(const TVxLocale& locale);

  std::vector<TVxLocale> locales_;  // in list order
  const TSystemLocaleTable* table_;
  QListWidget* list_;
  QPushButton* copyButton_;
  QPushButton* editButton_;
  QPushButton* removeButton_;
  QPushButton* toSystemButton_ = nullptr;
};

}  // namespace pd
