#pragma once
// The project's test languages as a save writes them: one language per test after the
// grid's languages, and per row each test's text of the native string.
#include <memory>
#include <string_view>
#include <vector>

#include "editor/ProjectFile.h"
#include "model/Language.h"
#include "model/Test.h"

namespace pd {

class TProjectTests {
 public:
  explicit TProjectTests(const std::vector<TTestRecord>& tests);

  bool Empty() const { return tests_.empty(); }
  const std::vector<TVxLanguage>& Languages() const { return languages_; }
  // Appends each test's text. An 8-bit text is in the test language's code page; a text
  // that code page cannot hold is written empty rather than with "?".
  void AppendTexts(std::u16string_view native, std::vector<WideString>& strings) const;
  void AppendTexts(std::string_view native, int nativeCodePage, std::vector<AnsiString>& strings) const;

 private:
  std::vector<std::unique_ptr<TVxTest>> tests_;
  std::vector<TVxLanguage> languages_;
};

}  // namespace pd
