/*
 * Moves a dictionary between the grid's content and database tables, with TVxDictionaryTableData
 * as the UTF-8 form in between. Loading and saving both begin with OpenDatabase, which picks
 * desktop tables or an ODBC connection by the project's dictionary type and reports a cancelled
 * login. A load reads the tables into that form and FillContent makes rows of it; a save runs
 * TableDataOf first and then writes. Passwords and the language driver concern desktop tables
 * only.
 */
#include "editor/DatabaseProjectStorage.h"

#include <memory>

#include "editor/FilePaths.h"
#include "editor/Progress.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/CodePage.h"
#include "storage/Aliases.h"
#include "storage/DatabaseLogin.h"
#include "storage/DesktopDatabase.h"
#include "storage/OdbcDatabase.h"

namespace pd {
namespace {

using platform::CodePage::FromUtf8;
using platform::CodePage::ToUtf8;
using platform::CodePage::Utf8ToWide;
using platform::CodePage::WideToUtf8;

TVxTableNames NamesOf(const ProjectState& s) { return {s.LanguageTable, s.TranslationTable, s.LocaleTable}; }

constexpr const char* kLanguageDriver = "DBWINUS0";

// Where the tables of a project live, opened (and logged in) for one operation.
struct TOpenDatabase {
  // Declared before Database so that it is destroyed after it: the ODBC database is built on this
  // connection.
  std::unique_ptr<TVxConnection> Connection;
  std::unique_ptr<TVxTableDatabase> Database;
  // Borrowed from Database. It stays null for ODBC, and that is how load and save know to skip the
  // desktop steps.
  TVxDesktopDatabase* Desktop = nullptr;
  int TableType = 1;
};

std::unique_ptr<TVxDesktopDatabase> Desktop(const std::string& directory, int tableType, TOpenDatabase& open) {
  auto db = std::make_unique<TVxDesktopDatabase>(directory, tableType);
  open.Desktop = db.get();
  open.TableType = tableType;
  return db;
}

// False when the login was cancelled.
bool OpenDatabase(const ProjectState& s, TOpenDatabase& open) {
  std::string dataSource;
  if (s.DictionaryType == dtDesktopTables) {
    const std::string dir = ExtractFileDir(s.ProjectFileName);
    // An empty address means the directory of the project file, and a relative one is resolved
    // against that directory.
    const std::string address = s.DictionaryAddress.empty() ? dir : s.DictionaryAddress;
    open.Database = Desktop(IsRelativePath(address) ? ExpandPath(address, dir) : address, s.TableType, open);
    return true;
  }
  if (s.DictionaryType == dtBdeTables) {
    const TVxAlias alias = FindAlias(s.DictionaryAddress);
    // An alias that counts as standard is a directory of desktop tables with a table type of its
    // own, which replaces the one in the project. Another alias only supplies the name of an ODBC
    // data source.
    if (alias.Standard()) {
      open.Database = Desktop(alias.Path, alias.TableType, open);
      return true;
    }
    dataSource = alias.DataSource;
  } else {
    dataSource = s.DictionaryAddress;
  }
  if (!OdbcAvailable())
    throw EVxError(TranslateText(
        UiText("ODBC has not been installed into this computer.\r\nYou can not open an ODBC dicitonary.")));
  open.Connection = std::make_unique<TVxConnection>(dataSource);
  // Database is still null on this path, so a caller must stop; both callers raise EVxCancelled.
  if (!DataSourceLogin(*open.Connection, DatabaseLogon())) return false;
  open.Database = std::make_unique<TVxOdbcDatabase>(*open.Connection);
  return true;
}

std::string Utf8Cell(const TTranslationTable& table, int column, int row, int codePage) {
  if (table.Unicode()) return WideToUtf8(table.WideCell(column, row));
  return ToUtf8(table.AnsiCell(column, row), codePage);
}

}  // namespace

TVxDictionaryTableData TableDataOf(const TDictionaryContent& content) {
  TVxDictionaryTableData data;
  data.Languages = content.Languages;
  data.ContextMode = content.ContextMode();
  data.Locales = content.Locales;
  const TTranslationTable& table = *content.Table;
  const int columns = static_cast<int>(content.Languages.size());
  data.Rows.reserve(static_cast<std::size_t>(table.RowCount()));
  for (int r = 0; r < table.RowCount(); ++r) {
    TVxDictionaryTableData::TRow row;
    bool empty = true;
    for (int c = 0; c < columns; ++c) {
      row.Texts.push_back(Utf8Cell(table, c, r, content.Languages[c].CodePage));
      empty = empty && row.Texts.back().empty();
    }
    // A row with no text in any language is left out even when it has a context, so the result can
    // hold fewer rows than the table.
    if (empty) continue;
    // Context parts the mode does not use stay empty: mode 1 writes Context1, mode 2 Context2,
    // mode 3 both.
    const TVxContext& context = table.Context(r);
    // Contexts are kept in the system code page.
    if (data.ContextMode & 1) row.Context1 = ToUtf8(context.Context1, platform::CP_ACP);
    if (data.ContextMode & 2) row.Context2 = ToUtf8(context.Context2, platform::CP_ACP);
    data.Rows.push_back(std::move(row));
  }
  return data;
}

// The table must have its string kind before the call, as the kind decides whether the texts
// become UTF-16 or the code page of their column. The rows in data are used up.
void FillContent(TVxDictionaryTableData& data, TDictionaryContent& content) {
  content.Languages = data.Languages;
  content.SetContextMode(data.ContextMode);
  TTranslationTable& table = *content.Table;
  const std::size_t columns = data.Languages.size();
  for (auto& row : data.Rows) {
    TVxContext context{FromUtf8(row.Context1, platform::CP_ACP), FromUtf8(row.Context2, platform::CP_ACP)};
    if (table.Unicode()) {
      auto list = std::make_unique<TVxWideStringList>();
      // A row with fewer texts than there are languages is filled up with empty strings: 2 texts
      // for 3 languages give a blank third column.
      for (std::size_t c = 0; c < columns; ++c) list->Add(Utf8ToWide(c < row.Texts.size() ? row.Texts[c] : ""));
      list->SetRowInfo(std::make_unique<TRowInfo>(context));
      table.AddWideRow(std::move(list));
    } else {
      auto list = std::make_unique<TVxStringList>();
      for (std::size_t c = 0; c < columns; ++c)
        list->Add(FromUtf8(c < row.Texts.size() ? row.Texts[c] : "", data.Languages[c].CodePage));
      list->SetRowInfo(std::make_unique<TRowInfo>(context));
      table.AddAnsiRow(std::move(list));
    }
  }
  // Frees the UTF-8 texts before the sort, when the table already has its own copy of them.
  data.Rows.clear();
  table.Sort();
  content.Locales = data.Locales;
}

void LoadDatabaseDictionary(TProjectFile& project, TDictionaryContent& content) {
  const ProjectState& s = project.State;
  TOpenDatabase open;
  if (!OpenDatabase(s, open)) throw EVxCancelled();
  // Asked before anything is read, so that a wrong password leaves the content as it was. Tables
  // of type 2, ODBC tables and a table that does not exist yet are not asked about.
  if (open.Desktop && open.TableType != 2 && s.TranslationTable.size() &&
      open.Desktop->TableExists(s.TranslationTable) &&
      !open.Desktop->CheckMasterPassword(s.TranslationTable, s.BDEPassword))
    throw EVxError(FormatText(UiText("The password of the table %s is not right."),
                              {open.Desktop->FileName(s.TranslationTable)}));
  TVxDictionaryTableData data;
  TVxTableNames names = NamesOf(s);
  // The load stands on the left so that it runs in any case; a Converted that was already set is
  // kept.
  content.Converted = LoadDictionaryTables(*open.Database, names, data) || content.Converted;
  FillContent(data, content);
  content.Layout = TStorageLayout();
}

TStorageLayout SaveDatabaseDictionary(TProjectFile& project, const TDictionaryContent& content) {
  const ProjectState& s = project.State;
  TOpenDatabase open;
  if (!OpenDatabase(s, open)) throw EVxCancelled();
  TVxTableSaveOptions options;
  options.FieldWidth = s.FieldWidth;
  options.GrantedUser = s.GrantedUser;
  options.Inform = [](const std::string& message) { UserInterface().MessageDlg(message, mtInformation, mbOK, 0); };
  const TVxTableNames names = NamesOf(s);
  const TVxDictionaryTableData data = TableDataOf(content);
  options.Step = ProgressStep;
  // One step for each language, test language, row and locale, the locales only when a locale
  // table is named: 3 languages, 500 rows and 40 locales make 543.
  ProgressStart(TranslateText("Writing the dictionary"),
                static_cast<long long>(data.Languages.size() + data.TestLanguages.size() + data.Rows.size() +
                                       (names.Locale.empty() ? 0 : data.Locales.size())));
  try {
    SaveDictionaryTables(*open.Database, names, data, options);
  } catch (...) {
    ProgressEnd();
    throw;
  }
  ProgressEnd();
  if (open.Desktop) {
    // Done once the tables are written, since both calls work on the finished table. A table
    // without a name is not used by the project and is passed over.
    for (const std::string& table : {names.Language, names.Translation, names.Locale}) {
      if (table.empty()) continue;
      open.Desktop->SetLanguageDriver(table, kLanguageDriver);
      if (open.TableType != 2 && !s.BDEPassword.empty()) open.Desktop->AddMasterPassword(table, s.BDEPassword);
    }
  }
  return TStorageLayout();
}

}  // namespace pd
