#pragma once
// "Test languages": the project's list of test generators, each becoming a test language
// of the dictionary files the project writes. The buttons act on the list at once.
#include <QDialog>
#include <vector>

#include "editor/ProjectFile.h"
#include "model/Language.h"

class QListWidget;
class QPushButton;

namespace pd {

class TTestLanguageDialog;

class TTestLanguagesDialog : public QDialog {
  Q_OBJECT
 public:
  // columns: the grid's languages, the native one included, for "Add default".
  TTestLanguagesDialog(std::vector<TTestRecord>& tests, std::vector<TVxLanguage> columns, QWidget* parent = nullptr);

  bool Changed() const { return changed_; }
  QListWidget* List() const { return list_; }
  void AddClick();
  void EditClick();
  void RemoveClick();
  void AddDefaultClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Refill(int select);

  std::vector<TTestRecord>& tests_;
  std::vector<TVxLanguage> columns_;
  bool changed_ = false;
  QListWidget* list_;
};

// What "Add default" appends to a list: a cover and a minimum test, then a generator for
// each column's script kind and code page not listed yet.
void AddDefaultTests(std::vector<TTestRecord>& tests, const std::vector<TVxLanguage>& columns);

}  // namespace pd
