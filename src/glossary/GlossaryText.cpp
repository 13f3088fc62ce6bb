/*
 * Splits a text into its core and its decoration, and dresses a translation the same way.
 * NormalizeText works from the outside in: one hotkey marker, then the closing colon, then the
 * closing dots. DecorateTranslation runs it on the native text just to learn what was taken, then
 * rebuilds in reverse, so the colon ends up last. FoldedKey does not normalise: its caller passes
 * text that has been through NormalizeText.
 */
#include "glossary/GlossaryText.h"

#include "platform/CodePage.h"

namespace pd {
namespace {

// Code units from 0x80 up count as word characters, so an accented letter before "_" also joins
// two words.
bool IsWordCharacter(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 0x80;
}

// The position of the text's hotkey marker of that kind, npos for none. A doubled marker is
// a literal character; a marker at the end marks nothing.
std::size_t FindHotkey(std::u16string_view s, char16_t marker) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != marker) continue;
    if (i + 1 >= s.size()) return std::u16string_view::npos;
    // Both halves of a pair are stepped over, so in "&&&File" the marker found is the third "&",
    // at index 2.
    if (s[i + 1] == marker) {
      ++i;
      continue;
    }
    if (marker == u'&') return i;
    // A GTK accelerator starts a word: the "_" inside "file_name" joins two words.
    if ((i == 0 || !IsWordCharacter(s[i - 1])) && s[i + 1] != u' ') return i;
  }
  return std::u16string_view::npos;
}

bool IsColon(char16_t c) { return c == u':' || c == u'\uFF1A'; }

std::u16string_view ClosingDots(std::u16string_view s) {
  // The longer form is tested first: "..." also ends with "..", which would leave one dot behind.
  if (s.ends_with(u"...")) return s.substr(s.size() - 3);
  if (s.ends_with(u"\u2026")) return s.substr(s.size() - 1);
  if (s.ends_with(u"..")) return s.substr(s.size() - 2);
  return {};
}

bool HasHotkey(std::u16string_view s) {
  return FindHotkey(s, u'&') != std::u16string_view::npos || FindHotkey(s, u'_') != std::u16string_view::npos;
}

}  // namespace

std::u16string NormalizeText(std::u16string_view text, TTextDecoration& taken) {
  taken = {};
  std::u16string s(text);
  for (const char16_t marker : {u'&', u'_'}) {
    if (const std::size_t p = FindHotkey(s, marker); p != std::u16string::npos) {
      s.erase(p, 1);
      taken.Hotkey = marker;
      break;
    }
  }
  if (!s.empty() && IsColon(s.back())) {
    std::size_t colons = 0;
    for (const char16_t c : s) colons += IsColon(c) ? 1 : 0;
    // "Name:" loses its colon, but "a:b:" has two and keeps both.
    if (colons == 1) {
      taken.Colon.assign(1, s.back());
      s.pop_back();
    }
  }
  const std::u16string_view dots = ClosingDots(s);
  if (!dots.empty()) {
    taken.Dots.assign(dots);
    s.resize(s.size() - dots.size());
  }
  return s;
}

std::u16string NormalizeText(std::u16string_view text) {
  TTextDecoration taken;
  return NormalizeText(text, taken);
}

std::u16string DecorateTranslation(std::u16string_view native, std::u16string_view translation) {
  TTextDecoration taken;
  NormalizeText(native, taken);
  std::u16string core(translation);
  std::u16string colon;
  // The translation's own colon is set aside so that dots go before it: native "Name...:" with
  // translation "Nom:" gives "Nom...:".
  if (!core.empty() && IsColon(core.back())) {
    colon.assign(1, core.back());
    core.pop_back();
  }
  if (!taken.Dots.empty() && ClosingDots(core).empty()) core += taken.Dots;
  if (colon.empty()) colon = taken.Colon;
  if (taken.Hotkey && !HasHotkey(core)) core.insert(core.begin(), taken.Hotkey);
  return core + colon;
}

std::u16string FoldedKey(std::u16string_view normalized) {
  // Most keys are ASCII: their folding needs no trip through ICU.
  std::u16string out(normalized);
  for (char16_t& c : out) {
    // One character beyond ASCII discards the partial result and folds the whole input again.
    if (c >= 0x80) return platform::CodePage::FoldCase(normalized);
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return out;
}

}  // namespace pd
