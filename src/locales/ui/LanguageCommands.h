#pragma once
// The window's side of the dictionary languages: Project > Languages... and Edit Font...,
// the Language menu's commands and the header's language popup, each acting on the grid's
// current column or on the popup's column.
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

#include "editor/ColumnLanguages.h"
#include "editor/DictionaryGrid.h"
#include "editor/ProjectFile.h"
#include "editor/ProjectState.h"
#include "locales/LanguageMenuRules.h"
#include "model/Locale.h"

class QMenu;
class QWidget;
class QFont;

namespace pd {

class TLanguageCommands : public QObject {
  Q_OBJECT
 public:
  struct THost {
    QWidget* Window = nullptr;
    std::function<TVxDictionaryGrid&()> Grid;
    std::function<ProjectState&()> State;
    std::function<TColumnLanguages&()> Columns;
    std::function<std::vector<TLanguageView>&()> Views;
    // The system locale table, in its order.
    std::function<std::vector<TVxLocale>()> SystemLocales;
    std::function<QFont()> GridFont;
    std::function<void(const QFont&)> SetGridFont;
    std::function<void()> SetModified;
    // The View menu's language items, the layout and the grid after the columns changed.
    std::function<void()> ColumnsRebuilt;
    // After Languages OK: identities fixed and the locales the new columns lack added.
    std::function<void()> LanguagesApplied;
    std::function<void()> Repaint;
    // The View menu's commands of one column, offered in the popup.
    std::function<void(int column)> ShowNativeAnd;
    std::function<void(int column)> Hide;
    // The Test submenu of one column (Properties..., Fill, Remove); none: not offered.
    std::function<void(QMenu* menu, int column)> TestItems;
    // The Translate submenu of one column (Using Glossaries, Duplicates); none: not built.
    std::function<void(QMenu* menu, int column)> TranslateItems;
  };

  explicit TLanguageCommands(THost host);
  ~TLanguageCommands() override;

  void LanguagesClick();
  void NativeLanguageClick();
  void SubLanguagesClick(int column);
  void FontClick(int column);
  void DefaultEditFontClick();
  void EditFontClick(int column);
  void RevertClick(int column);
  void DefaultImeModeClick(int column);
  void DefaultLanguageClick(int column);
  // Before a save: a native column of primary language 0 without a code page that holds
  // characters above 127 gets one from the Native Language dialog, on the first such row.
  // Not asked in a batch run.
  void AskNativeCodePage();

  // The rules' input for a column of the open dictionary.
  TLanguageMenuState MenuState(int column) const;
  // The header's popup for a column: its items as the rules show them.
  QMenu* Popup(int column);
  int PopupColumn() const { return popupColumn_; }

 private:
  int CurrentColumn() const;
  TLanguageView& View(int column);

  THost host_;
  QMenu* popup_ = nullptr;
  int popupColumn_ = -1;
};

}  // namespace pd
