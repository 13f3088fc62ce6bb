/*
 * Carries out the language commands of a dictionary window: commands with a dialog fill it from a
 * column's settings and, once it is accepted, write the answers back and mark the project
 * modified. The host's callbacks give access to the same columns in several places, the grid's
 * languages, Columns() and Views(), matched by column number, so a setting held in more than one
 * of them has to be written to each. LanguagesClick replaces the whole set of columns and carries
 * the old settings over by a plan, while the other commands change one column in place. Popup
 * turns MenuState into menu items through LanguagePopupRules, and their handlers lead back into
 * these commands.
 */
#include "locales/ui/LanguageCommands.h"

#include <QApplication>
#include <QFont>
#include <QMenu>

#include "locales/LanguageLists.h"
#include "locales/LanguageSettings.h"
#include "locales/LanguagesApply.h"
#include "locales/ui/FontDialog.h"
#include "locales/ui/LanguagesDialog.h"
#include "locales/ui/RadioChoiceDialog.h"
#include "locales/ui/SubLanguagesDialog.h"
#include "model/Translate.h"
#include "model/Exceptions.h"
#include "platform/Error.h"
#include "platform/ui/BatchUserInterface.h"

namespace pd {
namespace {

// Override cursors form a stack in Qt, so each set needs exactly one restore. The destructor gives
// it on a throw as well, and copying is deleted because a copy would restore a second time.
class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The result holds addresses of the elements of the vector passed in. That vector must outlive
// every use of them and must not be resized meanwhile.
std::vector<const TVxLocale*> Pointers(const std::vector<TVxLocale>& locales) {
  std::vector<const TVxLocale*> out;
  out.reserve(locales.size());
  for (const TVxLocale& l : locales) out.push_back(&l);
  return out;
}

// A command's failure is shown, not thrown out of the event loop.
template <class F>
void Run(F&& f) {
  // EVxCancelled ends the command without a message, and an EVxError shows its text. Other
  // exception types still pass through, and nothing is rolled back: what the command changed
  // before the throw remains.
  try {
    f();
  } catch (const EVxCancelled&) {
  } catch (const EVxError& e) {
    UserInterface().MessageDlg(e.what(), mtError, mbOK, 0);
  }
}

}  // namespace

TLanguageCommands::TLanguageCommands(THost host) : host_(std::move(host)) {}

TLanguageCommands::~TLanguageCommands() = default;

// Column 0 stands in while the grid has no current cell.
int TLanguageCommands::CurrentColumn() const {
  const TVxDictionaryGrid& grid = host_.Grid();
  return grid.HasCurrentCell() ? grid.Col() : 0;
}

// Views() may be shorter than the grid, so it grows on demand: with 2 entries, asking for column 4
// makes it 5 long, with default entries between. The column must not be negative, which the
// callers check first. A later growth can move the entries, so the reference is for immediate use.
TLanguageView& TLanguageCommands::View(int column) {
  std::vector<TLanguageView>& views = host_.Views();
  if (static_cast<int>(views.size()) <= column) views.resize(static_cast<std::size_t>(column) + 1);
  return views[static_cast<std::size_t>(column)];
}

void TLanguageCommands::LanguagesClick() {
  Run([&] {
    TVxDictionaryGrid& grid = host_.Grid();
    // Closes a cell that is being edited before the columns can be rebuilt under it.
    grid.EndEdit();
    ProjectState& state = host_.State();
    // Declared outside the wait block because the lists are built from addresses into this vector,
    // and the dialog goes on using those lists after the block.
    std::vector<TVxLocale> locales;
    TLanguageLists lists;
    {
      // The block ends before the dialog opens, so the wait cursor covers only the gathering of
      // the lists.
      TWaitCursor wait;
      locales = host_.SystemLocales();
      lists = AvailableLanguages(Pointers(locales));
      std::vector<const TVxEditLanguage*> columns;
      for (int c = 0; c < grid.LanguageCount(); ++c) columns.push_back(&grid.Languages(c));
      SelectColumns(lists, columns);
    }
    TLanguagesDialog dialog(std::move(lists), state.DictionaryType, host_.Window);
    dialog.BundleProject = state.ApplicationType == 9;
    // The plan is made here only for what it may throw: the dialog shows the error and stays open.
    // The same call after the dialog closes yields the plan that is used.
    dialog.Validate = [&grid](const TLanguageEntries& selected) { PlanLanguages(selected, grid); };
    if (dialog.exec() != QDialog::Accepted) return;
    const TLanguageEntries selected = dialog.TakeSelected();
    const TLanguagesPlan plan = PlanLanguages(selected, grid);
    // Dropped holds the old columns that no selected entry continues. This is the last point to
    // back out: the grid's columns, Columns() and Views() are still as they were.
    if (!plan.Dropped.empty() &&
        MessageFormat("No column keeps the translations of\n%s\nThey will be removed. Do you want to continue?",
                      {DroppedNames(plan, grid)}, mtWarning, mbYes | mbNo) != mrYes)
      return;

    // The view settings and tests go with their columns.
    TColumnLanguages& columns = host_.Columns();
    // The old flags are copied out first, since Clear below empties the source they are read from.
    std::vector<bool> visible, enabled;
    for (int c = 0; c < columns.Count(); ++c) {
      visible.push_back(columns.Visible(c));
      enabled.push_back(columns.Enabled(c));
    }
    std::vector<TLanguageView> views = host_.Views();
    // Brings the views to the same length as the two flag lists, so that all three can be followed
    // by the same plan.
    views.resize(static_cast<std::size_t>(columns.Count()));
    // The results are in the order of the selected entries, as the loop below indexes them. The
    // last argument is the value for a column with no predecessor: a new language starts visible
    // and enabled, with a default view.
    const std::vector<bool> newVisible = FollowColumns(plan, visible, true);
    const std::vector<bool> newEnabled = FollowColumns(plan, enabled, true);
    std::vector<TLanguageView> newViews = FollowColumns(plan, views, TLanguageView{});

    // The grid changes first, then Columns() is rebuilt in the order of the selection, so that
    // index i means the same language in both.
    ApplyLanguages(grid, selected, plan);
    columns.Clear();
    for (std::size_t i = 0; i < selected.size(); ++i) {
      columns.Add(*selected[i].Language, newEnabled[i]);
      columns.SetVisible(static_cast<int>(i), newVisible[i]);
      // The flags live in the view and in the grid's language too, so they are set again in each
      // to agree with Columns().
      newViews[i].Visible = newVisible[i];
      newViews[i].Enabled = newEnabled[i];
      grid.Languages(static_cast<int>(i)).Visible = newVisible[i];
    }
    host_.Views() = std::move(newViews);
    // The default is a column number and has to move with its language: if it was 2 and that
    // language is now in column 1, it becomes 1. If its column is gone, column 1 takes over, or
    // column 0 when only one is left.
    const int followed = FollowColumn(plan, state.DefaultLanguage);
    state.DefaultLanguage = followed >= 0 ? followed : std::min(1, static_cast<int>(selected.size()) - 1);
    // The optional step comes before ColumnsRebuilt, so the rebuild already sees what it changed
    // in the columns.
    if (host_.LanguagesApplied) host_.LanguagesApplied();
    host_.ColumnsRebuilt();
    host_.SetModified();
  });
}

// Works on column 0 alone. The captions are listed in the order of NativeCharsets(), which is why
// the selected item can index that table again to find the code page.
void TLanguageCommands::NativeLanguageClick() {
  TVxDictionaryGrid& grid = host_.Grid();
  if (grid.LanguageCount() == 0) return;
  std::vector<const char*> items;
  for (const TNativeCharset& c : NativeCharsets()) items.push_back(c.Caption);
  TRadioChoiceDialog dialog(UiText("Native Language"), 5, UiText("Native character set"), items,
                            NativeCharsetItem(grid.Languages(0).CodePage), host_.Window);
  dialog.setObjectName("NativeLanguageDialog");
  if (dialog.exec() != QDialog::Accepted || dialog.Selected() < 0) return;
  const int codePage = NativeCharsets()[static_cast<std::size_t>(dialog.Selected())].CodePage;
  grid.Languages(0).CodePage = codePage;
  // The code page is kept in Columns() as well, which may still be empty.
  if (host_.Columns().Count() > 0) host_.Columns().MutableLanguage(0).CodePage = codePage;
  host_.SetModified();
  host_.Repaint();
}

void TLanguageCommands::AskNativeCodePage() {
  TVxDictionaryGrid& grid = host_.Grid();
  // A native column that has a code page, or a first column with a real primary language, needs no
  // question.
  if (grid.LanguageCount() == 0 || grid.Languages(0).PrimaryLanguage != 0 || grid.Languages(0).CodePage != 0) return;
  // A batch run has nobody to answer a dialog.
  if (dynamic_cast<TBatchUserInterface*>(&UserInterface())) return;
  const TTranslationTable& table = grid.Table();
  for (int r = 0; r < table.RowCount(); ++r) {
    bool high = false;
    if (table.Unicode()) {
      for (const char16_t c : std::u16string_view(table.WideRow(r).Strings(0))) high = high || c > 127;
    } else {
      // A plain char may be signed: the byte 0xE9 would then compare as -23 and pass for ASCII.
      // The cast makes it 233. The wide branch needs none, as char16_t is unsigned.
      for (const char c : std::string_view(table.AnsiRow(r).Strings(0))) high = high || static_cast<unsigned char>(c) > 127;
    }
    if (!high) continue;
    // Moves to the row in question, so that the user can see the text while choosing its character
    // set.
    grid.SetCurrentCell(0, r);
    grid.ScrollIntoView(r);
    NativeLanguageClick();
    // One question is enough, because the code page applies to the whole column. After a cancel it
    // stays 0, and the next call asks again.
    return;
  }
}

void TLanguageCommands::SubLanguagesClick(int column) {
  TVxDictionaryGrid& grid = host_.Grid();
  if (column < 0 || column >= grid.LanguageCount()) return;
  // Kept in a local for as long as the dialog, which gets only pointers into it.
  const std::vector<TVxLocale> locales = host_.SystemLocales();
  TSubLanguagesDialog dialog(grid.Languages(column), Pointers(locales), host_.Window);
  if (dialog.exec() != QDialog::Accepted) return;
  TVxEditLanguage& language = grid.Languages(column);
  dialog.ApplyTo(language);
  // Columns() can have fewer entries than the grid. The four values are copied from the grid's
  // language after ApplyTo, so both hold the same result.
  if (column < host_.Columns().Count()) {
    TVxLanguage& saved = host_.Columns().MutableLanguage(column);
    saved.SubLanguages = language.SubLanguages;
    saved.SubLanguage = language.SubLanguage;
    saved.LanguageCode = language.LanguageCode;
    saved.CountryCode = language.CountryCode;
  }
  host_.SetModified();
  host_.Repaint();
}

void TLanguageCommands::FontClick(int column) {
  TVxDictionaryGrid& grid = host_.Grid();
  if (column < 0 || column >= grid.LanguageCount()) return;
  TVxEditLanguage& language = grid.Languages(column);
  TFontDialog dialog(UiText("Runtime Font"), host_.Window);
  // The character set comes first because it refills the family list, and SetFontName then looks
  // for the name in that list.
  dialog.SetCharset(language.Charset);
  dialog.SetFontName(language.FontName);
  dialog.SetFontSize(language.FontSize);
  if (dialog.exec() != QDialog::Accepted) return;
  // FontName and FontSize are separate from the EditFontName and EditFontSize that EditFontClick
  // sets. A size of 0 means that none was given.
  language.FontName = dialog.FontName();
  language.FontSize = dialog.FontSize();
  if (column < host_.Columns().Count()) {
    host_.Columns().MutableLanguage(column).FontName = language.FontName;
    host_.Columns().MutableLanguage(column).FontSize = language.FontSize;
  }
  host_.SetModified();
  host_.Repaint();
}

void TLanguageCommands::DefaultEditFontClick() {
  const QFont font = host_.GridFont();
  TFontDialog dialog(UiText("Edit font"), host_.Window);
  dialog.SetFontName(font.family().toStdString());
  // Qt returns -1 as the point size of a font set in pixels. That becomes 0, which leaves the size
  // box empty.
  dialog.SetFontSize(font.pointSize() > 0 ? font.pointSize() : 0);
  if (dialog.exec() != QDialog::Accepted) return;
  QFont chosen(QString::fromStdString(dialog.FontName()));
  // Qt accepts only point sizes above 0, so with an empty box the font keeps the size it was
  // constructed with.
  if (dialog.FontSize() > 0) chosen.setPointSize(dialog.FontSize());
  host_.SetGridFont(chosen);
  host_.SetModified();
  host_.Repaint();
}

void TLanguageCommands::EditFontClick(int column) {
  TVxDictionaryGrid& grid = host_.Grid();
  if (column < 0 || column >= grid.LanguageCount()) return;
  TVxEditLanguage& language = grid.Languages(column);
  TFontDialog dialog(UiText("Edit font"), host_.Window);
  dialog.SetCharset(language.Charset);
  dialog.SetFontName(language.EditFontName);
  dialog.SetFontSize(language.EditFontSize);
  if (dialog.exec() != QDialog::Accepted) return;
  language.EditFontName = dialog.FontName();
  language.EditFontSize = dialog.FontSize();
  // The edit font is held both by the grid's language and by the column's view, and RevertClick
  // clears the same two places.
  View(column).FontName = language.EditFontName;
  View(column).FontSize = language.EditFontSize;
  host_.SetModified();
  host_.Repaint();
}

void TLanguageCommands::RevertClick(int column) {
  TVxDictionaryGrid& grid = host_.Grid();
  if (column < 0 || column >= grid.LanguageCount()) return;
  // An empty name with size 0 is the state without an own edit font: MenuState then reports
  // HasEditFont as false.
  grid.Languages(column).EditFontName.clear();
  grid.Languages(column).EditFontSize = 0;
  View(column).FontName.clear();
  View(column).FontSize = 0;
  host_.SetModified();
  host_.Repaint();
}

void TLanguageCommands::DefaultImeModeClick(int column) {
  TVxDictionaryGrid& grid = host_.Grid();
  if (column < 0 || column >= grid.LanguageCount()) return;
  TVxEditLanguage& language = grid.Languages(column);
  const TImeDialogInfo* info = ImeDialogFor(language.PrimaryLanguage);
  // Only languages with an entry in the input mode table have such a dialog; for others the
  // command does nothing.
  if (!info) return;
  std::vector<const char*> items;
  for (const TImeModeItem& item : info->Items) items.push_back(item.Caption);
  TRadioChoiceDialog dialog(info->Caption, info->HelpContext, UiText("Default input mode"), items,
                            ImeModeItem(*info, language.ImeMode), host_.Window);
  dialog.setObjectName("ImeModeDialog");
  if (dialog.exec() != QDialog::Accepted || dialog.Selected() < 0) return;
  // The selected index is a position in info->Items, not a mode, so the stored value is looked up
  // there.
  language.ImeMode = static_cast<std::uint8_t>(info->Items[static_cast<std::size_t>(dialog.Selected())].Mode);
  View(column).ImeMode = language.ImeMode;
  host_.SetModified();
}

void TLanguageCommands::DefaultLanguageClick(int column) {
  if (column < 0 || column >= host_.Grid().LanguageCount()) return;
  // Only the column number is stored, so LanguagesClick has to adjust it when columns move.
  host_.State().DefaultLanguage = column;
  host_.SetModified();
}

TLanguageMenuState TLanguageCommands::MenuState(int column) const {
  const TVxDictionaryGrid& grid = host_.Grid();
  const ProjectState& state = host_.State();
  TLanguageMenuState s;
  s.Mode = state.Mode;
  s.BundleProject = state.ApplicationType == 9;
  s.Column = column;
  s.DefaultLanguage = state.DefaultLanguage;
  s.ShownColumns = grid.ShownLanguageCount();
  // For a column outside the grid the language fields keep their defaults, while the project's own
  // values above are still filled in.
  if (column >= 0 && column < grid.LanguageCount()) {
    const TVxEditLanguage& language = grid.Languages(column);
    s.PrimaryLanguage = language.PrimaryLanguage;
    // A name or a size alone already counts as an own edit font.
    s.HasEditFont = !language.EditFontName.empty() || language.EditFontSize > 0;
    s.ImeMode = language.ImeMode;
  }
  return s;
}

QMenu* TLanguageCommands::Popup(int column) {
  popupColumn_ = column;
  // The menu is built anew for each call, and deleting the old one also deletes its actions and
  // submenus. A pointer from an earlier call is therefore invalid after this.
  delete popup_;
  popup_ = new QMenu(host_.Window);
  popup_->setObjectName("LanguagePopupMenu");
  popup_->setProperty("column", column);
  const TLanguagePopupRules r = LanguagePopupRules(MenuState(column));
  const auto item = [&](const char* name, const char* caption, bool visible, auto&& handler) {
    QAction* a = popup_->addAction(Tr(caption));
    a->setObjectName(name);
    a->setVisible(visible);
    // Passing nullptr as the handler is resolved at compile time: the item gets no connection and
    // stays disabled until a submenu is attached to it.
    if constexpr (std::is_same_v<std::decay_t<decltype(handler)>, std::nullptr_t>) {
      a->setEnabled(false);  // not built yet
    } else {
      // Column and handler are captured by value, since the action is triggered after this
      // function has returned.
      connect(a, &QAction::triggered, this, [this, column, handler] { handler(column); });
    }
    return a;
  };
  const auto separator = [&](const char* name, bool visible) {
    QAction* s = popup_->addSeparator();
    s->setObjectName(name);
    s->setVisible(visible);
  };
  QAction* translate = item("TranslatePopup", "Translate", r.Translate, nullptr);
  // The host fills the submenu for this column, and only then is the item enabled. Whether it is
  // visible was already settled by the rules.
  if (host_.TranslateItems) {
    auto* menu = new QMenu(popup_);
    menu->setObjectName("TranslatePopupMenu");
    host_.TranslateItems(menu, column);
    translate->setMenu(menu);
    translate->setEnabled(true);
  }
  separator("PopupSeparator1", r.Separator1);
  // The column is ignored here because the command acts on column 0.
  item("NativeLanguagePopup", "Language...", r.NativeLanguage, [this](int) { NativeLanguageClick(); });
  item("SubLanguagesPopup", "Sub Languages...", r.SubLanguages, [this](int c) { SubLanguagesClick(c); });
  item("FontPopup", "Font...", r.Font, [this](int c) { FontClick(c); });
  QAction* def = item("DefaultLanguagePopup", "Default Language", r.DefaultLanguage,
                      [this](int c) { DefaultLanguageClick(c); });
  def->setCheckable(true);
  // The check mark comes from the rules at each build, so a toggle by a click does not outlast
  // this menu.
  def->setChecked(r.DefaultLanguageChecked);
  separator("PopupSeparator2", r.Separator2);
  QAction* test = item("TestPopup", "&Test", r.Test, nullptr);
  if (host_.TestItems) {
    auto* menu = new QMenu(popup_);
    menu->setObjectName("TestPopupMenu");
    host_.TestItems(menu, column);
    test->setMenu(menu);
    test->setEnabled(true);
  }
  separator("PopupSeparator3", r.Separator3);
  item("EditFontPopup", "Edit Font...", r.EditFont, [this](int c) { EditFontClick(c); });
  item("RevertPopup", "&Revert Edit Font to Default", r.Revert, [this](int c) { RevertClick(c); });
  item("DefaultIMEModePopup", "&Default IME Mode...", r.DefaultImeMode, [this](int c) { DefaultImeModeClick(c); });
  separator("PopupSeparator4", r.Separator4);
  item("ShowNativeAndThisPopup", "Show Native and This", r.ShowNativeAndThis, [this](int c) {
    // The callback is optional and is tested at the click, so the item does nothing without it.
    if (host_.ShowNativeAnd) host_.ShowNativeAnd(c);
  });
  item("HidePopup", "Hide", r.Hide, [this](int c) {
    if (host_.Hide) host_.Hide(c);
  });
  return popup_;
}

}  // namespace pd
