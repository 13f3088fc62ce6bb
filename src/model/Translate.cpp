/*
 * Shows native texts through the default dictionary and keeps a reverse map from shown text to
 * native. TranslateText does the work: it tells the observer, asks the dictionary and records each
 * text that came back changed. The format and message helpers go through it, and LoadResString
 * does so while a dictionary redirects resource strings. NativeOfShownText reads the map, whose
 * entries outlive a change of language because nothing erases them.
 */
#include "model/Translate.h"

#include <unordered_map>

#include "model/Dictionaries.h"
#include "model/Dictionary.h"

namespace pd {

std::string FindTranslation(TVxDictionary* dictionary, std::string_view native) {
  if (!dictionary || native.empty()) return std::string(native);
  return dictionary->GetTranslation(native);
}

namespace {
TTranslationObserver g_observer = nullptr;
}

void SetTranslationObserver(TTranslationObserver observer) { g_observer = observer; }

namespace {

// Shown text → its native; an empty native marks a text that two natives translate to.
std::unordered_map<std::string, std::string>& ShownTexts() {
  static std::unordered_map<std::string, std::string> texts;
  return texts;
}

}  // namespace

std::string TranslateText(std::string_view text) {
  if (g_observer) g_observer(text);
  TVxDictionary* d = TVxDictionaries::Instance().Default();
  if (!d || !d->Active()) return std::string(text);
  std::string shown = FindTranslation(d, text);
  if (shown != text && !text.empty()) {
    auto [it, added] = ShownTexts().emplace(shown, std::string(text));
    // If "Close" and "Shut" both show as "Schließen", the second one empties the entry. It stays
    // empty, because no later text that gets here equals the empty string.
    if (!added && it->second != text) it->second.clear();
  }
  return shown;
}

void ObserveText(std::string_view text) {
  if (g_observer) g_observer(text);
}

std::optional<std::string> NativeOfShownText(const std::string& shown) {
  const auto it = ShownTexts().find(shown);
  if (it == ShownTexts().end() || it->second.empty()) return std::nullopt;
  return it->second;
}

std::string LoadResString(std::string_view text) {
  // Texts that are not redirected return before TranslateText, so the observer does not hear of
  // them.
  if (!TVxDictionaries::Instance().Redirected()) return std::string(text);
  return TranslateText(text);
}

std::string KeyName(std::string_view name) { return LoadResString(name); }

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
  // The look-up uses the format with its specifiers, so one dictionary row serves whatever the
  // arguments are.
  return Format(TranslateText(format), args);
}

int MessageText(std::string_view text, TMsgDlgType type, unsigned buttons, int helpContext) {
  return UserInterface().MessageDlg(TranslateText(text), type, buttons, helpContext);
}

int MessageFormat(std::string_view format, std::initializer_list<FormatArg> args, TMsgDlgType type,
                  unsigned buttons, int helpContext) {
  return UserInterface().MessageDlg(FormatText(format, args), type, buttons, helpContext);
}

void ShowMessageText(std::string_view text) { UserInterface().ShowMessage(TranslateText(text)); }

void ShowMessageFormat(std::string_view format, std::initializer_list<FormatArg> args) {
  UserInterface().ShowMessage(FormatText(format, args));
}

}  // namespace pd
