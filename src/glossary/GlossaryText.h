#pragma once
// The one normaliser of glossary keys, and the decoration that puts back on a translation what
// normalising took off its native text.
#include <string>
#include <string_view>

namespace pd {

// What NormalizeText takes off a text, each in the form the text has it.
struct TTextDecoration {
  char16_t Hotkey = 0;  // '&' or '_' (a GTK accelerator), 0 for none
  std::u16string Dots;  // "...", ".." or "…" closing the text
  std::u16string Colon;  // ":" or "：" closing the text
};

// Takes off a hotkey "&" ("&&" stays) or, without one, a GTK accelerator "_" at the start of a
// word ("__" stays; "file_name" keeps its "_"), then a closing ":" or "：" when it is the text's
// only colon, then closing dots ("...", ".." or "…").
std::u16string NormalizeText(std::u16string_view text);
// The same, telling what was taken off.
std::u16string NormalizeText(std::u16string_view text, TTextDecoration& taken);

// Adds to translation what NormalizeText takes off native, in native's form, unless the
// translation has its own: a hotkey in front, the dots and the colon behind.
std::u16string DecorateTranslation(std::u16string_view native, std::u16string_view translation);

// The key of the loosest match level: normalised, then folded to one letter case.
std::u16string FoldedKey(std::u16string_view normalized);

}  // namespace pd
