/*
 * Builds one test and one language per record, at the same index in both lists, then produces each
 * row's test texts in that order.
 */
#include "editor/ProjectTests.h"

#include "platform/CodePage.h"

namespace pd {

namespace cp = platform::CodePage;

TProjectTests::TProjectTests(const std::vector<TTestRecord>& tests) {
  for (const TTestRecord& record : tests) {
    tests_.push_back(TestFromParameters(record.Type & 0x7F, record.Parameters));
    TVxLanguage language;
    LanguageFromTest(*tests_.back(), language);
    languages_.push_back(std::move(language));
  }
}

void TProjectTests::AppendTexts(std::u16string_view native, std::vector<WideString>& strings) const {
  for (const auto& test : tests_) strings.push_back(test->Transform(native));
}

void TProjectTests::AppendTexts(std::string_view native, int nativeCodePage, std::vector<AnsiString>& strings) const {
  // Spares the conversion of the native string when there is nothing to append.
  if (tests_.empty()) return;
  const WideString wide = cp::ToWide(native, nativeCodePage);
  WideString back;
  for (std::size_t i = 0; i < tests_.size(); ++i) {
    const WideString text = tests_[i]->Transform(wide);
    const int codePage = languages_[i].CodePage;
    AnsiString bytes = cp::FromWide(text, codePage);
    cp::ToWide(bytes, codePage, back);
    // A text that does not survive the round trip still gets an empty entry, keeping the texts in
    // step with Languages().
    strings.push_back(back == text ? std::move(bytes) : AnsiString());
  }
}

}  // namespace pd
