/*
 * Fills the translation columns of the grid, either from glossary answers or from other rows with
 * the same native text. Both runs hold a TRunScope, which makes the writes one undo step and ends
 * the grid's bulk state on every way out. In a glossary run a cell passes through lookup, removal
 * of equal answers, choice, decoration, confirmation and conversion to the grid's encoding, and
 * may be dropped at any of these. The glossaries have to be opened and given the column's language
 * before the first lookup.
 */
#include "glossary/GlossaryTranslation.h"

#include "editor/DictionaryGrid.h"
#include "editor/RowInfo.h"
#include "glossary/GlossaryText.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/CodePage.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// Doubles each "&" so that it stands for a literal character where a single one marks a hotkey:
// "R&D" becomes "R&&D". Going byte by byte works because in UTF-8 the byte of "&" never occurs
// inside a longer sequence.
std::string DoubledAmpersands(const std::u16string& text) {
  std::string s = cp::WideToUtf8(text), out;
  for (const char c : s) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

// The grid's bulk state, an undo group and the open glossaries, left in every case.
class TRunScope {
 public:
  TRunScope(TVxDictionaryGrid& grid, TGlossaries* glossaries) : grid_(grid), glossaries_(glossaries) {
    grid_.BeginUpdate();
    grid_.RecordUndo = true;  // the run is undone as one step
    grid_.BeginUndoGroup();
  }
  // Ends the undo group before the bulk state, the reverse of the constructor. An exception from
  // CloseAll is swallowed, since one leaving a destructor would terminate the program.
  ~TRunScope() {
    grid_.EndUndoGroup();
    grid_.EndUpdate();
    if (glossaries_) {
      try {
        glossaries_->CloseAll();
      } catch (...) {
      }
    }
  }
  TRunScope(const TRunScope&) = delete;
  TRunScope& operator=(const TRunScope&) = delete;

 private:
  TVxDictionaryGrid& grid_;
  TGlossaries* glossaries_;
};

bool Skipped(const TVxDictionaryGrid& grid, int row) { return grid.Table().RowInfo(row).HasFlag(rfDoNotTranslate); }

}  // namespace

// Answers are compared as they would be written, not as the glossary has them. For native
// "Open...", the answers "Ouvrir" and "Ouvrir..." both decorate to "Ouvrir...", so the first stays
// and the user is not asked to choose. The kept answers stay undecorated and in their order; the
// caller decorates the chosen one.
void KeepDistinctAnswers(TGlossaryString& question, std::u16string_view native) {
  std::vector<TGlossaryTranslation> kept;
  std::vector<std::u16string> seen;
  for (auto& r : question.Results) {
    std::u16string decorated = DecorateTranslation(native, r.Text);
    if (std::find(seen.begin(), seen.end(), decorated) != seen.end()) continue;
    seen.push_back(std::move(decorated));
    kept.push_back(std::move(r));
  }
  question.Results = std::move(kept);
}

