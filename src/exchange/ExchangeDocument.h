#pragma once
// A dictionary as the exchange formats (PO, XLIFF, TMX) carry it: UTF-8 texts, a source
// language and target languages named by BCP 47 tags, and per unit the native text, the
// two context parts, comment, locations and the Do Not Translate mark.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pd::exchange {

struct TExchangeUnit {
  std::string Native;
  std::string Context1, Context2;
  std::string Comment;
  std::vector<std::string> Locations;
  bool DoNotTranslate = false;
  // One per target language of the document; empty is no translation.
  std::vector<std::string> Targets;
};

struct TExchangeDocument {
  std::string SourceTag = "und";
  std::vector<std::string> TargetTags;
  std::vector<TExchangeUnit> Units;
};

// What a reader skipped and why, and what a writer left out or changed.
struct TExchangeReport {
  int Plural = 0;      // plural entries (skipped)
  int Obsolete = 0;    // obsolete entries (skipped)
  int Unfinished = 0;  // fuzzy or state new/initial (skipped)
  int Fuzzy = 0;       // written fuzzy: a pair a compiler refuses
  // Rows left out by a writer whose format cannot hold their characters, by native text.
  std::vector<std::string> LeftOut;
  // Skipped or merged units, by native text, with the reason.
  std::vector<std::string> Notes;
};

// The one rule that puts both context parts into one text and takes them out again:
// no parts, no text; the first part alone as it is; with a second part, the first part,
// "|" and the second. Inside a part "\" is written "\\" and "|" is written "\|".
std::string JoinContext(std::string_view context1, std::string_view context2);
std::pair<std::string, std::string> SplitContext(std::string_view text);

// A stable identifier of a unit: the same native text and context give the same id in
// every export. Hex digits of a hash of the three.
std::string UnitId(std::string_view native, std::string_view context1, std::string_view context2);

// Checks a BCP 47 tag's shape (language of 2-3 letters or "und", optional subtags of
// letters and digits); the tag must name a language a locale is known for unless "und".
bool IsWellFormedTag(std::string_view tag);

}  // namespace pd::exchange
