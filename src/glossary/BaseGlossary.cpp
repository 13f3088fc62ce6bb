/*
 * Tests one native and translation pair against a question and adds the translation on a match.
 */
#include "glossary/BaseGlossary.h"

#include "glossary/GlossaryText.h"

namespace pd {

void TBaseGlossary::MatchEntry(TGlossaryString& question, std::u16string_view native,
                               std::u16string_view translation) const {
  if (translation.empty()) return;
  bool match = false;
  switch (question.MatchLevel) {
    case 0: match = native == question.Key; break;
    case 1: match = NormalizeText(native) == question.Key; break;
    // Levels above 1 land here; the key is normalised but not folded, so both sides are folded.
    default: match = FoldedKey(NormalizeText(native)) == FoldedKey(question.Key); break;
  }
  if (match) question.AddResult(translation, this);
}

}  // namespace pd
