/*
 * Builds a finished wizard model from an INI description by playing the wizard's pages in order.
 * Read tests the file, sets the storages on offer and runs ReadProject, ReadDictionary and, for
 * route New, ReadLanguages. These steps put values into the shared model_ and then call the
 * model's own Next checks. Questions from those checks go to TDescriptionAnswers, which answers
 * from the description and keeps the text of a refusal, and the reader turns that text into an
 * EVxError. The order matters: the source directory anchors relative file names, the application
 * kind limits the storages, and the storage type decides whether a native language is required.
 */
#include "wizard/ProjectDescription.h"

#include <algorithm>
#include <filesystem>

#include "editor/FilePaths.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "platform/Strings.h"
#include "scanning/ScanFile.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// The pages' questions as a description answers them: the existing dictionary by its key,
// the project file never replaced, every other question as the user who wrote the file
// meant it. The text of a refusal is kept for the error.
// "de, fr" and "de;fr" list alike.
std::string ReplaceCommas(std::string text) {
  std::replace(text.begin(), text.end(), ',', ';');
  return text;
}

// One object answers for all pages, so Refusal holds the latest refused text and the two Asked
// flags stay set once raised. The reader looks at them after a check to tell which question was
// behind the result.
class TDescriptionAnswers : public TUserInterface {
 public:
  std::string Existing;  // "replace", "use" or empty
  std::string Refusal;
  bool AskedExisting = false;
  bool AskedProject = false;

  // The order of the tests matters: the two questions known by their text come first, then errors
  // and messages without a Yes button, then Yes/No warnings. What is left is agreed to, such as
  // the database recommendation, which TStoragePage::BeforeNext asks as mtInformation.
  int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int) override {
    // This text must equal the one in TStoragePage::BeforeNext to the letter. That question is
    // also a warning with a No button, so after a mismatch it would be taken for the project file
    // question below and set AskedProject.
    if (text == TranslateText("Dictionary already exist.\r\nPress Yes if you want to replace it.\r\nPress No if you "
                              "want to use the old dictionary data.")) {
      AskedExisting = true;
      if (Existing == "replace") return mrYes;
      if (Existing == "use") return mrNo;
      // Cancel does not stop the page, since TStoragePage::BeforeNext treats every answer but Yes
      // as using the old data. ReadDictionary therefore tests AskedExisting together with an empty
      // Existing afterwards.
      Refusal = text;
      return mrCancel;
    }
    // No keeps the Unicode character set the description asked for; SetTextCharset falls back to
    // ANSI on Yes.
    if (text == TranslateText(kUnicodeTextQuestion)) return mrNo;
    if (type == mtError || !(buttons & mbYes)) {
      Refusal = text;
      return mrOk;
    }
    if (buttons & mbNo && type == mtWarning) {
      // The project file exists: a description never replaces it.
      AskedProject = true;
      Refusal = text;
      return mrNo;
    }
    return mrYes;
  }
  void ShowMessage(const std::string& text) override { Refusal = text; }
};

// Serves for one Read, which moves the model out at its end. The options are held by reference and
// must outlive the reader.
class TReader {
 public:
  TReader(const std::string& fileName, const TDescriptionOptions& options)
      : file_(fileName), options_(options), ini_(fileName) {}

  TDictionaryWizardModel Read();

 private:
  // Being noreturn, it lets Choice end without a return value and lets callers go on after a
  // failed test without an else.
  [[noreturn]] void Fail(const char* section, const std::string& key, const std::string& reason) const {
    throw EVxError(FormatText(UiText("%s, [%s] %s: %s"), {file_, section, key, reason}));
  }
  std::string Value(const char* section, const char* key, const std::string& def = {}) const {
    return Trim(ini_.ReadString(section, key, def));
  }
  // Tests for the key itself, so that a missing key can leave the model's preset alone instead of
  // overwriting it with an empty value.
  bool Has(const char* section, const char* key) const { return ini_.ValueExists(section, key); }
  // A file name of the description: relative to the source directory.
  std::string Path(const std::string& value) const {
    // Needs the SourceDirectory that ReadProject sets. An empty value stays empty, otherwise it
    // would become the directory itself. With "/work/app", the value "../dict/a.gfd" gives
    // "/work/dict/a.gfd"; the path is worked out as text, so the file need not exist.
    if (value.empty() || fs::path(value).is_absolute()) return value;
    return (fs::path(model_.SourceDirectory) / value).lexically_normal().string();
  }
  int Choice(const char* key, std::initializer_list<const char*> names, int current);
  void ReadProject();
  void ReadDictionary();
  void ReadLanguages();

