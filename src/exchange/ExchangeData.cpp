/*
 * Converts between translation tables and the exchange document, in which languages are tags and
 * all text is UTF-8. DocumentFromTable leads out of a table and ContentFromDocument back into one,
 * with LanguageTag and LanguageOfTag mapping the languages each way. The source language is column
 * 0, and a unit's targets run parallel to the document's target tags. NameMissingTags has to run
 * before ContentFromDocument, which would take an empty tag for the neutral language.
 */
#include "exchange/ExchangeData.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "editor/WideStringList.h"
#include "model/Exceptions.h"
#include "model/Translate.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace pd::exchange {
namespace cp = platform::CodePage;
namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
  // 127 give where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// 8-bit tables keep contexts and comments in the system code page, UTF-16 tables in UTF-8.
std::string TextOf(const std::string& text, bool unicode) {
  // ASCII bytes are the same in UTF-8, so such text needs no conversion.
  if (unicode || cp::IsAscii(text)) return text;
  return cp::ToUtf8(text, 0);
}

}  // namespace

std::string LanguageTag(const TVxLanguage& language) {
  if (language.PrimaryLanguage == 0) return "und";
  std::string code = Lower(language.LanguageCode);
  if (code.empty() || code == "??") {
    // A language the record lacks codes for may still be known to the locale data.
    if (const auto data = platform::Locale::Get(language.SystemQueryLocale())) code = Lower(data->isoLanguageName);
  }
  std::string tag = code;
  const std::string country = Upper(language.CountryCode);
  if (!country.empty() && country != "??" && country.find(' ') == std::string::npos) tag += "-" + country;
  if (code.empty() || code == "??" || !IsWellFormedTag(tag))
    throw EVxInvalidParameter(
        FormatText(UiText("The language %s has no ISO language code, so no file format can name it"), {language.Name}));
  return tag;
}

TVxLanguage LanguageOfTag(const std::string& tag) {
  TVxLanguage language;
  if (tag.empty() || Lower(tag) == "und" || Lower(tag) == "x-native") {
    language.FillDefaults();
    return language;
  }
  // Zero stands for both a malformed tag and one the locale data does not know, so both end in the
  // same exception.
  const platform::LCID lcid = IsWellFormedTag(tag) ? platform::Locale::FromName(tag) : 0;
  if (lcid == 0) throw EVxUnknownFormat(FormatText(UiText("The language %s is not known"), {tag}));
  language.PrimaryLanguage = platform::PrimaryLangId(lcid);
  language.SubLanguage = platform::SubLangId(lcid);
  // A tag without a region names the language, not one of its countries.
  const bool region = tag.find_first_of("-_") != std::string::npos;
  // "de-AT" or "de_AT" records its sublanguage here, while plain "de" does not.
  if (region) language.AddSubLanguage(language.SubLanguage);
  language.FillDefaults();
  return language;
}

TExchangeDocument DocumentFromTable(const std::vector<TVxLanguage>& languages, const TTranslationTable& table,
                                    const std::vector<int>& columns) {
  TExchangeDocument document;
  document.SourceTag = languages.empty() ? "und" : LanguageTag(languages[0]);
  for (int c : columns) document.TargetTags.push_back(LanguageTag(languages.at(static_cast<std::size_t>(c))));
  const bool unicode = table.Unicode();
  // An 8-bit cell is decoded with the code page of its own column's language; a column beyond the
  // language list falls back to page 0.
  auto cell = [&](int col, int row) {
    if (unicode) return cp::WideToUtf8(table.WideRow(row).Strings(col));
    const int page = col < static_cast<int>(languages.size()) ? languages[static_cast<std::size_t>(col)].CodePage : 0;
    return cp::ToUtf8(table.AnsiRow(row).Strings(col), page);
  };
  document.Units.reserve(static_cast<std::size_t>(table.RowCount()));
  for (int row = 0; row < table.RowCount(); ++row) {
    const TRowInfo& info = table.RowInfo(row);
    TExchangeUnit u;
    u.Native = cell(0, row);
    u.Context1 = TextOf(info.Context().Context1, unicode);
    u.Context2 = TextOf(info.Context().Context2, unicode);
    u.Comment = TextOf(info.Comment(), unicode);
    u.DoNotTranslate = info.HasFlag(rfDoNotTranslate);
    for (const TLocation& l : info.LocationList())
      if (!l.FileName.empty()) u.Locations.push_back(TextOf(l.FileName, false));
    const int count = unicode ? table.WideRow(row).Count() : table.AnsiRow(row).Count();
    // A row may hold fewer cells than there are languages; the empty string keeps the targets in
    // step with the tags.
    for (int c : columns) u.Targets.push_back(c < count ? cell(c, row) : std::string());
    document.Units.push_back(std::move(u));
  }
  return document;
}

void NameMissingTags(TExchangeDocument& document, const std::string& fileName) {
  // Runs from the last tag to the first, so erasing one does not shift those still to be visited.
  for (std::size_t i = document.TargetTags.size(); i-- > 0;) {
    if (!document.TargetTags[i].empty()) continue;
    // The tag is what follows the last dot of the stem: "app.pt_BR.po" gives "app.pt_BR", then
    // "pt_BR", then "pt-BR". Without a dot the whole stem is tried, as in "de.po".
    std::string base = std::filesystem::path(fileName).stem().string();
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) base = base.substr(dot + 1);
    std::replace(base.begin(), base.end(), '_', '-');
    if (IsWellFormedTag(base) && platform::Locale::FromName(base) != 0) {
      document.TargetTags[i] = base;
      continue;
    }
    bool used = false;
    for (const TExchangeUnit& u : document.Units) used = used || (i < u.Targets.size() && !u.Targets[i].empty());
    if (used)
      throw EVxUnknownFormat(
          FormatText(UiText("%s names no target language, and its file name gives none"), {fileName}));
    // A language without a single text is not one to import.
    document.TargetTags.erase(document.TargetTags.begin() + static_cast<long>(i));
    // The column must go from every unit as well, or later targets would fall under the wrong tag.
    for (TExchangeUnit& u : document.Units)
      if (i < u.Targets.size()) u.Targets.erase(u.Targets.begin() + static_cast<long>(i));
  }
}

TDictionaryContent ContentFromDocument(const TExchangeDocument& document) {
  TDictionaryContent content;
  content.Languages.push_back(LanguageOfTag(document.SourceTag));
  for (const std::string& tag : document.TargetTags) content.Languages.push_back(LanguageOfTag(tag));
  TTranslationTable& table = *content.Table;
  table.SetUnicode(true);
  content.SetContextMode(3);
  for (const TExchangeUnit& u : document.Units) {
    auto row = std::make_unique<TVxWideStringList>();
    row->SetCapacity(static_cast<int>(content.Languages.size()));
    row->Add(cp::Utf8ToWide(u.Native));
    // Goes by the tags, not the unit's own targets: a short unit is padded with empty cells and
    // surplus targets are ignored.
    for (std::size_t i = 0; i < document.TargetTags.size(); ++i)
      row->Add(i < u.Targets.size() ? cp::Utf8ToWide(u.Targets[i]) : WideString());
    auto info = std::make_unique<TRowInfo>(TVxContext{u.Context1, u.Context2});
    info->SetComment(u.Comment);
    info->SetFlag(rfDoNotTranslate, u.DoNotTranslate);
    // The row takes ownership of its info, and the table then of the row, so everything must be
    // set before these moves.
    row->SetRowInfo(std::move(info));
    table.AddWideRow(std::move(row));
  }
  return content;
}

}  // namespace pd::exchange
