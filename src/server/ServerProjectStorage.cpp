/*
 * Loads and saves a project's dictionary through a GDS link, and registers both as the storage
 * kind for server dictionaries. Either operation makes its own link, logs in, does its work and
 * lets the link go. The link's message type decides whether rows travel as UTF-16 or as code-page
 * bytes, so it has to be settled before the table is filled. A save checks the texts first, then
 * sends everything between EditDictionary and Post, and cancels the edit when something throws.
 */
#include "server/ServerProjectStorage.h"

#include "editor/ApplicationKinds.h"
#include "editor/DictionaryStorage.h"
#include "editor/Progress.h"
#include "editor/ProjectTests.h"
#include "editor/RowInfo.h"
#include "editor/StringList.h"
#include "editor/WideStringList.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "server/GftpError.h"
#include "server/ServerLogon.h"

namespace pd {

namespace {

// The level demanded for loading as well as saving; UserTypeName calls 2 "Author".
constexpr int kRequiredLevel = 2;

// Gives a cell as the bytes that would be sent, so the check before a save and the save itself
// look at the same form.
std::string RowText(const TTranslationTable& table, int column, int row) {
  return table.Unicode() ? WideToWire(table.WideCell(column, row)) : table.AnsiCell(column, row);
}

// The project's test texts of one row in wire form, after its columns. Generated texts are
// not the user's data: one the protocol cannot carry, or (for a dictionary of code-page
// texts) the test language's code page cannot hold, goes empty instead of failing the save.
void AppendTestTexts(const TProjectTests& tests, const TTranslationTable& table, int row, int nativeCodePage,
                     bool codePageTexts, TMessageType type, std::vector<std::string>& texts) {
  if (tests.Empty()) return;
  // Marks where the test texts begin, so the clearing at the end cannot touch the language columns
  // already in the list.
  const std::size_t first = texts.size();
  if (table.Unicode()) {
    std::vector<WideString> wide;
    tests.AppendTexts(table.WideCell(0, row), wide);
    for (std::size_t i = 0; i < wide.size(); ++i) {
      if (codePageTexts) {
        const int codePage = tests.Languages()[i].CodePage;
        // A text fits the code page only if it survives the trip there and back; a character
        // replaced on the way makes the two differ. The index pairs texts with test languages, so
        // both must keep the same order.
        if (platform::CodePage::ToWide(platform::CodePage::FromWide(wide[i], codePage), codePage) != wide[i])
          wide[i].clear();
      }
      texts.push_back(WideToWire(wide[i]));
    }
  } else {
    tests.AppendTexts(table.AnsiCell(0, row), nativeCodePage, texts);
  }
  for (std::size_t i = first; i < texts.size(); ++i)
    if (HasReservedUnit(texts[i], type)) texts[i].clear();
}

}  // namespace

// Appends to the content's languages, rows and locales without clearing them, so the caller passes
// in an empty content. A dictionary already open on the link is used as it is.
void LoadFromServer(TVxGDSLink& link, TProjectFile& project, TDictionaryContent& content) {
  ProjectState& s = project.State;
  if (!link.DictionaryOpen()) link.OpenDictionary(false);
  content.SetContextMode(link.ContextFlags());
  const bool wide = link.MessageType() == mtUnicode;
  // The text type is set only while the table has no rows.
  if (content.Table->RowCount() == 0) content.Table->SetUnicode(wide);
  const int languages = link.LanguageCount();
  const int rows = link.TranslationCount();
  ProgressStart(TranslateText("Reading the dictionary"), languages + rows);
  // Test languages are dropped by their index: the rows are decoded by the server's count.
  std::vector<int> kept;
  // With four languages of which number 2 is a test language, kept becomes 0, 1, 3; each row still
  // arrives with four texts, and the third is passed over.
  for (int i = 0; i < languages; ++i) {
    TVxLanguage language = link.GetLanguage(i);
    if (!language.IsTest()) {
      kept.push_back(i);
      content.Languages.push_back(std::move(language));
    }
    ProgressStep();
  }
  link.GetTranslations(0, rows, languages, [&](int, std::vector<std::string>& texts, TVxContext& context) {
    auto info = std::make_unique<TRowInfo>(context);
    if (wide) {
      auto list = std::make_unique<TVxWideStringList>();
      for (int k : kept) list->Add(WireToWide(texts[static_cast<std::size_t>(k)]));
      list->SetRowInfo(std::move(info));
      content.Table->AddWideRow(std::move(list));
    } else {
      auto list = std::make_unique<TVxStringList>();
      for (int k : kept) list->Add(texts[static_cast<std::size_t>(k)]);
      list->SetRowInfo(std::move(info));
      content.Table->AddAnsiRow(std::move(list));
    }
    ProgressStep();
  });
  ProgressEnd();
  const int locales = link.LocaleCount();
  for (int i = 0; i < locales; ++i) content.Locales.push_back(link.GetLocale(i));
  content.Table->Sort();
  s.ByteOrder = static_cast<std::uint8_t>(link.ByteOrder());
  s.AnsiStrings = link.CharacterSet() ? 1 : 0;
  s.DictionaryUsers.clear();
  // Description, owner and users are extras: a refusal by status leaves them empty and the load
  // succeeds, while a socket fault still fails it.
  try {
    link.GetInfo(s.Description, s.DictionaryOwner, s.DictionaryUsers);
  } catch (const EVxGFTPError&) {
    s.Description.clear();
    s.DictionaryOwner.clear();
    s.DictionaryUsers.clear();
  }
}

// The check of the texts runs over the whole table before EditDictionary, so a row that cannot be
// stored stops the save before the server's dictionary is touched.
void SaveToServer(TVxGDSLink& link, TProjectFile& project, const TDictionaryContent& content) {
  const ProjectState& s = project.State;
  const TTranslationTable& table = *content.Table;
  const TMessageType type = link.MessageType();
  const int columns = static_cast<int>(content.Languages.size());
  // The protocol has no escapes: a separator or a zero in a text would shift the fields.
  for (int row = 0; row < table.RowCount(); ++row)
    for (int c = 0; c < columns && c < table.ColumnCount(); ++c)
      if (HasReservedUnit(RowText(table, c, row), type))
        throw EVxError(FormatText(UiText("Row %d holds a character that the dictionary server cannot store, in "
                                         "the language %s"),
                                  {row + 1, content.Languages[static_cast<std::size_t>(c)].Name}));
  // When the project has none of the three, the server's present values are fetched and sent back
  // by UpdateInfo, so that they are not overwritten with blanks. If even one is set, the project's
  // values go as they stand.
  std::string description = s.Description, owner = s.DictionaryOwner;
  std::vector<std::string> users = s.DictionaryUsers;
  if (description.empty() && owner.empty() && users.empty()) {
    try {
      link.GetInfo(description, owner, users);
    } catch (const EVxGFTPError&) {
      description.clear();
      owner.clear();
      users.clear();
    }
  }
  link.EditDictionary(link.RemoteDictionaryName(), s.ByteOrder, s.AnsiStrings ? 1 : 0, s.GfdVersion,
                      content.ContextMode());
  try {
    // Test languages follow the grid's languages; a load drops them again.
    const TProjectTests tests(project.Tests);
    // The native language is the first column; without languages, 1252 stands in.
    const int nativeCodePage = content.Languages.empty() ? 1252 : content.Languages[0].CodePage;
    ProgressStart(TranslateText("Writing the dictionary"),
                  columns + static_cast<int>(tests.Languages().size()) + table.RowCount() +
                      static_cast<int>(content.Locales.size()));
    for (const TVxLanguage& language : content.Languages) {
      link.UpdateLanguage(language);
      ProgressStep();
    }
    for (const TVxLanguage& language : tests.Languages()) {
      link.UpdateLanguage(language);
      ProgressStep();
    }
    // Called for each row to fill its texts. The list is first sized to the number of languages,
    // so a table with fewer columns still sends an empty field for each missing one and the later
    // fields keep their places. The context pointer leads into the table, or is null for a
    // dictionary without context.
    link.UpdateTranslations(table.RowCount(), [&](int row, std::vector<std::string>& texts, const TVxContext*& context) {
      texts.assign(static_cast<std::size_t>(columns), std::string());
      for (int c = 0; c < columns && c < table.ColumnCount(); ++c) texts[static_cast<std::size_t>(c)] = RowText(table, c, row);
      // Test texts are generated from column 0, so they need at least one language.
      if (columns > 0) AppendTestTexts(tests, table, row, nativeCodePage, s.AnsiStrings != 0, type, texts);
      context = content.ContextMode() ? &table.Context(row) : nullptr;
      ProgressStep();
    });
    for (const TVxLocale& locale : content.Locales) {
      link.UpdateLocale(locale);
      ProgressStep();
    }
    link.UpdateInfo(description, owner, users);
    // Posted last, once languages, rows, locales and info have gone out; a throw before this point
    // leads to Cancel.
    link.Post();
    ProgressEnd();
  } catch (...) {
    ProgressEnd();
    // A failing Cancel is swallowed so that the caller sees the error that broke the save,
    // rethrown below.
    try {
      if (link.Connected()) link.Cancel();
    } catch (const EVxError&) {
    }
    throw;
  }
}

namespace {

// The address must be set before ServerLogin, which compares it with the cached login. Giving up
// at the prompt becomes EVxCancelled.
void Login(TVxGDSLink& link, const ProjectState& s, bool unicode) {
  link.SetAddress(s.DictionaryAddress);
  link.SetRemoteDictionaryName(s.DictionaryName);
  if (!ServerLogin(link, unicode, kRequiredLevel)) throw EVxCancelled();
}

}  // namespace

void RegisterServerStorage() {
  RegisterDictionaryStorage(
      dtServer, TDictionaryStorageKind{
                    [](TProjectFile& project, TDictionaryContent& content) {
                      TVxGDSLink link;
                      const ProjectState& s = project.State;
                      // The first guess at the mode comes from the project, since the server's
                      // character set is known only after the dictionary is open.
                      const bool unicode = ApplicationKindOf(s.ApplicationType).JavaFamily || s.AnsiStrings == 0;
                      Login(link, s, unicode);
                      link.OpenDictionary(false);
                      // A dictionary of UTF-16 texts loads in Unicode mode: in ANSI mode the
                      // server refuses every text the columns' code pages cannot hold.
                      if (link.CharacterSet() == 0 && !unicode) {
                        // The message type is chosen when connecting, so switching to Unicode
                        // takes a new connection. The login just cached for this address is tried
                        // first, so the user is normally not asked twice.
                        link.Disconnect();
                        Login(link, s, true);
                        link.OpenDictionary(false);
                      }
                      content.Table->SetUnicode(link.MessageType() == mtUnicode);
                      LoadFromServer(link, project, content);
                    },
                    [](TProjectFile& project, const TDictionaryContent& content) {
                      TVxGDSLink link;
                      // A save follows the table's own text type rather than the project's
                      // setting, as the cells are sent in the form they are held.
                      Login(link, project.State, content.Table->Unicode());
                      SaveToServer(link, project, content);
                      return TStorageLayout{};  // the server keeps no account of files
                    }});
}

}  // namespace pd