  std::string file_;
  const TDescriptionOptions& options_;
  platform::IniFile ini_;
  TDictionaryWizardModel model_;
  TDescriptionAnswers answers_;
};

// A value matches by name without regard to case, or by its position: ByteOrder "little" and "1"
// both give 1. The order of the names is thus the stored numbering and must not change. A missing
// key returns current.
int TReader::Choice(const char* key, std::initializer_list<const char*> names, int current) {
  if (!Has("Dictionary", key)) return current;
  const std::string v = Value("Dictionary", key);
  int i = 0;
  for (const char* name : names) {
    if (SameTextAscii(v, name) || v == std::to_string(i)) return i;
    ++i;
  }
  std::string list;
  // An empty placeholder name leaves no trace here, so the TableType list reads "Paradox, dBASE".
  for (const char* name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  Fail("Dictionary", key, FormatText(UiText("\"%s\" is none of %s"), {v, list}));
}

void TReader::ReadProject() {
  // A relative directory counts from the description's own place, not from the process's working
  // directory. An absolute SourceDirectory replaces the base when the two paths are joined.
  const std::string base = ExtractFileDir(fs::absolute(file_).string());
  std::string dir = Value("Project", "SourceDirectory", ".");
  dir = (fs::path(base) / dir).lexically_normal().string();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) Fail("Project", "SourceDirectory", FormatText(UiText("%s is no directory"), {dir}));
  // Comes before the type is read, because "detect" relies on the kind found here. A type named in
  // the description then overrides it through SetKind.
  model_.SetDirectory(dir);
  const std::string type = Value("Project", "ApplicationType", "detect");
  if (SameTextAscii(type, "detect")) {
    if (model_.Kind < 0) Fail("Project", "ApplicationType", TranslateText("No application was found in the directory"));
  } else {
    int kind = -1;
    for (const TApplicationKind& k : ApplicationKinds)
      if (SameTextAscii(type, k.Code) || type == std::to_string(k.Number)) kind = k.Number;
    if (kind < 0) Fail("Project", "ApplicationType", FormatText(UiText("Unknown application type %s"), {type}));
    model_.SetKind(kind);
  }
  // The description's name and application file are assigned after this step, so nothing the step
  // sets can replace them.
  model_.BeforeNext("Source", answers_);
  if (Has("Project", "Name")) model_.ProjectName = Value("Project", "Name");
  // Without an ApplicationFile key the file follows a given Name, so "Demo" yields "Demo.exe".
  // With neither key the model's value stays.
  if (model_.ShowsApplicationFile()) {
    if (Has("Project", "ApplicationFile")) model_.ApplicationFile = Value("Project", "ApplicationFile");
    else if (Has("Project", "Name")) model_.ApplicationFile = model_.ProjectName + ".exe";
  }
  model_.Description = Value("Project", "Description");
  model_.Author = Value("Project", "Author");
  model_.Company = Value("Project", "Company");
  // Tested ahead of Complete so that the error names the right key; what Complete still finds
  // wanting is reported under ApplicationFile.
  if (model_.ProjectName.empty()) Fail("Project", "Name", TranslateText("A value is needed"));
  if (!model_.Complete("Information")) Fail("Project", "ApplicationFile", TranslateText("A value is needed"));
  if (!model_.BeforeNext("Information", answers_)) {
    // An existing project file is not the fault of one key, so its text is thrown as it stands,
    // without section and key.
    if (answers_.AskedProject) throw EVxError(answers_.Refusal);
    Fail("Project", "Name", answers_.Refusal);
  }
}

