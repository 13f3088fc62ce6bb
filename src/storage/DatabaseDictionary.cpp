/*
 * Answers each translation with a query on the translation table, but keeps the language and
 * locale lists in memory after their first read. Open must run before a lookup: it sets
 * nativeColumn_ and the context mode, from which the query columns and the result column are
 * worked out. Both translate methods end in Lookup. Close releases the back end and drops the
 * lists, so the next use reads them again.
 */
#include "storage/DatabaseDictionary.h"

#include "model/Translate.h"
#include "storage/DictionaryTables.h"

namespace pd {

TVxCustomDatabaseDictionary::~TVxCustomDatabaseDictionary() = default;

const std::vector<TVxLanguage>& TVxCustomDatabaseDictionary::LanguageList() {
  // The optional tells "not read yet" from "read and empty", so an empty table is not queried
  // again. The list is stored only when complete; an exception midway leaves nothing cached.
  if (!languages_) {
    std::vector<TVxLanguage> list;
    auto reader = Database().Select(LanguageTableName, {}, {});
    while (reader->Next()) {
      TVxLanguage language;
      ReadLanguageRow(*reader, language);
      list.push_back(language);
    }
    languages_ = std::move(list);
  }
  return *languages_;
}

const std::vector<TVxLocale>& TVxCustomDatabaseDictionary::LocaleList() {
  if (!locales_) {
    std::vector<TVxLocale> list;
    if (!LocaleTableName.empty()) {
      auto reader = Database().Select(LocaleTableName, {}, {});
      while (reader->Next()) {
        TVxLocale locale;
        ReadLocaleRow(*reader, locale);
        list.push_back(locale);
      }
    }
    locales_ = std::move(list);
  }
  return *locales_;
}

int TVxCustomDatabaseDictionary::GetLanguageCount() { return static_cast<int>(LanguageList().size()); }

void TVxCustomDatabaseDictionary::GetLanguage(int index, TVxLanguage& language) {
  const auto& list = LanguageList();
  if (index < 0 || index >= static_cast<int>(list.size())) throw ERangeError(TranslateText(UiText("Out of language range")));
  language.Assign(list[index]);
}

int TVxCustomDatabaseDictionary::GetLocaleCount() {
  if (LocaleTableName.empty()) return 0;
  return static_cast<int>(LocaleList().size());
}

void TVxCustomDatabaseDictionary::GetLocale(int index, TVxLocale& locale) {
  const auto& list = LocaleList();
  if (index < 0 || index >= static_cast<int>(list.size())) throw ERangeError(TranslateText(UiText("Out of locale range")));
  locale.Assign(list[index]);
}

void TVxCustomDatabaseDictionary::Open() {
  if (Active()) return;
  auto table = Database().Describe(TableName);
  columnCount_ = table->ColumnCount();
  // The native column by the name the table reports: the tool names it after the
  // native language, not "Native".
  nativeColumn_ = columnCount_ > 0 ? table->ColumnName(0) : std::string();
  // Counting the languages reads the language table, so LanguageTableName must be set before Open.
  SetContextMode(TranslationContextMode(*table, GetLanguageCount()));
  TVxDictionary::Open();
}

void TVxCustomDatabaseDictionary::Close() {
  ReleaseDatabase();
  languages_.reset();
  locales_.reset();
  TVxDictionary::Close();
}

std::string TVxCustomDatabaseDictionary::Lookup(const std::vector<std::string>& columns,
                                                const std::vector<TVxValue>& values, bool& found) {
  found = false;
  // Counts the context columns: mode 3 gives 1 + 1 = 2, mode 2 gives 0 + 1 = 1.
  const int contexts = (ContextMode() & 1) + ((ContextMode() & 2) >> 1);
  const int index = SelectedLanguageIndex();
  // Column 0 is the native text, then come the contexts, then the languages. With two contexts,
  // language 1 is column 3; index 0 or below returns the native text itself.
  const int column = index <= 0 ? 0 : index + contexts;
  auto reader = Database().Select(TableName, columns, values);
  // Only the first matching row is read. A language column the table lacks counts as not found.
  if (!reader->Next() || column >= reader->ColumnCount()) return {};
  found = true;
  return reader->Text(column);
}

std::string TVxCustomDatabaseDictionary::Translate(std::string_view native, bool& found) {
  return Lookup({nativeColumn_}, {std::string(native)}, found);
}

std::string TVxCustomDatabaseDictionary::TranslateContext(std::string_view native, std::string_view context1,
                                                          std::string_view context2, bool& found) {
  if (ContextMode() == 0) return Translate(native, found);
  std::vector<std::string> columns = {nativeColumn_};
  // Values stay parallel to columns. Mode 2 asks for the native column and Component, leaving
  // context1 unused.
  std::vector<TVxValue> values = {std::string(native)};
  if (ContextMode() & 1) {
    columns.push_back("Form");
    values.emplace_back(std::string(context1));
  }
  if (ContextMode() & 2) {
    columns.push_back("Component");
    values.emplace_back(std::string(context2));
  }
  return Lookup(columns, values, found);
}

}  // namespace pd
