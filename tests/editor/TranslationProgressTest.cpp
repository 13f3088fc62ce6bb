#include "editor/TranslationProgress.h"

#include <gtest/gtest.h>

#include "editor/RowInfo.h"

namespace pd {
namespace {

// Rows of native, German, French.
std::unique_ptr<TStringTable> Table(std::initializer_list<std::initializer_list<const char*>> rows) {
  auto table = std::make_unique<TStringTable>();
  for (const auto& row : rows) {
    auto list = std::make_unique<TVxStringList>();
    for (const char* s : row) list->Add(s);
    while (list->Count() < 3) list->Add("");
    table->AddAnsiRow(std::move(list));
  }
  return table;
}

TEST(TranslationProgress, CountsTheRowsATranslatorMustFill) {
  const auto owned = Table({{"Open", "Öffnen", ""}, {"Save", "", ""}, {"Close", "Schließen", "Fermer"},
                              {"Logo", "", ""}, {"", "", ""}});
  TStringTable& table = *owned;
  table.RowInfo(3).SetFlag(rfDoNotTranslate, true);
  const std::vector<std::pair<int, std::string>> columns{{1, "German"}, {2, "French"}};
  const auto progress = TranslationProgress(table, columns);
  ASSERT_EQ(progress.size(), 2u);
  // The do-not-translate row and the row without a native text are left out.
  EXPECT_EQ(progress[0], (TLanguageProgress{1, "German", 2, 3}));
  EXPECT_EQ(progress[1], (TLanguageProgress{2, "French", 1, 3}));
  EXPECT_EQ(progress[0].Percent(), 66);  // rounded down: 100 only when done
  EXPECT_EQ(ProgressText(progress[0]), "German: 2/3 translated (66%)");

  // The cell being edited counts as its editor shows it.
  EXPECT_EQ(TranslationProgress(table, columns, {1, 1, false})[0].Translated, 3);
  EXPECT_EQ(TranslationProgress(table, columns, {1, 0, true})[0].Translated, 1);
  EXPECT_EQ(ProgressText(TranslationProgress(table, columns, {1, 1, false})[0]), "German: 3/3 translated (100%)");

  const auto none = TranslationProgress(*Table({}), columns);
  EXPECT_EQ(none[0].Percent(), 100) << "nothing left to translate";
}

}  // namespace
}  // namespace pd
