#pragma once
// The one normaliser of glossary keys, and the decoration that puts back on a translation what
// normalising took off its native text.
#include <string>
#include <string_view>

namespace pd {

// Takes a hotkey "&" (not "&&"), a closing ":" and a closing "..." or ".." off the text.
std::u16string NormalizeText(std::u16string_view text);

// Adds to translation the "&", ":" or dots the native text has and the translation lacks.
std::u16string DecorateTranslation(std::u16string_view native, std::u16string_view translation);

}  // namespace pd