// Steps go from the choice that limits the others to the ones that depend on it: type, its fields,
// version, format, file type and layout, character set. The lists for the existence test are
// filled last, just before the page's Next check.
void TReader::ReadDictionary() {
  TStoragePage& page = model_.Storage;
  if (Has("Dictionary", "Type")) {
    TDictionaryType type;
    const std::string v = Value("Dictionary", "Type");
    if (!ParseDictionaryType(v, type)) Fail("Dictionary", "Type", FormatText(UiText("Unknown dictionary type %s"), {v}));
    if (!page.Choose(type)) Fail("Dictionary", "Type", page.DisabledReason(type));
  }
  TStorageSettings& s = page.Settings;
  TStorageFormat& f = s.Format;
  // A missing key leaves the field's preset. With path set, the value is resolved against the
  // source directory.
  const auto text = [&](const char* key, std::string& field, bool path = false) {
    if (Has("Dictionary", key)) field = path ? Path(Value("Dictionary", key)) : Value("Dictionary", key);
  };
  // The sub-page's fields under the names of its labels.
  switch (s.Type) {
    case dtBinaryFile: text("FileName", s.GfdFile, true); break;
    case dtTextFiles:
      text("LanguageFile", s.TextLanguageFile, true);
      text("TranslationFile", s.TextTranslationFile, true);
      text("LocaleFile", s.TextLocaleFile, true);
      break;
    case dtServer:
      text("Address", s.ServerAddress);
      text("Name", s.ServerName);
      break;
    case dtDesktopTables:
      text("Directory", s.DBDirectory, true);
      text("LanguageTable", s.DBLanguageTable);
      text("TranslationTable", s.DBTranslationTable);
      text("LocaleTable", s.DBLocaleTable);
      // The empty first name makes Paradox 1 and dBASE 2, the numbers ApplyStorage writes. An
      // empty value or "0" picks the placeholder and is refused on the next line.
      s.DBTableType = Choice("TableType", {"", "Paradox", "dBASE"}, s.DBTableType);
      if (s.DBTableType == 0) Fail("Dictionary", "TableType", FormatText(UiText("\"%s\" is none of %s"), {"0", "Paradox, dBASE"}));
      text("FieldWidth", s.DBFieldWidth);
      text("Password", s.DBPassword);
      break;
    case dtBdeTables:
      text("Alias", s.BDEAlias);
      text("LanguageTable", s.BDELanguageTable);
      text("TranslationTable", s.BDETranslationTable);
      text("LocaleTable", s.BDELocaleTable);
      text("GrantedUser", s.BDEGrantedUser);
      text("FieldWidth", s.BDEFieldWidth);
      break;
    case dtOdbcTables:
      text("DataSource", s.ODBCDataSource);
      text("LanguageTable", s.ODBCLanguageTable);
      text("TranslationTable", s.ODBCTranslationTable);
      text("LocaleTable", s.ODBCLocaleTable);
      text("GrantedUser", s.ODBCGrantedUser);
      text("FieldWidth", s.ODBCFieldWidth);
      break;
    case dtBundleFiles: break;
  }
  for (const std::string* width : {&s.DBFieldWidth, &s.BDEFieldWidth, &s.ODBCFieldWidth}) {
    const bool number = !width->empty() && std::all_of(width->begin(), width->end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!number) Fail("Dictionary", "FieldWidth", TranslateText("You must type a numeric value."));
    // The length is tested first: at most six digits, 999999, always fit std::stoi.
    if (width->size() > 6 || std::stoi(*width) <= 0)
      Fail("Dictionary", "FieldWidth", TranslateText("Maximum field width must be a positive integer."));
  }
  const TApplicationKind& kind = page.Kind();
  if (Has("Dictionary", "Version")) {
    const std::string v = Value("Dictionary", "Version");
    const std::vector<int> versions = page.Versions();
    // Versions are compared as text, so "03" is refused, and the conversion below meets just
    // numbers from the list.
    if (std::none_of(versions.begin(), versions.end(), [&](int n) { return std::to_string(n) == v; }))
      Fail("Dictionary", "Version", FormatText(UiText("Version %s is not offered for %s"), {v, TranslateText(kind.Name)}));
    page.SetVersion(std::stoi(v));
  }
  const int format = Choice("Format", {"flat", "context"}, f.Format);
  // Must follow SetVersion: a binary file of version 2 has no context format, one of version 3 may
  // have it.
  if (format == 1 && !page.ContextAvailable())
    Fail("Dictionary", "Format", TranslateText("Context sensitive strings are not offered for this dictionary"));
  f.Format = format;
  // Where the kind leaves no choice, a description may still state the value in force; a different
  // one is refused. If the type is fixed at "combined", "combined" passes and "distributed" fails.
  const auto fixed = [&](const char* key, int value, int current, bool choice) {
    if (!choice && value != current) Fail("Dictionary", key, FormatText(UiText("%s permits only one value"), {TranslateText(kind.Name)}));
    return value;
  };
  // Goes through SetFileType instead of a plain assignment because untouched text file names
  // change with the file type. The fields must be read before this, so that names given by the
  // description are recognised as changed and kept.
  page.SetFileType(fixed("FileType", Choice("FileType", {"combined", "distributed"}, f.FileType), f.FileType,
                         page.FileTypeChoice()));
  f.FileLayout = fixed("FileLayout", Choice("FileLayout", {"combined", "separate"}, f.FileLayout), f.FileLayout,
                       page.FileLayoutChoice());
  f.ByteOrder = Choice("ByteOrder", {"big", "little"}, f.ByteOrder);
  if (s.Type == dtTextFiles) {
    const int charset = Choice("CharacterSet", {"ansi", "unicodele", "unicodebe"}, s.TextCharset);
    if (!page.TextCharsetEnabled(charset))
      Fail("Dictionary", "CharacterSet", FormatText(UiText("%s permits only one value"), {TranslateText(kind.Name)}));
    page.SetTextCharset(charset, answers_);
  } else {
    // 0 Unicode, 1 code page, as the list shows them.
    const int unicode = Choice("CharacterSet", {"unicode", "codepage"}, f.AnsiStrings);
    f.AnsiStrings = fixed("CharacterSet", unicode, f.AnsiStrings, page.CharsetChoice());
  }
  // The lists the existence test compares with.
  if (s.Type == dtServer) {
    if (s.ServerAddress.empty()) Fail("Dictionary", "Address", TranslateText("A value is needed"));
    // Complete demands ServerConnected for a server, so without a callback, or when it reports
    // failure, a server dictionary is refused.
    page.ServerConnected = options_.ServerDictionaries && options_.ServerDictionaries(s.ServerAddress, page.ServerNames);
    if (!page.ServerConnected)
      Fail("Dictionary", "Address", FormatText(UiText("Could not list the dictionaries of the server %s"), {s.ServerAddress}));
  }
  if (!page.Complete()) Fail("Dictionary", "Type", TranslateText("The storage's fields are not complete"));
  if (s.Type == dtBdeTables && options_.AliasTables) options_.AliasTables(s.BDEAlias, page.AliasTables);
  if (s.Type == dtOdbcTables && options_.DataSourceTables) options_.DataSourceTables(s.ODBCDataSource, page.DataSourceTables);
  // Set before BeforeNext, which asks the question this answers. Lower case lets "Replace" match.
  answers_.Existing = AsciiLowerCopy(Value("Dictionary", "Existing"));
  if (!answers_.Existing.empty() && answers_.Existing != "replace" && answers_.Existing != "use")
    Fail("Dictionary", "Existing", FormatText(UiText("\"%s\" is none of %s"), {answers_.Existing, "replace, use"}));
  const bool next = model_.BeforeNext("Dictionary", answers_);
  // Looked at before next, because an unanswered question still lets the page pass.
  if (answers_.AskedExisting && answers_.Existing.empty())
    Fail("Dictionary", "Existing", TranslateText("The dictionary exists already: say replace or use"));
  if (!next) Fail("Dictionary", "Type", answers_.Refusal);
}

