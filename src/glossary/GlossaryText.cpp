#include "glossary/GlossaryText.h"

namespace pd {

std::u16string NormalizeText(std::u16string_view text) {
  std::u16string s(text);
  if (auto p = s.find(u'&'); p != std::u16string::npos && p + 1 < s.size() && s[p + 1] != u'&')
    s.erase(p, 1);
  if (auto p = s.find(u':'); p != std::u16string::npos && p + 1 == s.size()) s.erase(p, 1);
  if (auto p = s.find(u"..."); p != std::u16string::npos && p + 3 == s.size()) {
    s.erase(p, 3);
  } else if (auto q = s.find(u".."); q != std::u16string::npos && q + 2 == s.size()) {
    s.erase(q, 2);
  }
  return s;
}

std::u16string DecorateTranslation(std::u16string_view native, std::u16string_view translation) {
  std::u16string s(translation);
  auto has = [](std::u16string_view t, std::u16string_view what) { return t.find(what) != std::u16string_view::npos; };
  if (has(native, u"&") && !has(translation, u"&")) s.insert(s.begin(), u'&');
  if (has(native, u":") && !has(translation, u":")) s += u':';
  if (has(native, u"...")) {
    if (!has(translation, u"...")) s += u"...";
  } else if (has(native, u"..") && !has(translation, u"..")) {
    s += u"..";
  }
  return s;
}

}  // namespace pd
