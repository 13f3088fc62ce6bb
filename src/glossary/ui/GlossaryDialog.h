#pragma once
// "Glossary": one glossary of the list, its kind chosen by "&Type:" among the pages.
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "glossary/Glossary.h"
#include "model/Locale.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;

namespace pd {

struct TFileDialogOptions;

// A language of the lists: its name and identifier.
struct TGlossaryLanguageItem {
  std::string Name;
  int Id = 0;
};
// Every locale in table order, and before a locale whose primary language differs from the
// previous one's, that primary language alone (sub-language 0).
std::vector<TGlossaryLanguageItem> GlossaryLanguageItems(const std::vector<TVxLocale>& locales);

class TGlossaryDialog : public TBaseDialog {
  Q_OBJECT
 public:
  enum TPage { pgGFD, pgGFM, pgCSV, pgText, pgServer, pgBDE, pgODBC, pgCount };

  TGlossaryDialog(const std::vector<TVxLocale>& locales, QWidget* parent = nullptr);

  // Fills the dialog from a glossary (none: a new one on the first page).
  void Show(const TGlossary* glossary);
  // The glossary the fields describe; the page's checks passed.
  std::unique_ptr<TGlossary> Glossary() const;
  // Says whether another row of the list holds the same source.
  std::function<bool(const TGlossary&)> Exists;
  // Stand-in for the desktop's open dialog (tests).
  std::function<std::optional<std::string>(const TFileDialogOptions&)> OpenDialog;

  int Page() const;
  void SetPage(int page);
  QComboBox* TypeBox() const { return type_; }
  QLineEdit* FileEdit(int page) const { return file_[page]; }
  QComboBox* NativeBox(int page) const { return native_[page]; }
  QComboBox* LanguageBox(int page) const { return language_[page]; }
  QComboBox* DelimiterBox() const { return delimiter_; }
  QCheckBox* QuotesBox() const { return quotes_; }
  QLabel* SampleLabel() const { return sample_; }
  QTabWidget* TextSheets() const { return textSheets_; }
  QLineEdit* NameEdit() const { return name_; }
  QPlainTextEdit* DescriptionEdit() const { return description_; }
  QStackedWidget* Pages() const { return pages_; }

  void accept() override;
  // The delimiter the field stands for; 0 for none.
  char16_t Delimiter() const;

 private:
  QWidget* FilePage(int page, const char* title, const char* filter, bool languages);
  QWidget* DatabasePage(int page);
  void Browse(int page, const char* title, const char* filter);
  void UpdateSample();
  void SelectLanguage(QComboBox* box, int id);
  bool Fail(const std::string& message, QWidget* focus);
  bool CheckPage();

  std::vector<TGlossaryLanguageItem> languages_;
  QComboBox* type_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLineEdit* file_[pgCount] = {};
  QComboBox* native_[pgCount] = {};
  QComboBox* language_[pgCount] = {};
  QLineEdit* database_[pgCount] = {};
  QLineEdit* languageTable_[pgCount] = {};
  QLineEdit* translationTable_[pgCount] = {};
  QComboBox* delimiter_ = nullptr;
  QCheckBox* quotes_ = nullptr;
  QLabel* sample_ = nullptr;
  QTabWidget* textSheets_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  std::unique_ptr<TGlossary> shown_;  // the glossary shown, for what the pages do not hold
};

}  // namespace pd
