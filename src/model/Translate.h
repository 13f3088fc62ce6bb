#pragma once
// The one door through which every user-interface text of the program passes before it is
// shown: the default dictionary (the first one registered) translates it.
#include <string>
#include <string_view>

namespace pd {

class TVxDictionary;

// The translation by the default dictionary with its missing-translation rule; the text
// itself when no dictionary is registered.
std::string TranslateText(std::string_view text);

// The text through the dictionary (native when the dictionary is absent or the text empty).
std::string FindTranslation(TVxDictionary* dictionary, std::string_view native);

// Resource strings and key names ("Ctrl+", "Enter", ...) are redirected through the
// default dictionary while a dictionary opened with vxdoTranslateResourceStrings is open.
std::string LoadResString(std::string_view text);
std::string KeyName(std::string_view name);

}  // namespace pd
