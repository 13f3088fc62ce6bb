/*
 * Answers Qt's lookups in the QShortcut context with key names from the program's dictionary.
 * translate maps Qt's name to the program's own, passes that to KeyName, and returns a null string
 * wherever Qt should keep its own text.
 */
#include "platform/ui/KeyNameTranslator.h"

#include <cstring>
#include <string>

#include "model/Translate.h"

namespace pd {

const char* ProgramKeyName(const char* qtName) {
  static const struct {
    const char* qt;
    const char* program;
  } kNames[] = {
      {"Ctrl", "Ctrl+"}, {"Shift", "Shift+"}, {"Alt", "Alt+"},  {"Backspace", "BkSp"}, {"Tab", "Tab"},
      {"Esc", "Esc"},    {"Return", "Enter"}, {"Enter", "Enter"}, {"Space", "Space"},   {"PgUp", "PgUp"},
      {"PgDown", "PgDn"}, {"End", "End"},     {"Home", "Home"},  {"Left", "Left"},      {"Up", "Up"},
      {"Right", "Right"}, {"Down", "Down"},   {"Ins", "Ins"},    {"Del", "Del"},
  };
  for (const auto& n : kNames)
    if (std::strcmp(n.qt, qtName) == 0) return n.program;
  // Empty rather than null, because translate builds a std::string from the result.
  return "";
}

QString TKeyNameTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
  if (!context || !sourceText || std::strcmp(context, "QShortcut") != 0) return {};
  const std::string name = ProgramKeyName(sourceText);
  if (name.empty()) return {};
  // The lookup uses the name with its plus: "Ctrl" asks for "Ctrl+", and an answer of "Strg+"
  // leaves here as "Strg".
  std::string translated = KeyName(name);
  if (translated == name) return {};  // not redirected or not translated: Qt's own text
  // Qt joins modifiers with its own "+"; ours carry it in the name.
  if (name.back() == '+' && !translated.empty() && translated.back() == '+') translated.pop_back();
  return QString::fromStdString(translated);
}

}  // namespace pd
