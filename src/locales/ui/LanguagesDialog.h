#pragma once
// "Languages": the available languages and sub-languages beside the dictionary's columns;
// moves between the lists, orders the columns. It works on copies: the grid changes only
// when the caller applies the result.
#include <QStringList>
#include <functional>

#include "editor/ui/BaseDialog.h"
#include "locales/LanguageLists.h"

class QListWidget;
class QPushButton;

namespace pd {

class TLanguagesDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // dictionaryType: 3 (server) and 4 (GFD file) need a native column.
  TLanguagesDialog(TLanguageLists lists, int dictionaryType, QWidget* parent = nullptr);

  // Checks the selection at OK; what it throws is shown and the dialog stays open.
  std::function<void(const TLanguageEntries&)> Validate;

  const TLanguageEntries& Selected() const { return lists_.Selected; }
  // The dictionary wizard's page changes the storage while the lists are shown.
  void SetDictionaryType(int dictionaryType) { dictionaryType_ = dictionaryType; }
  TLanguageEntries TakeSelected() { return std::move(lists_.Selected); }

  QListWidget* LanguageList() const { return languageList_; }
  QListWidget* SubLanguageList() const { return subLanguageList_; }
  QListWidget* SelectedList() const { return selectedList_; }

  void AddLanguageClick();
  void AddSublanguageClick();
  void RemoveClick(bool ask = true);
  void UpClick();
  void DownClick();
  void accept() override;
  // A drag from one list dropped on another (or on itself) before the row `at` (-1: past
  // the end): adds, removes (asked only in resource-bundle projects) or moves.
  void Drop(QListWidget* source, int row, QListWidget* target, int at);
  bool BundleProject = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Add(bool subLanguage, int index);
  void Refill(int selected);
  void UpdateButtons();

  TLanguageLists lists_;
  int dropAfter_ = -1;  // where a drop adds, as AddSelected takes it; -1 after the selection
  int dictionaryType_;
  bool dropping_ = false;
  QListWidget* languageList_;
  QListWidget* subLanguageList_;
  QListWidget* selectedList_;
  QPushButton* addLanguageButton_;
  QPushButton* addSublanguageButton_;
  QPushButton* removeButton_;
  QPushButton* upButton_;
  QPushButton* downButton_;
};

}  // namespace pd
