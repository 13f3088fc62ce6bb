/*
 * Serves languages, locales and translations from a text dictionary in any of three storages. With
 * files or resources, ReadFiles fetches the raw bytes and the text parsers take them apart; with
 * embedded storage, Property finds the bytes in the stored form and the binary dictionary's
 * readers decode them. Loading text translations needs the languages too, since their number
 * decides how a line is laid out and their code pages how its 8-bit strings are read. Only the
 * form data is kept between calls, so each query works through its source again. DefineProperties
 * goes the other way and turns the files into form properties.
 */
#include "storage/TextDictionary.h"

#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Resources.h"
#include "storage/BinaryDictionary.h"
#include "storage/GFDFile.h"
#include "storage/LocaleLine.h"
#include "storage/TextLanguageFile.h"
#include "storage/TextTranslationFile.h"
#include "storage/ValueStream.h"

namespace pd {
namespace {

namespace CP = platform::CodePage;

// CP_ACP stands for the system's ANSI page on either side, so it is resolved before the pages are
// compared. Equal pages return the bytes unchanged, without a round trip through UTF-16. A source
// page the system lacks is read as the system ANSI page.
std::string ToTarget(std::string_view text, int codePage, int target) {
  if (text.empty()) return {};
  const int from = codePage == platform::CP_ACP ? CP::SystemAnsiCodePage() : codePage;
  const int to = target == platform::CP_ACP ? CP::SystemAnsiCodePage() : target;
  if (from == to) return std::string(text);
  if (to == platform::CP_UTF8) return CP::ToUtf8(text, CP::IsAvailable(from) ? from : CP::SystemAnsiCodePage());
  return CP::FromWide(CP::ToWide(text, CP::IsAvailable(from) ? from : CP::SystemAnsiCodePage()), to);
}

std::string WideToTarget(std::u16string_view text, int target) {
  if (target == platform::CP_UTF8) return CP::WideToUtf8(text);
  return CP::FromWide(text, target == platform::CP_ACP ? CP::SystemAnsiCodePage() : target);
}

// Throws when the resource is missing, so it serves the two required ones; ReadFiles looks up the
// optional locale resource directly.
std::string Resource(std::string_view name) {
  std::optional<std::string> bytes = platform::FindProgramResource(TVxTextDictionary::kResourceType, name);
  if (!bytes) throw EInOutError("Could not open the resource " + std::string(name));
  return *bytes;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

TVxTextDictionary::TVxTextDictionary(std::string name) : TVxCustomFileDictionary(std::move(name)) {}

// Reads all sources on every call, so a missing translation file also fails a request for the
// languages alone. The callers deal with vxsEmbedded before they get here, and whatever is not
// vxsResource is read as files.
TVxTextDictionary::TFiles TVxTextDictionary::ReadFiles() {
  TFiles files;
  if (Storage() == vxsResource) {
    files.Languages = Resource("GfLanguage");
    files.Translations = Resource("GfTranslation");
    if (auto locales = platform::FindProgramResource(kResourceType, "GfLocale")) files.Locales = *locales;
    return files;
  }
  if (languageFileName_.empty()) throw EVxMulti("No language file given");
  const std::string languages = ResolveFileName(languageFileName_);
  if (!platform::FileExists(languages)) throw EVxMulti("Language file " + Quoted(languages) + " not found");
  files.Languages = platform::ReadFileBytes(languages);
  // The locale file may be left unnamed, and Locales() then returns an empty list, but a name that
  // is set must lead to an existing file.
  if (!localeFileName_.empty()) {
    const std::string locales = ResolveFileName(localeFileName_);
    if (!platform::FileExists(locales)) throw EVxMulti("Locale file " + Quoted(locales) + " not found");
    files.Locales = platform::ReadFileBytes(locales);
  }
  if (FileName().empty()) throw EVxMulti("No translation file given");
  const std::string translations = ResolveFileName(FileName());
  if (!platform::FileExists(translations)) throw EVxMulti("Translation file " + Quoted(translations) + " not found");
  files.Translations = platform::ReadFileBytes(translations);
  return files;
}

// The form comes from SetFormData or else from the resource named after the owner class, and then
// stays in form_ for later calls. The search uses the virtual ClassName, so TVxFileDictionary
// looks under its own class name, and the dictionary name stands in for an unset component name.
std::string TVxTextDictionary::Property(std::string_view property) {
  if (!form_) {
    if (ownerClassName_.empty()) throw EVxMulti("Could not find the property");
    form_ = platform::FindProgramResource(kFormResourceType, ownerClassName_);
    if (!form_) throw EVxMulti("Could not find the property");
  }
  try {
    return FindFormProperty(*form_, ClassName(), componentName_.empty() ? DictionaryName() : componentName_, property);
  } catch (const EVxError& e) {
    throw EVxMulti(e.what());
  }
}

std::vector<TVxLanguage> TVxTextDictionary::Languages() {
  if (Storage() == vxsEmbedded) return TVxBinaryDictionary::ReadLanguagesProperty(Property("Languages"));
  return ParseLanguageFile(ReadFiles().Languages, languageFileName_).Languages;
}

std::vector<TVxLocale> TVxTextDictionary::Locales() {
  if (Storage() == vxsEmbedded) return TVxBinaryDictionary::ReadLocalesProperty(Property("Locales"));
  const TFiles files = ReadFiles();
  if (files.Locales.empty()) return {};
  return ParseLocaleFile(files.Locales, localeFileName_);
}

int TVxTextDictionary::GetLanguageCount() { return static_cast<int>(Languages().size()); }

// Parses the whole list to return one entry. With three languages the valid indexes are 0 to 2,
// and both -1 and 3 raise ERangeError.
void TVxTextDictionary::GetLanguage(int index, TVxLanguage& language) {
  const auto all = Languages();
  if (index < 0 || index >= static_cast<int>(all.size())) throw ERangeError("Out of language range");
  language = all[static_cast<std::size_t>(index)];
}

int TVxTextDictionary::GetLocaleCount() { return static_cast<int>(Locales().size()); }

void TVxTextDictionary::GetLocale(int index, TVxLocale& locale) {
  const auto all = Locales();
  if (index < 0 || index >= static_cast<int>(all.size())) throw ERangeError("Out of locale range");
  locale = all[static_cast<std::size_t>(index)];
}

// Text lines are counted without being parsed. Blank lines count as well, in step with
// LoadTranslations, which makes a row of each line.
int TVxTextDictionary::GetTranslationCount() {
  if (Storage() == vxsEmbedded) return TVxBinaryDictionary::CountRows(Property("Translations"));
  return static_cast<int>(SplitTextFile(ReadFiles().Translations, FileName()).Count());
}

// The index of the selected language is also its column: 0 is the native string itself, 2 the
// third string of a line once the contexts are taken out.
void TVxTextDictionary::LoadTranslations(std::vector<TVxTranslation>& rows) {
  const int language = SelectedLanguageIndex();
  const int target = TargetCodePage();
  rows.clear();
  if (Storage() == vxsEmbedded) {
    int mode = 0;
    TVxBinaryDictionary::ReadTranslationsProperty(Property("Translations"), Languages(), language, target, rows, mode);
    SetContextMode(mode);
    return;
  }
  const TFiles files = ReadFiles();
  const std::vector<TVxLanguage> languages = ParseLanguageFile(files.Languages, languageFileName_).Languages;
  const TTextFileLines lines = SplitTextFile(files.Translations, FileName());
  const std::size_t count = lines.Count();
  // An empty file leaves no rows and the context mode as it was. The return also keeps the code
  // below from looking at a first line that does not exist.
  if (count == 0) return;
  // The first line alone fixes the layout of the whole file. With three languages, 2 tabs give
  // mode 0, 3 tabs mode 2 and 4 tabs mode 3; later lines are split that way whatever their own tab
  // count.
  const int mode = lines.Unicode ? TextContextMode(CountTabs(lines.Wide[0]), languages.size())
                                 : TextContextMode(CountTabs(lines.Ansi[0]), languages.size());
  SetContextMode(mode);
  const int nativeCodePage = languages.empty() ? 0 : languages[0].CodePage;
  const int codePage = language > 0 && language < static_cast<int>(languages.size())
                           ? languages[static_cast<std::size_t>(language)].CodePage
                           : 0;
  rows.resize(count);
  // A line with too few strings yields its native string: for language 2, a line of two strings
  // gives Strings[0]. That element exists even for a blank line, because ParseTranslationLine
  // stores the native string first.
  const auto pick = [language](auto& line) {
    const std::size_t k = static_cast<std::size_t>(language);
    return language > 0 && k < line.Strings.size() ? line.Strings[k] : line.Strings[0];
  };
  if (lines.Unicode) {
    TTranslationLine<WideString> line;
    for (std::size_t i = 0; i < count; ++i) {
      // The line object is reused for all rows. ParseTranslationLine clears it first, so a short
      // line cannot inherit strings from the one before.
      ParseTranslationLine(lines.Wide[i], mode, convert_, line);
      TVxTranslation& t = rows[i];
      t.Native = WideToTarget(line.Strings[0], target);
      t.Context1 = WideToTarget(line.Context1, target);
      t.Context2 = WideToTarget(line.Context2, target);
      t.Translation = language == 0 ? t.Native : WideToTarget(pick(line), target);
    }
    return;
  }
  TTranslationLine<AnsiString> line;
  for (std::size_t i = 0; i < count; ++i) {
    ParseTranslationLine(lines.Ansi[i], mode, convert_, line);
    TVxTranslation& t = rows[i];
    // An 8-bit line mixes code pages: the native string uses that of the first language, while the
    // contexts are read in the system's ANSI page.
    t.Native = ToTarget(line.Strings[0], nativeCodePage, target);
    t.Context1 = ToTarget(line.Context1, platform::CP_ACP, target);
    t.Context2 = ToTarget(line.Context2, platform::CP_ACP, target);
    t.Translation = language == 0 ? t.Native : ToTarget(pick(line), codePage, target);
  }
}

// The files are checked and read before component is touched, so a false return leaves it
// unchanged. Translation strings are stored as the bytes the file holds, without code page
// conversion; escapes are decoded first when convert_ is set.
bool TVxTextDictionary::DefineProperties(TVxFormComponent& component) {
  if (languageFileName_.empty()) throw EVxMulti("No language file assigned");
  if (FileName().empty()) throw EVxMulti("No translation file assigned");
  // The order matters below: index 0 is the language file, 1 the translation file, and 2 exists
  // only when a locale file is named.
  std::vector<std::string> names{languageFileName_, FileName()};
  if (!localeFileName_.empty()) names.push_back(localeFileName_);
  std::vector<std::string> bytes;
  for (const std::string& name : names) {
    const std::string path = ResolveFileName(name);
    if (!platform::FileExists(path)) {
      UserInterface().MessageDlg(TranslateText("Can not find the file name ") + name +
                                     TranslateText(". No table data was stored!"),
                                 mtError, mbOK, 0);
      return false;
    }
    bytes.push_back(platform::ReadFileBytes(path));
    if (IsUnicodeText(bytes.back())) {
      UserInterface().MessageDlg(TranslateText("Can not use a Unicode file ") + name +
                                     TranslateText(". No table data was stored!"),
                                 mtError, mbOK, 0);
      return false;
    }
  }
  const std::vector<TVxLanguage> languages = ParseLanguageFile(bytes[0], names[0]).Languages;
  const TTextFileLines lines = SplitTextFile(bytes[1], names[1]);
  const int mode = lines.Ansi.empty() ? 0 : TextContextMode(CountTabs(lines.Ansi[0]), languages.size());
  const int kind = ContextKindOfMode(mode);
  TVxValueWriter w;
  // The outer list starts with the data version, the context kind and the row count; one inner
  // list per row follows.
  w.WriteListBegin();
  w.WriteInteger(TVxBinaryDictionary::kDataVersion);
  w.WriteInteger(kind);
  w.WriteInteger(static_cast<std::int32_t>(lines.Ansi.size()));
  TTranslationLine<AnsiString> line;
  for (const AnsiString& text : lines.Ansi) {
    ParseTranslationLine(text, mode, convert_, line);
    w.WriteListBegin();
    w.WriteString(line.Strings[0]);
    // The mode is read as two bits, 1 for the first context and 2 for the second, so mode 2 writes
    // Context2 alone and mode 3 writes both.
    if (mode & 1) w.WriteString(line.Context1);
    if (mode & 2) w.WriteString(line.Context2);
    // Each row gets exactly one string per further language. With three languages, a line with one
    // translation is padded with an empty string, and strings beyond the third are left out.
    for (std::size_t s = 1; s < languages.size(); ++s) w.WriteString(s < line.Strings.size() ? line.Strings[s] : "");
    w.WriteListEnd();
  }
  w.WriteListEnd();
  component.ClassName = std::string(ClassName());
  // A name the component already has is kept.
  if (component.Name.empty()) component.Name = componentName_.empty() ? DictionaryName() : componentName_;
  component.Properties.push_back({"Languages", TVxBinaryDictionary::WriteLanguagesProperty(languages)});
  component.Properties.push_back({"Translations", w.Take()});
  component.Properties.push_back({"Locales", TVxBinaryDictionary::WriteLocalesProperty(
                                                 bytes.size() > 2 ? ParseLocaleFile(bytes[2], names[2])
                                                                  : std::vector<TVxLocale>{})});
  return true;
}

}  // namespace pd