// Collects the tags of all keys in file order; a key serves to name the place of an error. A
// leading "native" keeps the entry FillLanguages selected at the top, otherwise that entry is
// removed before the tags are added.
void TReader::ReadLanguages() {
  std::vector<std::pair<std::string, std::string>> tags;  // key, tag
  for (const auto& [key, value] : ini_.ReadSectionValues("Languages"))
    for (const std::string& part : SplitList(ReplaceCommas(value)))
      if (const std::string tag = Trim(part); !tag.empty()) tags.emplace_back(key, tag);
  model_.FillLanguages(options_.SystemLocales);
  TLanguageLists& lists = model_.Languages;
  const bool nativeGiven = !tags.empty() && SameTextAscii(tags.front().second, "native");
  if (!nativeGiven) {
    const TDictionaryType type = model_.Storage.Settings.Type;
    if (type == dtBinaryFile || type == dtServer)
      Fail("Languages", tags.empty() ? std::string("Native") : tags.front().first,
           TranslateText("The dictionary type you have selected requires to have a native language."));
    RemoveSelected(lists, 0);
  }
  // A leading "native" is already selected, so the loop starts behind it; a later one is refused.
  for (std::size_t i = nativeGiven ? 1 : 0; i < tags.size(); ++i) {
    const auto& [key, tag] = tags[i];
    if (SameTextAscii(tag, "native")) Fail("Languages", key, TranslateText("The native language comes first"));
    const platform::LCID id = platform::Locale::FromName(tag);
    const int primary = platform::PrimaryLangId(id);
    // A tag with a region, such as "de-AT", is sought in the sublanguages and must match both
    // parts. Plain "de" is sought in the main languages by its primary part. AddSelected gets the
    // same flag, as found indexes the list chosen here.
    const bool sub = tag.find_first_of("-_") != std::string::npos;
    const int subId = platform::SubLangId(id);
    const TLanguageEntries& from = sub ? lists.SubLanguages : lists.Languages;
    int found = -1;
    for (std::size_t e = 0; e < from.size() && primary > 0; ++e) {
      const TVxLanguage& l = *from[e].Language;
      if (l.PrimaryLanguage == primary && (!sub || l.SubLanguage == subId)) {
        found = static_cast<int>(e);
        break;
      }
    }
    if (found < 0) Fail("Languages", key, FormatText(UiText("%s is not offered as a language column"), {tag}));
    AddSelected(lists, sub, found, -1);
  }
  if (!model_.Complete("Languages")) Fail("Languages", "Native", TranslateText("A dictionary must contain at least two languages."));
  if (!model_.BeforeNext("Languages", answers_)) Fail("Languages", tags.front().first, answers_.Refusal);
}

TDictionaryWizardModel TReader::Read() {
  if (!platform::FileExists(file_)) throw EVxError(FormatText(UiText("Cannot open file %s"), {file_}));
  // Set before ReadProject, because setting up the storage page for a kind picks its type from
  // what is available.
  if (!options_.CheckAvailability) model_.Storage.Availability = TStorageAvailability::All();
  else model_.Storage.Availability = TStorageAvailability::OfBuild();
  ReadProject();
  ReadDictionary();
  // A bundle project and one that uses an existing dictionary take its languages.
  if (model_.Route == kRouteNew) ReadLanguages();
  return std::move(model_);
}

}  // namespace

TDictionaryWizardModel ReadProjectDescription(const std::string& fileName, const TDescriptionOptions& options) {
  return TReader(fileName, options).Read();
}

}  // namespace pd
