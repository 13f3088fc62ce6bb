#pragma once
// The translator's commands on the dictionary grid: the Edit and Translation menus, the
// clipboard block, finding, the next untranslated or incomplete item and the project
// check. The window calls these and shows their dialogs; what a command tells the user
// goes out through the callbacks and TUserInterface.
#include <functional>
#include <string>
#include <vector>

#include "editor/CellBlock.h"
#include "editor/FormatCheck.h"
#include "platform/Strings.h"

namespace pd {

class IClipboard;
class TVxDictionaryGrid;

enum class TAmbiguousAnswer { Ignore, Cancel, IgnoreAll, Exclude };

struct TFindOptions {
  bool MatchCase = false;
  bool WholeWord = false;  // the whole cell equals the text
  bool FromTop = false;
  int Range = 0;  // 0 all languages, 1 native language, 2 current language
  bool IgnoreAccelerators = false;  // "Rechnung bearb" finds "Rechnung &bearbeiten"
  bool operator==(const TFindOptions&) const = default;
};

// What the main window keeps for these commands.
struct TEditCommandState {
  std::vector<std::string> FindHistory;  // newest first
  TFindOptions FindOptions;
  std::string LastFindText;
  bool FindAgainEnabled = false;
  // The project's.
  std::vector<std::string> ExcludeStrings;
  std::vector<std::string> IgnoredAmbiguousStrings;  // sorted, without regard to case

  bool IsIgnoredAmbiguous(const std::string& text) const;
  void AddIgnoredAmbiguous(const std::string& text);
  // What closing a project empties.
  void ClearProject();
};

class TEditCommands {
 public:
  static constexpr int MessageDuration = 3000;

  TEditCommands(TVxDictionaryGrid& grid, TEditCommandState& state);

  int ApplicationType = 1;
  // Status messages, already translated, with their duration (0: until replaced).
  std::function<void(const std::string& text, int duration)> OnStatus;
  std::function<void()> OnBeep;
  // A change the grid's OnChange does not report (flags, comment, sort).
  std::function<void()> OnModified;
  // The ambiguous-hotkey question for a row (its column 0 is current). Without it every
  // row is ignored.
  std::function<TAmbiguousAnswer(int row)> OnAmbiguous;

  TVxDictionaryGrid& Grid() { return grid_; }
  TEditCommandState& State() { return state_; }

  // ---- Clipboard
  // The selection, corners in either order, over the shown rows and columns.
  TCellBlock SelectionBlock() const;
  void Copy(IClipboard& clipboard);
  // Copy, then every copied cell empty (one undo step per cell).
  void Cut(IClipboard& clipboard);
  // The private block when the clipboard holds a readable one, else its plain text.
  void Paste(const IClipboard& clipboard);
  // From the current cell on, over shown rows and columns; cells past the end are skipped.
  void PasteBlock(const TCellBlock& block);
  void PasteText(std::u16string_view text);
  // The row's native text into the current cell.
  void PasteNative();

  // ---- Cell, rows and flags
  // The Edit Translation dialog's OK. False when a native text is refused by the
  // uniqueness rule (the cell is left as it was).
  bool SetCurrentCellText(std::u16string_view text);
  void SetComment(const std::string& comment);
  void ToggleDoNotTranslate();
  void ToggleMessageString();
  void AddRow();
  void InsertRow();
  void DeleteRow();
  // The native text joins the exclude strings, then the row is deleted.
  void ExcludeRow();
  // Sorts the table; the row that was current stays current.
  void Sort();

  // ---- Finding
  // The Find dialog's "Find next": the history, the options, From top on the first
  // search, then the search from the current cell (first) or after the current row.
  bool FindNext(const std::string& text, const TFindOptions& options, bool first);
  // Find again with the last text and options, after the current row.
  bool FindAgain();

  // ---- Checks
  // The format checks of one cell (an empty cell or the native column passes).
  TFormatCheckResult CheckCell(int col, int row) const;
  // The next (previous) shown row whose current cell is empty and that is to be
  // translated becomes current, going on from the other end past the last (first) row;
  // false (and a message) when there is none besides the current row.
  bool NextUntranslated();
  bool PreviousUntranslated();
  // The next shown row after the current one whose current cell fails the checks becomes
  // current with its message; false (and a status message) when there is none.
  bool NextIncomplete();
  // Long codes, then the ambiguous hotkeys of a flat dictionary, then the format checks
  // of every shown translation cell. False when it stopped at a failing cell or was
  // cancelled.
  bool Check();

 private:
  void Status(const std::string& text, int duration);
  void Modified();
  void NotFound(const std::string& text);
  bool StepUntranslated(bool forward);
  // The shown row `steps` shown rows after `row`, or -1.
  int ShownRowAfter(int row, int steps) const;
  void ShowFailure(int col, int row, const TFormatCheckResult& result);
  TFormatCheckResult CheckCell(int col, int row, std::u16string_view native) const;
  // False when cancelled.
  bool CheckAmbiguous();

  TVxDictionaryGrid& grid_;
  TEditCommandState& state_;
};

}  // namespace pd
