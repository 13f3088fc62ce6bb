/*
 * Compares the look-ups of TVxCustomFileDictionary with a plain binary search over the same sorted
 * rows. MemoryDictionary feeds rows and a context mode into the base class, Searched() works out
 * the expected answer from Translations(), and the tests run both over rows chosen to collide.
 * Because the reference reads the dictionary's own sorted list, it checks the look-up and not the
 * sorting. Two further tests pin fixed answers and the empty list.
 */
#include "storage/CustomFileDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace pd {
namespace {

// Rows handed over in memory, so that the look-ups can be checked without a file.
class MemoryDictionary : public TVxCustomFileDictionary {
 public:
  // The rows and the mode must be stored before the rebuild, since LoadTranslations() hands them
  // to the base class from these fields. Calling it again replaces the earlier rows.
  void Load(std::vector<TVxTranslation> rows, int contextMode) {
    rows_ = std::move(rows);
    mode_ = contextMode;
    RebuildTranslations();
  }
  int GetLanguageCount() override { return 1; }
  void GetLanguage(int, TVxLanguage&) override {}
  int GetLocaleCount() override { return 0; }
  void GetLocale(int, TVxLocale&) override {}

 protected:
  void LoadTranslations(std::vector<TVxTranslation>& rows) override {
    SetContextMode(mode_);
    rows = rows_;
  }

 private:
  std::vector<TVxTranslation> rows_;
  int mode_ = 0;
};

// What a binary search of the sorted keys finds: the first equal key, or for a native
// string alone the first key that starts with it and character 127.
std::optional<std::string> Searched(const std::vector<TVxTranslation>& sorted, int mode, std::string_view native,
                                    std::string_view context1, std::string_view context2, bool anyContext) {
  // In mode 0 the native text alone is the key; otherwise SortKey() also brings in the context.
  // The search relies on the rows being in ascending order of these keys.
  std::vector<std::string> keys;
  for (const auto& t : sorted) keys.push_back(mode == 0 ? t.Native : t.SortKey());
  std::string key(native);
  // Character 127 closes the native text, so "Close" cannot match "Close file": the key
  // "Close\x7f" is no prefix of "Close file\x7f".
  if (mode != 0) key += '\x7f';
  // The two contexts are joined without a separator, so "AB" with "C" and "A" with "BC" both
  // search for "ABC".
  if (mode != 0 && !anyContext) key += std::string(context1) + std::string(context2);
  const auto it = std::lower_bound(keys.begin(), keys.end(), key);
  if (it == keys.end()) return std::nullopt;
  // The condition of ?: is the whole "mode != 0 && anyContext". Only that case accepts a longer
  // key; the others need an exact match.
  if (mode != 0 && anyContext ? !it->starts_with(key) : *it != key) return std::nullopt;
  return sorted[static_cast<std::size_t>(it - keys.begin())].Translation;
}

std::vector<TVxTranslation> TrickyRows(bool separatorInNative) {
  std::vector<TVxTranslation> rows = {
      {"Close", "MainForm", "CloseButton.Caption", "Schließen"},
      {"Close", "MainForm", "FileExit.Caption", "Beenden"},
      {"Close", "MainForm", "CloseButton.Caption", "Zweite Zeile"},  // an equal key: the first wins
      {"Close file", "MainForm", "Close.Caption", "Datei schließen"},
      {"Clos", "AB", "C", "geteilt AB|C"},
      {"Clos", "A", "BC", "geteilt A|BC"},  // the same concatenated context
      {"", "", "", "leer"},
      {"Open", "", "", "Öffnen"},
      {"Open", "Other", "", "Öffnen 2"},
  };
  if (separatorInNative) {
    rows.push_back({"Open\x7f" "Other", "", "", "mit Trenner"});
    // The literal is split because A is a hex digit and would otherwise be read as part of the \x
    // escape.
    rows.push_back({"Save\x7f" "As", "", "", "nur mit Trenner"});  // "Save" alone finds it
  }
  return rows;
}

struct Query {
  const char *native, *context1, *context2;
};
const Query kQueries[] = {{"Close", "MainForm", "CloseButton.Caption"},
                          {"Close", "MainForm", "FileExit.Caption"},
                          {"Close", "MainForm", "Nowhere"},
                          {"Close file", "MainForm", "Close.Caption"},
                          {"Close f", "", ""},
                          {"Clos", "ABC", ""},
                          {"Clos", "", "ABC"},
                          {"Clos", "A", "BC"},
                          {"", "", ""},
                          {"Open", "", ""},
                          {"Open", "Other", ""},
                          {"Open\x7f" "Other", "", ""},
                          {"Open\x7f", "Other", ""},
                          {"Save", "", ""},
                          {"Missing", "", ""}};

TEST(CustomFileDictionaryTest, FindsWhatTheBinarySearchOfTheSortedKeysFinds) {
  // Rows with character 127 inside a native text get their own round, because there a native text
  // can look like another one followed by its context.
  for (const bool separator : {false, true}) {
    for (const int mode : {0, 1, 3}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << (separator ? ", 127 in a native string" : ""));
      MemoryDictionary d;
      d.Load(TrickyRows(separator), mode);
      for (const Query& q : kQueries) {
        SCOPED_TRACE(q.native);
        bool found = false;
        const std::string withContext = d.TranslateContext(q.native, q.context1, q.context2, found);
        const auto expected = Searched(d.Translations(), mode, q.native, q.context1, q.context2, false);
        EXPECT_EQ(found, expected.has_value());
        EXPECT_EQ(withContext, expected.value_or(""));
        // The same found variable is reused, so Translate() has to set it both ways and cannot
        // lean on the result of the look-up before.
        const std::string any = d.Translate(q.native, found);
        const auto expectedAny = Searched(d.Translations(), mode, q.native, "", "", true);
        EXPECT_EQ(found, expectedAny.has_value());
        EXPECT_EQ(any, expectedAny.value_or(""));
      }
    }
  }
}

TEST(CustomFileDictionaryTest, EqualKeysGiveTheFirstRowAndAnyContextTheFirstInOrder) {
  MemoryDictionary d;
  d.Load(TrickyRows(false), 3);
  bool found = false;
  EXPECT_EQ(d.TranslateContext("Close", "MainForm", "CloseButton.Caption", found), "Schließen");
  EXPECT_EQ(d.Translate("Close", found), "Schließen");  // CloseButton sorts before FileExit
  EXPECT_TRUE(found);
  // "Close f" is only the beginning of "Close file", and a partial native text must not count as a
  // hit.
  EXPECT_EQ(d.Translate("Close f", found), "");
  EXPECT_FALSE(found);
  // Mode 0 leaves the contexts out of the key, so the three "Close" rows are equal and the first
  // one loaded answers, whatever context is passed.
  d.Load(TrickyRows(false), 0);
  EXPECT_EQ(d.Translate("Close", found), "Schließen");
  EXPECT_EQ(d.TranslateContext("Close", "ignored", "", found), "Schließen");
  EXPECT_TRUE(found);
}

TEST(CustomFileDictionaryTest, AnEmptyListFindsNothing) {
  MemoryDictionary d;
  // Starts as true, so that a look-up which forgets to write the flag fails the check.
  bool found = true;
  EXPECT_EQ(d.Translate("Close", found), "");
  EXPECT_FALSE(found);
  d.Load({}, 3);
  found = true;
  d.TranslateContext("Close", "", "", found);
  EXPECT_FALSE(found);
  d.Translate("Close", found);
  EXPECT_FALSE(found);
}

}  // namespace
}  // namespace pd
