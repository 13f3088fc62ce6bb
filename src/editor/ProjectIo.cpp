/*
 * Moves a project between disk and the two objects callers hold: TProjectFile with its State, and
 * TDictionaryContent with the rows, languages and locales. On opening, the project file is read
 * first, because its State selects the storage, context mode and map file that LoadDictionary then
 * uses. Saving runs the other way: rows first, then the project file and the map, which needs the
 * layout the row storage returned. SaveDictionary and FallbackToBinary call each other, with
 * State.DictionaryType changed in between to choose another storage.
 */
#include "editor/ProjectIo.h"

#include <algorithm>
#include <set>

#include "editor/ApplicationKinds.h"
#include "editor/DictionaryStorage.h"
#include "editor/FilePaths.h"
#include "editor/GfdProjectStorage.h"
#include "editor/TextProjectStorage.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/CredentialStore.h"

namespace pd {
namespace {

// Callers may leave ShowMessage unset; calling an empty std::function would throw, so the message
// is dropped instead.
void Say(const TSaveHooks& hooks, const char* text, int duration) {
  if (hooks.ShowMessage) hooks.ShowMessage(text, duration);
}

bool IsDatabaseOrServer(TDictionaryType type) {
  return type == dtDesktopTables || type == dtBdeTables || type == dtServer || type == dtOdbcTables;
}

// Runs only after the rows are stored, since layout is what that save returned. An empty password
// skips the store, so an entry saved earlier is left as it is.
void WriteProject(TProjectFile& project, const TDictionaryContent& content, const TStorageLayout& layout) {
  // The password goes to the user's credential store, never into the file; without a
  // store it is asked again next time.
  if (!project.State.BDEPassword.empty())
    platform::StorePassword(project.State.ProjectFileName, project.State.BDEPassword);
  WriteProjectFile(project);
  // The same condition guards ReadMapFile in LoadDictionary. Change both together, or a map would
  // be written that is not read back, or the reverse.
  if (project.State.Mode != pmGlossary && project.State.ApplicationType != 9)
    WriteMapFile(project.State.ProjectFileName, *content.Table, &layout);
}

}  // namespace

int ProjectContextMode(const ProjectState& state) {
  if (state.DictionaryFormat != 0) return 3;
  return state.FileType == 1 ? 1 : 0;
}

// Works on pairs of primary language and sub-language. With a locale (9, 1) present and a language
// 9 whose SubLanguages are "1" and "2", only (9, 2) is added and the result is 1.
int AddLanguageLocales(TDictionaryContent& content) {
  std::set<std::pair<int, int>> have;
  for (const TVxLocale& l : content.Locales) have.insert({l.PrimaryLanguage, l.SubLanguage});
  int added = 0;
  for (const TVxLanguage& language : content.Languages) {
    if (language.PrimaryLanguage == 0) continue;
    std::vector<int> subs;
    for (const std::string& s : language.SubLanguages) subs.push_back(std::atoi(s.c_str()));
    // A language without a list counts through its single SubLanguage, so subs holds at least one
    // entry from here on.
    if (subs.empty()) subs.push_back(language.SubLanguage);
    for (int sub : subs) {
      // The insert both tests and records the pair, so two languages sharing a pair add one locale
      // between them.
      if (!have.insert({language.PrimaryLanguage, sub}).second) continue;
      TVxLocale locale;
      locale.PrimaryLanguage = language.PrimaryLanguage;
      locale.SubLanguage = sub;
      // Sub-language 0 is looked up in the system as 1, but the locale is still stored under 0.
      if (!locale.FillFromSystem(platform::MakeLangId(language.PrimaryLanguage, sub == 0 ? 1 : sub))) {
        locale.PrimaryLanguage = language.PrimaryLanguage;
        locale.SubLanguage = sub;
        locale.FillDefaults();
      }
      // Set again after either fill, so that the stored locale carries the number recorded in the
      // set and the next load finds it there.
      locale.SubLanguage = sub;
      content.Locales.push_back(std::move(locale));
      ++added;
    }
  }
  return added;
}

// Goes through the list in order and changes entries in place, so later languages see the numbers
// given to earlier ones. Three languages of one group with sub-languages 1, 1 and 2 end as 1, 3
// and 2: the second collides and finds 1 and 2 taken, the third keeps its own.
void FixLanguageIdentities(std::vector<TVxLanguage>& languages) {
  auto sameGroup = [](const TVxLanguage& a, const TVxLanguage& b) {
    return a.PrimaryLanguage == b.PrimaryLanguage && a.CodePage == b.CodePage;
  };
  for (std::size_t i = 0; i < languages.size(); ++i) {
    TVxLanguage& language = languages[i];
    if (!language.SubLanguages.empty() || language.PrimaryLanguage == 0) continue;
    bool duplicate = false;
    for (std::size_t j = 0; j < i; ++j)
      if (sameGroup(languages[j], language)) duplicate = true;
    // The first language of a group is left untouched; only those after it are given an explicit
    // sub-language entry.
    if (!duplicate) continue;
    bool collides = false;
    for (std::size_t j = 0; j < languages.size(); ++j)
      if (j != i && sameGroup(languages[j], language) && languages[j].SubLanguage == language.SubLanguage)
        collides = true;
    if (collides) {
      // Takes the lowest number from 1 that no other language of the group uses, as its own or in
      // its list. The list is finite, so the loop ends.
      for (int sub = 1;; ++sub) {
        bool used = false;
        for (std::size_t j = 0; j < languages.size(); ++j)
          if (j != i && sameGroup(languages[j], language) &&
              (languages[j].SubLanguage == sub || languages[j].HasSubLanguage(sub)))
            used = true;
        if (!used) {
          language.SubLanguage = sub;
          break;
        }
      }
    }
    language.AddSubLanguage(language.SubLanguage);
  }
}

TOpenReport LoadDictionary(TProjectFile& project, TDictionaryContent& content) {
  ProjectState& s = project.State;
  // Starts from empty content, so nothing of a project loaded before survives. The character set
  // and context mode are set before the storage fills the table.
  content = TDictionaryContent();
  if (s.AnsiStrings == 0) content.Table->SetUnicode(true);
  content.SetContextMode(ProjectContextMode(s));
  DictionaryStorage(s.DictionaryType).Load(project, content);
  if (content.Converted) s.Modified = true;
  TOpenReport report;
  if (s.Mode != pmGlossary && s.ApplicationType != 9) {
    // Needs the loaded rows, as the map's entries are matched to them. Without a map, report.Map
    // keeps its default values.
    report.Map = ReadMapFile(s.ProjectFileName, *content.Table, content.ContextMode(), &content.Layout);
    // The next save writes a map that belongs to the files again.
    if (report.Map.Mismatch) s.Modified = true;
  }
  if (ApplicationKindOf(s.ApplicationType).LocaleFiles) report.LocalesAdded = AddLanguageLocales(content);
  FixLanguageIdentities(content.Languages);
  return report;
}

TOpenReport OpenProject(const std::string& fileName, TProjectFile& project, TDictionaryContent& content,
                        const std::vector<std::string>& includeSetNames) {
  project = TProjectFile();
  ReadProjectFile(fileName, project, includeSetNames);
  ProjectState& s = project.State;
  // The lookup key is the project file name, so this must follow ReadProjectFile, and it must
  // precede LoadDictionary, which may need the password. No stored entry leaves it empty.
  if (s.DictionaryType == dtDesktopTables && s.BDEPassword.empty())
    s.BDEPassword = platform::LookupPassword(s.ProjectFileName).value_or(std::string());
  // Remembers a mark set while reading the project file, such as for one taken over from an older
  // form, so that it holds whatever the load does to the flag.
  const bool modified = project.State.Modified;
  TOpenReport report = LoadDictionary(project, content);
  project.State.Modified = project.State.Modified || modified;
  return report;
}

void AskUpgradeQuestions(const TProjectFile& project, int contextMode, const TOpenReport& report,
                         TUserInterface& ui, const std::function<void(bool)>& update) {
  const int type = project.State.ApplicationType;
  if (project.Version == 40 && contextMode == 3 && type <= 2) {
    int answer = ui.MessageDlg(
        TranslateText(UiText("The context data of the project is in old version.\r\nA rescanning and duplicate "
                             "translation should be done.\r\nDo you want to rescan and duplicate translate the "
                             "project?")),
        mtInformation, mbYes | mbNo | mbHelp, 10014);
    // Help and No both count as declining. The return skips the map messages below, whichever
    // answer was given.
    if (answer == mrYes && update) update(true);
    return;
  }
  if (report.Map.Mismatch) {
    // Matched by key, never by position: the dictionary was saved after the map.
    const std::string map = MapFileName(project.State.ProjectFileName);
    ui.MessageDlg(report.Map.SetAside == 0
                      ? FormatText(UiText("The map file %s was written for another state of the dictionary. Its %d "
                                          "rows were matched by their native text and context."),
                                   {map, report.Map.Matched})
                      : FormatText(UiText("The map file %s was written for another state of the dictionary. %d of its "
                                          "rows were matched by their native text and context; %d rows could not be "
                                          "matched and were set aside in %s."),
                                   {map, report.Map.Matched, report.Map.SetAside,
                                    UnmatchedMapFileName(project.State.ProjectFileName)}),
                  mtWarning, mbOK, 0);
  }
  // Independent of the mismatch warning, so both can appear for one map. Here update gets false: a
  // rescan without duplicate translation.
  if (report.Map.Old) {
    int answer = ui.MessageDlg(TranslateText(UiText("The map file of the project is in old version. A rescanning "
                                                    "should be done.\r\nDo you want to rescan the project?")),
                               mtInformation, mbYes | mbNo, 0);
    if (answer == mrYes && update) update(false);
  }
}

void FallbackToBinary(TProjectFile& project, TDictionaryContent& content, const TSaveHooks& hooks,
                      const std::string& reason) {
  if (hooks.Ui)
    hooks.Ui->MessageDlg(FormatText(UiText("Could not save the dictionary:\r\n%s\r\n\r\nSaving the dictionary to a "
                                           "binary file."),
                                    {reason}),
                         mtError, mbOK, 0);
  ProjectState& s = project.State;
  // A GFD file holds at most 65,535 rows; text files hold any number.
  if (content.Table->RowCount() > kGfdMaxRows) {
    if (hooks.Ui)
      hooks.Ui->MessageDlg(FormatText(UiText("The dictionary has %d rows, more than a binary file holds. Saving "
                                             "it to text files beside the project."),
                                      {content.Table->RowCount()}),
                           mtInformation, mbOK, 0);
    UseTextFilesBesideProject(s);
    s.FileType = 0;
    s.FileLayout = 0;
    // Starts the whole save again with the changed State, including the read-only check and the
    // project and map files.
    SaveDictionary(project, content, hooks);
    return;
  }
  const TApplicationKind& kind = ApplicationKindOf(s.ApplicationType);
  // The new type is not one IsDatabaseOrServer accepts, so a second failure is thrown to the
  // caller instead of coming back here.
  s.DictionaryType = dtBinaryFile;
  s.DictionaryName = RemoveFileExt(s.ProjectFileName) + ".gfd";
  s.ByteOrder = kind.DefaultByteOrder;
  s.AnsiStrings = kind.DefaultCharset;
  s.GfdVersion = kind.DefaultGfdVersion;
  SaveDictionary(project, content, hooks);
}

void SaveDictionary(TProjectFile& project, TDictionaryContent& content, const TSaveHooks& hooks) {
  ProjectState& s = project.State;
  Say(hooks, UiText("Saving the dictionary. Please wait..."), 0);
  // Native strings outside ASCII in a table store that keeps them in the system code page.
  if ((s.DictionaryType == dtDesktopTables || s.DictionaryType == dtBdeTables || s.DictionaryType == dtOdbcTables) &&
      hooks.Ui && !content.Languages.empty() && content.Languages[0].PrimaryLanguage == 0) {
    // Looks at column 0, the native one, and stops at the first row with a character outside
    // ASCII. The cell is read as wide or ANSI according to how the table holds its text.
    const TTranslationTable& table = *content.Table;
    bool nonAscii = false;
    for (int row = 0; row < table.RowCount() && !nonAscii; ++row)
      nonAscii = table.Unicode() ? !platform::CodePage::IsAscii(table.WideCell(0, row))
                                 : !platform::CodePage::IsAscii(table.AnsiCell(0, row));
    if (nonAscii &&
        hooks.Ui->MessageDlg(TranslateText(UiText("The native column of the dictionary contains none-ASCII "
                                                  "characters.\r\nThis may cause problems when the application is "
                                                  "not run on a Western Windows.\r\nDo you want to convert the "
                                                  "dictionary to a binary format?")),
                             mtConfirmation, mbYes | mbNo, 10002) == mrYes) {
      // Changed before the storage is chosen below, so this save already goes to the ".gfd" file.
      // Any answer but Yes keeps the table storage.
      s.DictionaryType = dtBinaryFile;
      s.DictionaryName = RemoveFileExt(s.ProjectFileName) + ".gfd";
    }
  }
  // The project and map files are refused before the dictionary is written, so that a
  // read-only one leaves the three as a matching set.
  for (const std::string& name : {s.ProjectFileName, MapFileName(s.ProjectFileName)})
    if (!platform::MayReplace(platform::ResolveLinks(name)))
      throw platform::EFileReadOnly(FormatText(UiText("The file %s is read-only. Nothing was saved."), {name}));
  TStorageLayout layout;
  try {
    layout = DictionaryStorage(s.DictionaryType).Save(project, content);
  } catch (const EVxCancelled&) {
    // A cancel passes through unchanged: it must not start the fallback, and the project and map
    // files stay unwritten.
    throw;
  } catch (const EVxError& e) {
    // Only database and server types fall back. For the file types the error goes to the caller.
    if (!IsDatabaseOrServer(s.DictionaryType)) throw;
    FallbackToBinary(project, content, hooks, e.what());
    // The nested save has already written the project and map files; going on would write them
    // again with an empty layout.
    return;
  }
  WriteProject(project, content, layout);
  Say(hooks, UiText("Dictionary saved"), 3000);
}

void SaveDictionaryFile(TProjectFile& project, const TDictionaryContent& content, const TSaveHooks& hooks) {
  Say(hooks, UiText("Saving the dictionary. Please wait..."), 0);
  // Works on a fresh project holding a copy of the state, so the zeroed FileType and FileLayout do
  // not reach the caller's project. Neither a project file nor a map file is written here.
  TProjectFile file;
  file.State = project.State;
  file.State.FileType = 0;
  file.State.FileLayout = 0;
  SaveGfdDictionary(file, content);
  Say(hooks, UiText("Dictionary saved"), 3000);
}

}  // namespace pd
