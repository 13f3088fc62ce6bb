#pragma once
// The one door through which every user-interface text of the program passes before it is
// shown: the default dictionary (the first one registered) translates it.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "model/Format.h"
#include "model/UserInterface.h"

namespace pd {

class TVxDictionary;

// The translation by the default dictionary with its missing-translation rule; the text
// itself when no dictionary is registered or the default one is not open.
std::string TranslateText(std::string_view text);

// The native text that TranslateText turned into this one, unless two natives share it: a
// window built with translated texts gives its form translator the natives back.
std::optional<std::string> NativeOfShownText(const std::string& shown);

// Sees every text that TranslateText is asked for: the program lists its own user-interface
// strings this way, so that its translations can be checked for completeness.
using TTranslationObserver = void (*)(std::string_view text);
void SetTranslationObserver(TTranslationObserver observer);
// Look-ups that bypass TranslateText (the form translator's) tell the observer too.
void ObserveText(std::string_view text);

// Marks a literal of the user interface that is kept in a variable and translated where it
// is shown, so that the program's list of its own texts finds it.
constexpr const char* UiText(const char* text) { return text; }

// The text through the dictionary (native when the dictionary is absent or the text empty).
std::string FindTranslation(TVxDictionary* dictionary, std::string_view native);

// Resource strings and key names ("Ctrl+", "Enter", ...) pass through the default
// dictionary while a dictionary opened with vxdoTranslateResourceStrings redirects them.
std::string LoadResString(std::string_view text);
std::string KeyName(std::string_view name);
// The names that a shortcut text is made of.
inline constexpr const char* kKeyNames[] = {"BkSp", "Tab",  "Esc",   "Enter", "Space", "PgUp",
                                            "PgDn", "End",  "Home",  "Left",  "Up",    "Right",
                                            "Down", "Ins",  "Del",   "Shift+", "Ctrl+", "Alt+"};

// Formatting helpers translate the format first, then format.
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);
// Message helpers translate the text, then show it.
int MessageText(std::string_view text, TMsgDlgType type, unsigned buttons, int helpContext = 0);
int MessageFormat(std::string_view format, std::initializer_list<FormatArg> args, TMsgDlgType type,
                  unsigned buttons, int helpContext = 0);
void ShowMessageText(std::string_view text);
void ShowMessageFormat(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace pd
