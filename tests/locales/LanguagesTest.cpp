/*
 * Checks the choice of a dictionary's languages from the lists offered to the finished grid.
 * AvailableLanguages builds the lists from a locale table, SelectColumns adds the grid's present
 * columns, and a short script then edits the selection as a user would. PlanLanguages matches the
 * selection with the old columns and ApplyLanguages rebuilds the grid by that plan, in this order.
 * Texts follow a column by its query locale, while row information, sorting and the current row
 * must survive the change. A refused selection must leave the grid as it was.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "editor/DictionaryGrid.h"
#include "editor/WideStringList.h"
#include "locales/LanguageLists.h"
#include "locales/LanguagesApply.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {
namespace {

namespace cp = platform::CodePage;

// English, German, French and Chinese come with two locales each, Italian and Japanese with one,
// so the lists can show languages with and without sub-languages.
std::vector<TVxLocale> SystemTable() {
  std::vector<TVxLocale> locales;
  for (const platform::LCID id : {0x0409u, 0x0809u, 0x0407u, 0x0C07u, 0x040Cu, 0x080Cu, 0x0410u, 0x0411u, 0x0804u, 0x0404u}) {
    TVxLocale locale;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(locale.FillFromSystem(id)) << id;
    locales.push_back(locale);
  }
  return locales;
}

// The pointers lead into the caller's vector, which must outlive them and must not grow meanwhile.
std::vector<const TVxLocale*> Pointers(const std::vector<TVxLocale>& locales) {
  std::vector<const TVxLocale*> out;
  for (const TVxLocale& l : locales) out.push_back(&l);
  return out;
}

std::unique_ptr<TVxEditLanguage> Column(int primary, int sub = 1) {
  TVxLanguage plain;
  plain.PrimaryLanguage = primary;
  plain.SubLanguage = sub;
  return std::make_unique<TVxEditLanguage>(plain);
}

// Native, English, German, French and Finnish, which the locale table lacks; two rows,
// each with its flags, comment and a location.
void Fill(TVxDictionaryGrid& grid) {
  TVxDictionaryGrid::TLanguageList columns;
  for (const int primary : {0, 9, 7, 12, 11}) columns.push_back(Column(primary));
  auto table = std::make_unique<TTranslationTable>();
  table->SetUnicode(true);
  // Both context parts belong to a row's key, so the same native under another context is a
  // different row.
  table->SetContextFlags(cfContext1 | cfContext2);
  const auto row = [&](std::initializer_list<std::u16string_view> cells, int flags, const char* comment) {
    auto list = std::make_unique<TVxWideStringList>(cells);
    auto info = std::make_unique<TRowInfo>(TVxContext{"Form1", std::string("Button.") + comment});
    info->SetFlags(flags);
    info->SetComment(comment);
    info->AddLocation(1, "unit1.pas", comment);
    list->SetRowInfo(std::move(info));
    table->AddWideRow(std::move(list));
  };
  row({u"Cancel", u"Cancel", u"Abbrechen", u"Annuler", u"Peruuta"}, rfDoNotTranslate, "c0");
  row({u"Open", u"", u"\u00d6ffnen", u"", u"Avaa"}, rfMessageString, "c1");
  table->Sort();
  // The grid takes over the columns and the table; the table pointer is empty from here on.
  grid.SetData(std::move(columns), std::move(table));
  // Puts the cursor on French, in the second row. The currentCol values of the cases tell where
  // French ends up, or 0 once it has been removed.
  grid.SetCurrentCell(3, 1);
}

// The pointers refer to the grid's own columns and hold only until the grid's languages are
// replaced.
std::vector<const TVxEditLanguage*> Columns(const TVxDictionaryGrid& grid) {
  std::vector<const TVxEditLanguage*> out;
  for (int c = 0; c < grid.LanguageCount(); ++c) out.push_back(&grid.Languages(c));
  return out;
}

// Gives the first entry with exactly this text, or -1, which the script steps check before they
// use the index.
int IndexOf(const TLanguageEntries& entries, const std::string& text) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Text == text) return static_cast<int>(i);
  }
  return -1;
}

// "-X" removes, "+X" adds at the end (a language, else a sub-language), "^X" moves up by
// the dialog's rule, "X@n" drags to place n.
void RunScript(TLanguageLists& lists, const std::string& script) {
  std::istringstream steps(script);
  std::string step;
  while (steps >> step) {
    // Steps are split at blanks, so a name writes its own blanks as underscores:
    // "+German_(Austria)" adds "German (Austria)".
    for (char& c : step) if (c == '_') c = ' ';
    const char op = step[0];
    if (op == '-') {
      const int i = IndexOf(lists.Selected, step.substr(1));
      // A failed ASSERT leaves only this function, not the test that called it.
      ASSERT_GE(i, 0) << step;
      RemoveSelected(lists, i);
    } else if (op == '+') {
      // Languages are searched first, so a sub-language is taken only when no language has that
      // name.
      int i = IndexOf(lists.Languages, step.substr(1));
      const bool sub = i < 0;
      if (sub) i = IndexOf(lists.SubLanguages, step.substr(1));
      ASSERT_GE(i, 0) << step;
      AddSelected(lists, sub, i, -1);
    } else if (op == '^') {
      const int i = IndexOf(lists.Selected, step.substr(1));
      // Throws the same type as a refused plan, so the test's one catch block handles both.
      if (!CanMoveUp(lists.Selected, i)) throw EVxError("cannot move up");
      MoveSelected(lists.Selected, i, i - 1);
    } else {
      const std::size_t at = step.find('@');
      const int i = IndexOf(lists.Selected, step.substr(0, at));
      ASSERT_GE(i, 0) << step;
      MoveSelected(lists.Selected, i, std::stoi(step.substr(at + 1)));
    }
  }
}

std::string Names(const TVxDictionaryGrid& grid) {
  std::string out;
  for (int c = 0; c < grid.LanguageCount(); ++c) out += (c ? "|" : "") + grid.Languages(c).Name;
  return out;
}

// Cells are joined by "|" and rows by ";", so an empty cell shows as two bars in a row, as in
// "Open||Öffnen".
std::string Cells(const TVxDictionaryGrid& grid) {
  std::string out;
  for (int r = 0; r < grid.RowCount(); ++r) {
    if (r) out += ";";
    for (int c = 0; c < grid.LanguageCount(); ++c) out += (c ? "|" : "") + cp::WideToUtf8(grid.GetCellWide(c, r));
  }
  return out;
}

TEST(Languages, DialogScriptsGiveColumnsCellsAndRowInformation) {
  const std::vector<TVxLocale> locales = SystemTable();
  struct Case {
    const char* script;
    const char* columns;  // or the error's start
    const char* cells;
    const char* dropped;
    int currentCol;
  } cases[] = {
      // A language the table lacks is listed and kept.
      {"", "Native|English|German|French|Finnish", "Cancel|Cancel|Abbrechen|Annuler|Peruuta;Open||Öffnen||Avaa", "", 3},
      {"-French", "Native|English|German|Finnish", "Cancel|Cancel|Abbrechen|Peruuta;Open||Öffnen|Avaa", "French", 0},
      // Removed and added again: matched by query locale, not by object.
      {"-French +French", "Native|English|German|Finnish|French", "Cancel|Cancel|Abbrechen|Peruuta|Annuler;Open||Öffnen|Avaa|",
       "", 4},
      // Another query locale keeps no translations.
      {"-German +German_(Austria)", "Native|English|French|Finnish|German (Austria)",
       "Cancel|Cancel|Annuler|Peruuta|;Open|||Avaa|", "German", 2},
      // The same query locale: the sub-language column takes German's texts.
      {"-German +German_(Germany)", "Native|English|French|Finnish|German (Germany)",
       "Cancel|Cancel|Annuler|Peruuta|Abbrechen;Open|||Avaa|Öffnen", "", 2},
      // A kept German keeps its texts; the added column claims nothing.
      {"+German_(Germany)", "Native|English|German|French|Finnish|German (Germany)",
       "Cancel|Cancel|Abbrechen|Annuler|Peruuta|;Open||Öffnen||Avaa|", "", 3},
      {"+Italian Italian@1", "Native|Italian|English|German|French|Finnish",
       "Cancel||Cancel|Abbrechen|Annuler|Peruuta;Open|||Öffnen||Avaa", "", 4},
      // The native column added anew keeps the natives.
      {"-Native_language +Native_language", "Native|English|German|French|Finnish",
       "Cancel|Cancel|Abbrechen|Annuler|Peruuta;Open||Öffnen||Avaa", "", 3},
      {"^English", "cannot move up", "", "", 0},
      {"French@0", "French cannot be put above the native language Native", "", "", 0},
      {"-English -German -French -Finnish", "A dictionary must contain at least two languages.", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TVxDictionaryGrid grid;
    Fill(grid);
    // Puts a step on the undo stack, so that CanUndo being false afterwards proves that applying
    // the plan cleared it. Old steps name cells by column and row, which may have moved.
    grid.UndoStack().Push(std::make_unique<TChangeAction>(1, 0, WideString(u"x")));
    TLanguageLists lists = AvailableLanguages(Pointers(locales));
    SelectColumns(lists, Columns(grid));
    // Any step up to the plan may throw, and ApplyLanguages is reached only if none did.
    try {
      RunScript(lists, c.script);
      const TLanguagesPlan plan = PlanLanguages(lists.Selected, grid);
      // Names the languages whose texts would be lost. German replaced by German (Germany) isn't
      // among them, because its texts move to the new column.
      EXPECT_EQ(DroppedNames(plan, grid), c.dropped);
      ApplyLanguages(grid, lists.Selected, plan);
    } catch (const EVxError& e) {
      // For a refused script the columns field holds the start of the message, so only that many
      // characters are compared.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.columns).size()), c.columns);
      EXPECT_EQ(Names(grid), "Native|English|German|French|Finnish");  // the old table stays whole
      continue;
    }
    EXPECT_EQ(Names(grid), c.columns);
    EXPECT_EQ(Cells(grid), c.cells);
    ASSERT_EQ(grid.RowCount(), 2);
    // Columns may come and go, but each row must keep its flags, comment, context and location.
    for (int r = 0; r < 2; ++r) {
      const TRowInfo& info = grid.Table().RowInfo(r);
      EXPECT_EQ(info.Flags(), r == 0 ? rfDoNotTranslate : rfMessageString);
      EXPECT_EQ(info.Comment(), r == 0 ? "c0" : "c1");
      EXPECT_EQ(info.Context().Context2, std::string("Button.c") + char('0' + r));
      ASSERT_EQ(info.LocationCount(), 1);
    }
    EXPECT_EQ(grid.Row(), 1);
    // The cursor follows its language rather than its place: with Italian put in at 1, French and
    // the cursor move from column 3 to 4.
    EXPECT_EQ(grid.Col(), c.currentCol);
    EXPECT_FALSE(grid.CanUndo());
    EXPECT_TRUE(grid.Table().Sorted());
    // The order and the key look-up taken over from the old table still find the rows.
    EXPECT_EQ(grid.Table().Find(u"Open", u"Form1", u"Button.c1"), 1);
    EXPECT_EQ(grid.Table().Find(u"Cancel", u"Form1", u"Button.c0"), 0);
    // The native exists, but with the other row's context, so it mustn't be found.
    EXPECT_EQ(grid.Table().Find(u"Cancel", u"Form1", u"Button.c1"), -1);
  }
}

TEST(Languages, AvailableListsFromTheLocaleTable) {
  const std::vector<TVxLocale> locales = SystemTable();
  const TLanguageLists lists = AvailableLanguages(Pointers(locales));
  std::string languages, subs;
  for (const auto& e : lists.Languages) languages += e.Text + "|";
  for (const auto& e : lists.SubLanguages) subs += e.Text + "|";
  // Japanese is spoken in one country: no sub-language; the Chinese keep their locale.
  EXPECT_EQ(languages, "Chinese, Simplified|Chinese, Traditional|English|French|German|Italian|Japanese|Native language|");
  EXPECT_EQ(subs, "Chinese, Simplified (China)|Chinese, Traditional (Taiwan)|English (United Kingdom)|English (United States)|French (Belgium)|"
                  "French (France)|German (Austria)|German (Germany)|");
  // The lists are sorted by name, which is what makes the fixed indexes here and below valid.
  const TLanguageEntry& simplified = lists.Languages[0];
  EXPECT_EQ(simplified.Language->SubLanguage, 2);
  EXPECT_EQ(simplified.Language->CodePage, 936);
  EXPECT_TRUE(lists.SubLanguages[7].IsSubLanguage());
  // This is German (Germany), whose query locale is the one the plain German column also has; that
  // is why the two can exchange texts in the dialog scripts.
  EXPECT_EQ(lists.SubLanguages[7].Language->SystemQueryLocale(), 0x0407u);
}

}  // namespace
}  // namespace pd
