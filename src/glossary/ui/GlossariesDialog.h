#pragma once
// "Glossaries": the glossary list in the user's order, edited on copies.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editor/ui/BaseDialog.h"
#include "glossary/Glossary.h"
#include "model/Locale.h"

class QPushButton;
class QTreeWidget;

namespace pd {

class TGlossaryDialog;
class TGlossaries;

// The names of the glossary's languages joined by ", " (the glossary is opened for it).
std::string GlossaryLanguagesText(TGlossary& glossary);

class TGlossariesDialog : public TBaseDialog {
  Q_OBJECT
 public:
  // Locales fill the Glossary dialog's language lists; the list finds the program directory.
  TGlossariesDialog(const TGlossaries& list, std::vector<TVxLocale> locales, QWidget* parent = nullptr);
  ~TGlossariesDialog() override;

  // The dialog's glossaries in its order (the caller takes them on OK).
  std::vector<std::unique_ptr<TGlossary>>& Glossaries() { return glossaries_; }
  QTreeWidget* List() const { return list_; }
  QPushButton* Button(const char* name) const;

  // Stand-ins for the Glossary dialog and the directory dialog (tests).
  std::function<void(TGlossaryDialog&)> BeforeGlossaryDialog;
  std::function<std::optional<std::string>()> ChooseDirectory;

  void AddClick();
  void DirectoryClick();
  void EditClick();
  void RemoveClick();
  void MoveClick(int step);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Holds(const TGlossary& g, int except = -1) const;
  void Append(std::unique_ptr<TGlossary> g);
  void ShowRow(int row);
  void UpdateButtons();
  void Select(int row);
  bool RunGlossaryDialog(const TGlossary* shown, int row, std::unique_ptr<TGlossary>& result);

  const TGlossaries& source_;
  std::vector<TVxLocale> locales_;
  std::vector<std::unique_ptr<TGlossary>> glossaries_;
  QTreeWidget* list_;
  QPushButton *add_, *directory_, *edit_, *remove_, *up_, *down_;
};

}  // namespace pd