TGlossaryTranslateResult TranslateByGlossaries(TVxDictionaryGrid& grid, TGlossaries& glossaries, int column,
                                               TGlossaryTranslateHost& host) {
  TGlossaryTranslateResult result;
  // A local copy, because "Yes to all" changes the mode for the rest of this run and must not
  // alter the host's setting.
  int mode = host.Mode;
  // Stands before OpenAll so that a glossary failing to open still has the others closed and the
  // grid released.
  TRunScope scope(grid, &glossaries);
  glossaries.OpenAll();
  TGlossaryString question;
  const bool unicode = grid.IsUnicode();
  // Column 0 is the native text and is never a target.
  for (int i = 1; i < grid.LanguageCount(); ++i) {
    if (column != -1 && i != column) continue;
    const TVxEditLanguage& language = grid.Languages(i);
    // Test languages hold generated texts; nothing of a glossary belongs there.
    if (language.IsTest()) continue;
    glossaries.SetLanguage(language);
    const int codePage = grid.CodePageOf(i);
    for (int r = 0; r < grid.RowCount(); ++r) {
      if (host.Step) host.Step();
      if (Skipped(grid, r)) continue;
      const WideString existing = grid.GetCellWide(i, r);
      if (!existing.empty() && mode == 0) continue;
      const WideString native = grid.GetCellWide(0, r);
      if (native.empty()) continue;
      question.TargetLanguageId = static_cast<std::uint16_t>(GlossaryLanguageId(language));
      int level = 0;
      // Level 0 looks up the native text as it stands, levels 1 and 2 its normalised form: "&Open"
      // is tried first, then "Open" twice under different match levels. The first level with an
      // answer ends the loop, and level then tells which one it was. If none answers, Results is
      // empty and the row is skipped, so level never reaches PerLevel as 3.
      for (; level <= 2; ++level) {
        // A looser answer never replaces a translation.
        if (level > 0 && !existing.empty()) break;
        question.MatchLevel = level;
        question.Key = level == 0 ? native : NormalizeText(native);
        question.Results.clear();
        glossaries.Lookup(question);
        KeepDistinctAnswers(question, native);
        if (!question.Results.empty()) break;
      }
      if (question.Results.empty()) continue;
      std::u16string choice;
      if (question.Results.size() == 1) {
        choice = question.Results[0].Text;
      } else if (host.Batch || !host.Choose) {
        if (host.Report)
          host.Report(FormatText("Several translations of \"%s\" in %s: skipped",
                                 {cp::WideToUtf8(native), language.Name}));
        continue;
      } else {
        if (host.Focus) host.Focus(i, r);
        int chosen = -1;
        try {
          chosen = host.Choose(question);
        } catch (const EVxCancelled&) {
          // Cells written before the cancel stay written and counted; the scope still closes them
          // into one undo step.
          result.Cancelled = true;
          return result;
        }
        if (chosen < 0 || chosen >= static_cast<int>(question.Results.size())) continue;
        choice = question.Results[static_cast<std::size_t>(chosen)].Text;
      }
      if (choice.empty()) continue;
      const std::u16string decorated = DecorateTranslation(native, choice);
      // An answer equal to the present text raises no question and is not counted as written.
      if (decorated == existing) continue;
      if (!existing.empty() && mode == 1) {
        const std::string text = FormatText(
            "Replace the %0:s string \"%1:s\" with  the glossary string \"%2:s\"\r\nThe native string is \"%3:s\"",
            {TranslateText(language.Name), DoubledAmpersands(existing), DoubledAmpersands(decorated),
             DoubledAmpersands(question.Key)});
        if (host.Batch) {
          if (host.Report) host.Report(text + " " + TranslateText("No"));
          continue;
        }
        if (host.Focus) host.Focus(i, r);
        const int answer = UserInterface().MessageDlg(text, mtInformation, mbYes | mbNo | mbYesToAll, 0);
        // "Yes to all" also covers the cell being asked about: control goes on to the write below,
        // and later cells no longer meet the mode 1 test.
        if (answer == mrYesToAll) mode = 2;
        else if (answer != mrYes) continue;
      }
      if (unicode) {
        grid.SetCellWide(i, r, decorated);
      } else {
        AnsiString ansi;
        // The conversion is tried before the cell is touched, so a text the code page cannot hold
        // leaves the old one in place. Unfit counts all such answers, while UnfitCells names the
        // first ten.
        if (!cp::TryFromWide(decorated, codePage, ansi)) {
          ++result.Unfit;
          if (result.UnfitCells.size() < 10) result.UnfitCells.push_back(language.Name + ": " + cp::WideToUtf8(native));
          continue;
        }
        grid.SetCell(i, r, ansi);
      }
      ++result.Written;
      ++result.PerLevel[static_cast<std::size_t>(level)];
    }
  }
  return result;
}

// Counts its work by the column's empty cells: 40 before and 25 after add 15 to the result. The
// count spans the whole column because one call of FillDuplicatesOf may fill several rows. Rows
// marked as not to be translated are not passed to it, though step still runs for them.
int TranslateByDuplicates(TVxDictionaryGrid& grid, int column, const std::function<void()>& step) {
  TRunScope scope(grid, nullptr);
  int written = 0;
  for (int i = 1; i < grid.LanguageCount(); ++i) {
    if (column != -1 && i != column) continue;
    if (grid.Languages(i).IsTest()) continue;
    int emptyBefore = 0;
    for (int n = 0; n < grid.RowCount(); ++n) emptyBefore += grid.GetCellWide(i, n).empty() ? 1 : 0;
    for (int n = 0; n < grid.RowCount(); ++n) {
      if (step) step();
      if (!Skipped(grid, n)) grid.FillDuplicatesOf(i, n);
    }
    int emptyAfter = 0;
    for (int n = 0; n < grid.RowCount(); ++n) emptyAfter += grid.GetCellWide(i, n).empty() ? 1 : 0;
    written += emptyBefore - emptyAfter;
  }
  return written;
}

}  // namespace pd
