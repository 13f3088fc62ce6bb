/*
 * Serves languages, locales and translation rows by one of two routes: a GFD file, taken from disk
 * or from a program resource, or typed list payloads kept as form properties. UseEmbedded chooses
 * the route on each call; OpenGfd then supplies the file, or Property the payload. The static
 * Write and Read methods define the payload format between them, so the order of fields in each
 * pair has to stay the same. Form data, resource bytes and embedded counts are kept in the object,
 * while a GFD file is opened again for each request.
 */
#include "storage/BinaryDictionary.h"

#include "model/Exceptions.h"
#include "model/Translate.h"
#include "model/UserInterface.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Resources.h"
#include "storage/GFDFile.h"
#include "storage/ValueStream.h"

namespace pd {
namespace CP = platform::CodePage;
namespace {

// Both the ANSI placeholder and a code page that is not available end up as the system's ANSI code
// page.
int Resolve(int codePage) {
  const int cp = codePage == platform::CP_ACP ? CP::SystemAnsiCodePage() : codePage;
  return CP::IsAvailable(cp) ? cp : CP::SystemAnsiCodePage();
}

// 8-bit text of one code page in another; text already in it stays as it is.
std::string Recode(std::string text, int from, int to) {
  if (text.empty()) return text;
  from = Resolve(from);
  to = to == platform::CP_ACP ? CP::SystemAnsiCodePage() : to;
  // Compared only after both sides are resolved: on a system with code page 1252, CP_ACP and 1252
  // count as equal and the bytes pass through untouched.
  if (from == to) return text;
  if (to == platform::CP_UTF8) return CP::ToUtf8(text, from);
  return CP::FromWide(CP::ToWide(text, from), to);
}

// Stores only the first UTF-16 unit of the text. An empty text becomes a NUL, which ReadChar turns
// back into an empty text.
void WriteChar(TVxValueWriter& w, const std::string& utf8) {
  const WideString s = CP::Utf8ToWide(utf8);
  w.WriteChar(s.empty() ? u'\0' : s[0]);
}

std::string ReadChar(TVxValueReader& r) {
  const char16_t c = r.ReadChar();
  return c == 0 ? std::string() : CP::WideToUtf8(std::u16string_view(&c, 1));
}

// The data version and the entry count at the head of a payload.
TVxValueReader OpenPayload(std::string_view payload, const char* kind, int& version) {
  // Leaves the reader just behind the version. The caller must still read what follows: the count,
  // preceded in translation payloads from version 2 on by the context kind. Versions 1 and 2 are
  // accepted, 3 is refused.
  TVxValueReader r(payload);
  r.ReadListBegin();
  version = r.ReadInteger();
  if (version > TVxBinaryDictionary::kDataVersion)
    throw EVxMulti("Unknown " + std::string(kind) + " data version: " + std::to_string(version));
  return r;
}

// Expects the reader at the first entry, with the head already read; any head value left over
// would be counted as an entry. Each entry is skipped whole, without decoding its fields.
int CountLists(TVxValueReader& r) {
  int n = 0;
  while (!r.EndOfList()) {
    r.SkipValue();
    ++n;
  }
  r.ReadListEnd();
  return n;
}

}  // namespace

TVxBinaryDictionary::TVxBinaryDictionary(std::string name) : TVxCustomFileDictionary(std::move(name)) {}
TVxBinaryDictionary::~TVxBinaryDictionary() { Close(); }

// The counts belong to the previous form, so they are dropped with it. A form given here also
// keeps Property from looking for one in the program's resources.
void TVxBinaryDictionary::SetFormData(std::string form) {
  form_ = std::move(form);
  counts_.reset();
}

bool TVxBinaryDictionary::UseEmbedded() const {
  if (Storage() != vxsEmbedded) return false;
  // At design time the file, when there is one, is the truth.
  return !(Designing() && !FileName().empty() && platform::FileExists(ResolveFileName(FileName())));
}

// wholeFile is meant for reading rows; counts, languages and locales open the file on disk
// directly. With resource storage it makes no difference.
std::unique_ptr<TVxGFDFile> TVxBinaryDictionary::OpenGfd(bool wholeFile) {
  if (FileName().empty()) throw EVxMulti("No FileName property set");
  const std::string path = ResolveFileName(FileName());
  auto file = std::make_unique<TVxGFDFile>();
  // At design time an existing file takes precedence over the resource, as it does over embedded
  // data in UseEmbedded.
  const bool fromResource = Storage() == vxsResource && !(Designing() && platform::FileExists(path));
  if (fromResource) {
    // Looked up once and kept, so later calls attach to the same bytes.
    if (!resource_) {
      resource_ = platform::FindProgramResource(kResourceType, kResourceName);
      if (!resource_)
        throw EVxMulti("The program has no resource " + std::string(kResourceType) + "/" + std::string(kResourceName));
    }
    file->Attach(std::make_unique<platform::MemoryStream>(resource_->data(), resource_->size()),
                 "resource " + std::string(kResourceType) + "/" + std::string(kResourceName));
    return file;
  }
  if (!wholeFile) {
    file->Open(path);
    return file;
  }
  // Rows are read with many small reads and skips: from memory they cost nothing.
  const std::string bytes = platform::ReadFileBytes(path);
  file->Attach(std::make_unique<platform::MemoryStream>(bytes.data(), bytes.size()), path);
  return file;
}

// Finds the form on first use and keeps it, then searches it for this component. Without a
// component name the dictionary name is used, the same fallback that DefineProperties applies when
// it stores the component. Lookup errors leave as EVxMulti.
std::string TVxBinaryDictionary::Property(std::string_view property) {
  if (!form_) {
    if (ownerClassName_.empty()) throw EVxMulti("Could not find the property");
    form_ = platform::FindProgramResource(kFormResourceType, ownerClassName_);
    if (!form_) throw EVxMulti("Could not find the property");
  }
  try {
    return FindFormProperty(*form_, kClassName, componentName_.empty() ? DictionaryName() : componentName_, property);
  } catch (const EVxError& e) {
    throw EVxMulti(e.what());
  }
}

// Counts all three payloads at the first request. counts_ is set only when all of them succeeded,
// so a failed attempt is repeated at the next call.
const TVxBinaryDictionary::TCounts& TVxBinaryDictionary::EmbeddedCounts() {
  if (!counts_) {
    TCounts c;
    c.Languages = CountLanguages(Property("Languages"));
    c.Rows = CountRows(Property("Translations"));
    try {
      // Only a failure with the locales is reworded into the advice to set FileName; errors from
      // the other two properties pass through as they are.
      c.Locales = CountLocales(Property("Locales"));
    } catch (const EVxError&) {
      throw EVxMulti("No dictionary data! Set the FileName property.");
    }
    counts_ = c;
  }
  return *counts_;
}

int TVxBinaryDictionary::GetLanguageCount() {
  if (UseEmbedded()) return EmbeddedCounts().Languages;
  return OpenGfd(false)->LanguageCount();
}

void TVxBinaryDictionary::GetLanguage(int index, TVxLanguage& language) {
  if (UseEmbedded()) {
    // Decodes the complete list to return one entry, so a caller that wants them all does better
    // with GetLanguages.
    const auto all = ReadLanguagesProperty(Property("Languages"));
    if (index < 0 || index >= static_cast<int>(all.size())) throw ERangeError("Out of language range");
    language = all[static_cast<std::size_t>(index)];
    return;
  }
  language = OpenGfd(false)->ReadLanguage(index);
}

int TVxBinaryDictionary::GetLocaleCount() {
  if (UseEmbedded()) return EmbeddedCounts().Locales;
  return OpenGfd(false)->LocaleCount();
}

// Works like GetLanguage, with the whole list decoded for one index, but a payload that cannot be
// read is reported as missing dictionary data.
void TVxBinaryDictionary::GetLocale(int index, TVxLocale& locale) {
  if (UseEmbedded()) {
    std::vector<TVxLocale> all;
    try {
      all = ReadLocalesProperty(Property("Locales"));
    } catch (const EVxError&) {
      throw EVxMulti("No dictionary data! Set the FileName property.");
    }
    if (index < 0 || index >= static_cast<int>(all.size())) throw ERangeError("Out of locale range");
    locale = all[static_cast<std::size_t>(index)];
    return;
  }
  locale = OpenGfd(false)->ReadLocale(index);
}

int TVxBinaryDictionary::GetTranslationCount() {
  if (UseEmbedded()) return EmbeddedCounts().Rows;
  return OpenGfd(false)->RowCount();
}

std::vector<std::unique_ptr<TVxLanguage>> TVxBinaryDictionary::GetLanguages() {
  // One pass over the section instead of one seek and read per index.
  const auto all = UseEmbedded() ? ReadLanguagesProperty(Property("Languages")) : OpenGfd(false)->ReadLanguages();
  std::vector<std::unique_ptr<TVxLanguage>> out;
  // The caller receives clones that it owns, independent of the list read here.
  for (const auto& l : all) out.push_back(l.Clone());
  return out;
}

std::vector<std::unique_ptr<TVxLocale>> TVxBinaryDictionary::GetLocales() {
  std::vector<TVxLocale> all;
  if (UseEmbedded()) {
    try {
      all = ReadLocalesProperty(Property("Locales"));
    } catch (const EVxError&) {
      throw EVxMulti("No dictionary data! Set the FileName property.");
    }
  } else {
    all = OpenGfd(false)->ReadLocales();
  }
  std::vector<std::unique_ptr<TVxLocale>> out;
  for (const auto& l : all) out.push_back(l.Clone());
  return out;
}

// Replaces rows with the native text and the selected language's translation, in the target code
// page, and sets the context mode that goes with the data.
void TVxBinaryDictionary::LoadTranslations(std::vector<TVxTranslation>& rows) {
  const int language = SelectedLanguageIndex();
  rows.clear();
  if (!UseEmbedded()) {
    const auto file = OpenGfd(true);
    SetContextMode(file->ContextMode());
    // ReadRow takes the rows one after another from the current position, so the seek has to come
    // before the loop.
    file->SeekRows();
    rows.resize(static_cast<std::size_t>(file->RowCount()));
    for (auto& row : rows) file->ReadRow(language, TargetCodePage(), row);
    return;
  }
  int mode = 0;
  // The languages are decoded as well, because the rows are stored as raw bytes and only the
  // language list tells their code pages.
  ReadTranslationsProperty(Property("Translations"), ReadLanguagesProperty(Property("Languages")), language,
                           TargetCodePage(), rows, mode);
  SetContextMode(mode);
}

// Each row is a list: the native text, the contexts its kind calls for, then one string for each
// further language. Kind 1 has both contexts, 2 only Context2, 3 only Context1 and 0 none. With
// kind 3 and three languages a row holds native, Context1, language 1 and language 2; asking for
// language 2 passes over the third string and takes the fourth. Rows are appended, so the caller
// clears the vector.
void TVxBinaryDictionary::ReadTranslationsProperty(std::string_view payload, const std::vector<TVxLanguage>& languages,
                                                   int language, int target, std::vector<TVxTranslation>& rows,
                                                   int& contextMode) {
  int version = 0;
  TVxValueReader r = OpenPayload(payload, "translation", version);
  // Version 1 payloads carry no kind, and their rows are read as having no contexts.
  const int kind = version >= 2 ? r.ReadInteger() : 0;
  if (kind < 0 || kind > 3) throw EVxMulti("Unknown context kind " + std::to_string(kind));
  contextMode = ContextModeOfKind(kind);
  r.ReadInteger();  // the count; the lists themselves are the truth
  const int nativeCodePage = languages.empty() ? 0 : languages[0].CodePage;
  const int codePage = language > 0 && language < static_cast<int>(languages.size())
                           ? languages[static_cast<std::size_t>(language)].CodePage
                           : 0;
  while (!r.EndOfList()) {
    TVxTranslation t;
    r.ReadListBegin();
    t.Native = Recode(r.ReadString(), nativeCodePage, target);
    // Contexts are decoded from the system's ANSI code page, whatever the code page of the native
    // language.
    if (kind == 1 || kind == 3) t.Context1 = Recode(r.ReadString(), platform::CP_ACP, target);
    if (kind == 1 || kind == 2) t.Context2 = Recode(r.ReadString(), platform::CP_ACP, target);
    // i is the language index and starts at 1 because the native text is language 0. Unwanted
    // strings are read too, to reach the end of the row; a row too short for the language leaves
    // Translation empty.
    for (int i = 1; !r.EndOfList(); ++i) {
      std::string s = r.ReadString();
      if (i == language) t.Translation = Recode(std::move(s), codePage, target);
    }
    r.ReadListEnd();
    // For the native language the translation is the native text itself, already converted.
    if (language == 0) t.Translation = t.Native;
    rows.push_back(std::move(t));
  }
  r.ReadListEnd();
}

// Both checks return before the component is changed, so a refused file leaves it as it was.
bool TVxBinaryDictionary::DefineProperties(TVxFormComponent& component) {
  const std::string path = ResolveFileName(FileName());
  if (FileName().empty() || !platform::FileExists(path)) {
    UserInterface().MessageDlg(TranslateText("Can not find the file name ") + FileName() +
                                   TranslateText(". No dictionary data was stored!"),
                               mtError, mbOK, 0);
    return false;
  }
  TVxGFDFile file;
  file.Open(path);
  // Row strings go into the payload as 8-bit text, which a file of UTF-16 strings cannot supply.
  if (!file.AnsiStrings()) {
    UserInterface().MessageDlg(TranslateText("Can not use a Unicode GFD file ") + FileName() +
                                   TranslateText(". No dictionary data was stored!"),
                               mtError, mbOK, 0);
    return false;
  }
  component.ClassName = std::string(kClassName);
  if (component.Name.empty()) component.Name = componentName_.empty() ? DictionaryName() : componentName_;
  component.Properties.push_back({"Languages", WriteLanguagesProperty(file.ReadLanguages())});
  component.Properties.push_back({"Translations", WriteTranslationsProperty(file)});
  component.Properties.push_back({"Locales", WriteLocalesProperty(file.ReadLocales())});
  return true;
}

// Fills only counts_; the entries themselves are still read through Property when needed. Property
// names match without regard to case, and a property that is absent counts as 0.
void TVxBinaryDictionary::LoadProperties(const TVxFormComponent& component) {
  TCounts c;
  for (const auto& p : component.Properties) {
    if (SameTextAscii(p.Name, "Languages")) c.Languages = CountLanguages(p.Value);
    if (SameTextAscii(p.Name, "Translations")) c.Rows = CountRows(p.Value);
    if (SameTextAscii(p.Name, "Locales")) c.Locales = CountLocales(p.Value);
  }
  counts_ = c;
}

// The payload is one list: the version, the number of languages, then a nested list for each
// language. A field added or moved here needs the same change in ReadLanguagesProperty, and a
// higher data version if older payloads are still to be read.
std::string TVxBinaryDictionary::WriteLanguagesProperty(const std::vector<TVxLanguage>& languages) {
  TVxValueWriter w;
  w.WriteListBegin();
  w.WriteInteger(kDataVersion);
  w.WriteInteger(static_cast<std::int32_t>(languages.size()));
  for (const auto& l : languages) {
    w.WriteListBegin();
    w.WriteInteger(l.PrimaryLanguage);
    w.WriteString(l.SubLanguagesText());
    w.WriteInteger(l.SubLanguage);
    w.WriteInteger(l.Charset);
    w.WriteInteger(l.CodePage);
    w.WriteString(l.Name);
    w.WriteString(l.NativeName);
    w.WriteString(l.FontName);
    w.WriteInteger(l.FontSize);
    // The flags are stored as two separate booleans, from which the reader sets the bits again;
    // other bits of Flags are not kept.
    w.WriteBoolean(l.IsTest());
    w.WriteBoolean(l.IsCodePageIndependent());
    w.WriteListEnd();
  }
  w.WriteListEnd();
  return w.Take();
}

std::vector<TVxLanguage> TVxBinaryDictionary::ReadLanguagesProperty(std::string_view payload) {
  int version = 0;
  TVxValueReader r = OpenPayload(payload, "language", version);
  // The stored count is read only to get past it; the end of the list decides how many entries
  // there are.
  r.ReadInteger();
  std::vector<TVxLanguage> out;
  while (!r.EndOfList()) {
    TVxLanguage l;
    r.ReadListBegin();
    l.PrimaryLanguage = r.ReadInteger();
    l.SetSubLanguagesText(r.ReadString());
    l.SubLanguage = r.ReadInteger();
    // The current sublanguage is not part of the payload, so it starts out as the stored one.
    l.CurrentSubLanguage = l.SubLanguage;
    // Version 1 has no charset. Reading one there would take the code page for it and shift every
    // field after it.
    if (version > 1) l.Charset = static_cast<std::uint8_t>(r.ReadInteger());
    l.CodePage = r.ReadInteger();
    l.Name = r.ReadString();
    l.NativeName = r.ReadString();
    l.FontName = r.ReadString();
    l.FontSize = r.ReadInteger();
    if (r.ReadBoolean()) l.Flags |= vxlfTest;
    if (r.ReadBoolean()) l.Flags |= vxlfCodePageIndependent;
    r.ReadListEnd();
    out.push_back(std::move(l));
  }
  r.ReadListEnd();
  return out;
}

// Same layout as the languages: version, count, one nested list for each locale, with the fields
// in the order ReadLocalesProperty expects.
std::string TVxBinaryDictionary::WriteLocalesProperty(const std::vector<TVxLocale>& locales) {
  TVxValueWriter w;
  w.WriteListBegin();
  w.WriteInteger(kDataVersion);
  w.WriteInteger(static_cast<std::int32_t>(locales.size()));
  for (const auto& l : locales) {
    w.WriteListBegin();
    w.WriteInteger(l.PrimaryLanguage);
    w.WriteInteger(l.SubLanguage);
    w.WriteInteger(l.Charset);
    w.WriteInteger(l.CodePage);
    // Stored as a boolean, so any nonzero value comes back as 1.
    w.WriteBoolean(l.Flag != 0);
    for (const auto* s : {&l.EnglishLanguageName, &l.EnglishCountryName, &l.NativeLanguageName, &l.NativeCountryName,
                          &l.AbbreviatedLanguageName, &l.CountryName})
      w.WriteString(*s);
    w.WriteInteger(l.Measure);
    w.WriteString(l.CurrencySymbol);
    w.WriteInteger(l.CurrencyFormat);
    w.WriteInteger(l.NegativeCurrencyFormat);
    w.WriteInteger(l.CurrencyDigits);
    WriteChar(w, l.ThousandSeparator);
    WriteChar(w, l.DecimalSeparator);
    WriteChar(w, l.DateSeparator);
    w.WriteString(l.ShortDateFormat);
    w.WriteString(l.LongDateFormat);
    WriteChar(w, l.TimeSeparator);
    w.WriteString(l.TimeAMString);
    w.WriteString(l.TimePMString);
    w.WriteBoolean(l.LeadingZero != 0);
    for (const std::uint8_t b :
         {l.TimeFormat, l.TimeMarkerPosition, l.CalendarType, l.OptionalCalendar, l.FirstDayOfWeek, l.FirstWeekOfYear})
      w.WriteInteger(b);
    // No lengths are stored with the names. Writer and reader both go by the containers' sizes in
    // TVxLocale, so changing a size changes the payload format.
    for (const auto& s : l.ShortMonthNames) w.WriteString(s);
    for (const auto& s : l.LongMonthNames) w.WriteString(s);
    for (const auto& s : l.ShortDayNames) w.WriteString(s);
    for (const auto& s : l.LongDayNames) w.WriteString(s);
    w.WriteListEnd();
  }
  w.WriteListEnd();
  return w.Take();
}

std::vector<TVxLocale> TVxBinaryDictionary::ReadLocalesProperty(std::string_view payload) {
  int version = 0;
  TVxValueReader r = OpenPayload(payload, "locale", version);
  r.ReadInteger();
  std::vector<TVxLocale> out;
  // Keeps the low 8 bits of the stored integer: 300 would become 44.
  const auto byte = [&r] { return static_cast<std::uint8_t>(r.ReadInteger()); };
  while (!r.EndOfList()) {
    TVxLocale l;
    r.ReadListBegin();
    l.PrimaryLanguage = r.ReadInteger();
    l.SubLanguage = r.ReadInteger();
    // Absent from version 1, as in the language payload.
    if (version > 1) l.Charset = byte();
    l.CodePage = r.ReadInteger();
    l.Flag = r.ReadBoolean() ? 1 : 0;
    for (auto* s : {&l.EnglishLanguageName, &l.EnglishCountryName, &l.NativeLanguageName, &l.NativeCountryName,
                    &l.AbbreviatedLanguageName, &l.CountryName})
      *s = r.ReadString();
    l.Measure = byte();
    l.CurrencySymbol = r.ReadString();
    l.CurrencyFormat = byte();
    l.NegativeCurrencyFormat = byte();
    l.CurrencyDigits = byte();
    l.ThousandSeparator = ReadChar(r);
    l.DecimalSeparator = ReadChar(r);
    l.DateSeparator = ReadChar(r);
    l.ShortDateFormat = r.ReadString();
    l.LongDateFormat = r.ReadString();
    l.TimeSeparator = ReadChar(r);
    l.TimeAMString = r.ReadString();
    l.TimePMString = r.ReadString();
    l.LeadingZero = r.ReadBoolean() ? 1 : 0;
    for (auto* b : {&l.TimeFormat, &l.TimeMarkerPosition, &l.CalendarType, &l.OptionalCalendar, &l.FirstDayOfWeek,
                    &l.FirstWeekOfYear})
      *b = byte();
    for (auto& s : l.ShortMonthNames) s = r.ReadString();
    for (auto& s : l.LongMonthNames) s = r.ReadString();
    for (auto& s : l.ShortDayNames) s = r.ReadString();
    for (auto& s : l.LongDayNames) s = r.ReadString();
    r.ReadListEnd();
    out.push_back(std::move(l));
  }
  r.ReadListEnd();
  return out;
}

// Copies the rows without converting them. Their bytes stay in each language's own code page,
// which is why reading them back needs the language list.
std::string TVxBinaryDictionary::WriteTranslationsProperty(TVxGFDFile& file) {
  TVxValueWriter w;
  w.WriteListBegin();
  w.WriteInteger(kDataVersion);
  w.WriteInteger(file.ContextKind());
  w.WriteInteger(file.RowCount());
  // Sets the position for the sequential ReadRow calls below, so it does not matter what was read
  // from the file before.
  file.SeekRows();
  std::vector<AnsiString> strings;
  TVxContext context;
  for (int i = 0; i < file.RowCount(); ++i) {
    file.ReadRow(strings, context);
    w.WriteListBegin();
    w.WriteString(strings[0]);
    const int kind = file.ContextKind();
    if (kind == 1 || kind == 3) w.WriteString(context.Context1);
    if (kind == 1 || kind == 2) w.WriteString(context.Context2);
    // Index 0 was the native text; the rest follow in language order, the order by which
    // ReadTranslationsProperty finds its language.
    for (std::size_t s = 1; s < strings.size(); ++s) w.WriteString(strings[s]);
    w.WriteListEnd();
  }
  w.WriteListEnd();
  return w.Take();
}

int TVxBinaryDictionary::CountLanguages(std::string_view payload) {
  int version = 0;
  TVxValueReader r = OpenPayload(payload, "language", version);
  r.ReadInteger();
  return CountLists(r);
}

int TVxBinaryDictionary::CountLocales(std::string_view payload) {
  int version = 0;
  TVxValueReader r = OpenPayload(payload, "locale", version);
  r.ReadInteger();
  return CountLists(r);
}

int TVxBinaryDictionary::CountRows(std::string_view payload) {
  int version = 0;
  TVxValueReader r = OpenPayload(payload, "translation", version);
  // From version 2 on the kind stands before the count, so two integers have to go. A head of 2,
  // 1, 500 leaves the reader at the first row; with only one integer read, the 500 would be
  // counted as an entry and 500 rows would give 501.
  if (version >= 2) r.ReadInteger();
  r.ReadInteger();
  return CountLists(r);
}

}  // namespace pd
