#include "model/Translate.h"

namespace pd {

std::string TranslateText(std::string_view text) { return std::string(text); }
std::string FindTranslation(TVxDictionary*, std::string_view native) { return std::string(native); }
std::string LoadResString(std::string_view text) { return std::string(text); }
std::string KeyName(std::string_view name) { return std::string(name); }

}  // namespace pd
