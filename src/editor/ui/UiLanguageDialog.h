#pragma once
// The choice of the language in which the program speaks, among the languages of the
// dictionary that translates it.
#include <string>

class QWidget;

namespace pd {

class TVxDictionary;
class TVxLanguage;

// "Deutsch (German)": the name a user of the language recognises first.
std::string UiLanguageName(const TVxLanguage& language);

// The chosen language index, or -1 when cancelled.
int ChooseUiLanguage(TVxDictionary& dictionary, int current, QWidget* parent);

}  // namespace pd
