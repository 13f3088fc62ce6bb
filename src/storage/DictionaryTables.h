#pragma once
// A dictionary kept in three tables: languages, translations and (optionally) locales.
// The layouts, the row codecs and the save and load shared by the dictionary storages,
// the custom glossary and import and export.
#include <functional>
#include <string>
#include <vector>

#include "model/Language.h"
#include "model/Locale.h"
#include "storage/TableDatabase.h"

namespace pd {

struct TVxTableNames {
  std::string Language, Translation, Locale;  // Locale may be empty
};

// A dictionary as the tables hold it. Texts are UTF-8.
struct TVxDictionaryTableData {
  struct TRow {
    // One text per language, native first; when saving, then one per test language.
    std::vector<std::string> Texts;
    std::string Context1, Context2;
  };
  std::vector<TVxLanguage> Languages;      // the grid's columns, native first
  std::vector<TVxLanguage> TestLanguages;  // saved with Options bit 0, dropped when read
  int ContextMode = 0;                     // bit 0 "Form", bit 1 "Component"
  std::vector<TRow> Rows;
  std::vector<TVxLocale> Locales;
};

struct TVxTableSaveOptions {
  int FieldWidth = 128;
  std::string GrantedUser;
  bool UniqueLocaleIndex = false;
  // Told when a grant fails; the save goes on.
  std::function<void(const std::string& message)> Inform;
  // Told once per record written (languages, rows, locales).
  std::function<void()> Step;
};

std::vector<TVxFieldDef> LanguageTableFields();
std::vector<TVxFieldDef> LocaleTableFields();
// The translation table's columns: native, "Form", "Component" (as the context mode has
// them), the other languages, the test languages; sized by their texts.
std::vector<TVxFieldDef> TranslationTableFields(const TVxTableDatabase& db, const TVxDictionaryTableData& data,
                                                int fieldWidth);

std::vector<TVxValue> LanguageRow(const TVxLanguage& language);
std::vector<TVxValue> LocaleRow(const TVxLocale& locale);
// Reads columns by position; columns the table lacks take their defaults.
void ReadLanguageRow(const TVxTableReader& row, TVxLanguage& language);
void ReadLocaleRow(const TVxTableReader& row, TVxLocale& locale);

// Replaces the tables with the data, all or nothing: in one transaction where the
// database covers table definitions, else through temporary tables renamed at the end.
// A row that cannot be written fails the save, naming the row.
void SaveDictionaryTables(TVxTableDatabase& db, const TVxTableNames& names, const TVxDictionaryTableData& data,
                          const TVxTableSaveOptions& options = {});
// Fills the data from the tables (Locales only when a locale table is named); returns
// whether they were of an older layout.
// Step, when given, is told once per record read.
bool LoadDictionaryTables(TVxTableDatabase& db, const TVxTableNames& names, TVxDictionaryTableData& data,
                          const std::function<void()>& step = {});

// Appends language rows to an existing table; a code page that its SMALLINT column cannot
// hold is refused before anything is written.
void WriteLanguageRows(TVxTableDatabase& db, const std::string& table, const std::vector<TVxLanguage>& languages);

// The context mode of a translation table from its columns and the language count.
int TranslationContextMode(const TVxTableReader& table, int languageCount);

}  // namespace pd
