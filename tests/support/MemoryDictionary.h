/*
 * Answers the dictionary interface from vectors and a map that a test fills directly or through
 * AddLanguage and AddRow. A lookup finds a row by its three-part key, then takes the text at the
 * index of the selected language.
 */
#pragma once
// A dictionary held in plain vectors, for tests of the model and of its users.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "model/Dictionary.h"

namespace pd::testing {

class MemoryDictionary : public TVxDictionary {
 public:
  explicit MemoryDictionary(std::string name = {}) : TVxDictionary(std::move(name)) {}

  std::vector<TVxLanguage> languages;
  std::vector<TVxLocale> locales;
  // (native, context1, context2) → one text per language index.
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::string>> rows;

  // The reference points into the vector, so the next AddLanguage may leave it dangling; finish
  // changing a language before adding another.
  TVxLanguage& AddLanguage(int primary, int sub, int codePage = 0) {
    TVxLanguage l;
    l.PrimaryLanguage = primary;
    l.SubLanguage = sub;
    l.CodePage = codePage;
    l.FillDefaults();
    languages.push_back(l);
    return languages.back();
  }
  // A second row with the same native text and contexts replaces the texts of the first.
  void AddRow(const std::string& native, std::vector<std::string> texts, const std::string& c1 = {},
              const std::string& c2 = {}) {
    rows[{native, c1, c2}] = std::move(texts);
  }

  int GetLanguageCount() override { return static_cast<int>(languages.size()); }
  void GetLanguage(int index, TVxLanguage& language) override { language = languages.at(index); }
  int GetLocaleCount() override { return static_cast<int>(locales.size()); }
  void GetLocale(int index, TVxLocale& locale) override { locale = locales.at(index); }
  int GetTranslationCount() override { return static_cast<int>(rows.size()); }
  std::string TranslateContext(std::string_view native, std::string_view c1, std::string_view c2,
                               bool& found) override {
    const auto it = rows.find({std::string(native), std::string(c1), std::string(c2)});
    found = it != rows.end();
    if (!found) return {};
    // A negative index turns huge in the cast, so it gives an empty text just as a row with too
    // few texts does, with found still true.
    const auto index = static_cast<size_t>(SelectedLanguageIndex());
    return index < it->second.size() ? it->second[index] : std::string();
  }
};

}  // namespace pd::testing
