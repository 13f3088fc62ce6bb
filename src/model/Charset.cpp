/*
 * Maps locales to code pages and character sets, and records which keyboard layout counts as
 * active. The system's locale data is asked first; a switch on the primary language and a fixed
 * table supply the rest. The keyboard functions share one static state and touch no real keyboard.
 */
#include "model/Charset.h"

#include <array>

#include "platform/CodePage.h"
#include "platform/Error.h"

namespace pd {
namespace {

struct CharsetPair {
  int charset;
  int codePage;
};

// Indexed by the code-page bits of a font signature.
constexpr std::array<CharsetPair, 32> kCharsets = [] {
  // Slots not listed below stay {0, 0}. A lookup by bit returns that pair as it is, without an
  // error.
  std::array<CharsetPair, 32> t{};
  t[0] = {0, 1252};
  t[1] = {238, 1250};
  t[2] = {204, 1251};
  t[3] = {161, 1253};
  t[4] = {162, 1254};
  t[5] = {177, 1255};
  t[6] = {178, 1256};
  t[7] = {186, 1257};
  t[16] = {222, 874};
  t[17] = {128, 932};
  t[18] = {134, 936};
  t[19] = {129, 949};
  t[20] = {136, 950};
  t[21] = {130, 1361};
  t[22] = {163, 1258};
  return t;
}();

struct KeyboardState {
  std::vector<LCID> installed{platform::LANG_ENGLISH_US};
  LCID active = platform::LANG_ENGLISH_US;
};

// Built on first use, so it is ready even for calls made during static initialisation.
KeyboardState& Keyboards() {
  static KeyboardState state;
  return state;
}

}  // namespace

int CodePageOfLocale(LCID lcid) {
  if (auto data = platform::Locale::Get(lcid); data && data->ansiCodePage >= 1) return data->ansiCodePage;
  const int primary = platform::PrimaryLangId(lcid);
  const int sub = platform::SubLangId(lcid);
  switch (primary) {
    case 1: case 41: return 1256;
    // The sub-language decides within one primary language: 0x0404 has sub 1 and gives 950, 0x0804
    // has sub 2 and gives 936.
    case 4: return (sub == 1 || sub == 3) ? 950 : 936;
    case 5: case 14: case 21: case 24: case 27: case 28: case 36: return 1250;
    case 8: return 1253;
    case 13: return 1255;
    case 17: return 932;
    case 18: return 949;
    case 26: return (sub == 1 || sub == 2) ? 1250 : 1251;
    case 2: case 25: case 34: case 35: return 1251;
    case 30: return 874;
    case 31: return 1254;
    case 37: case 38: case 39: return 1257;
    case 42: return 1258;
    default: return 1252;
  }
}

std::pair<int, int> CharsetEntry(int bit) {
  if (bit < 0 || bit >= 32) throw ERangeError("Invalid charset code");
  return {kCharsets[bit].charset, kCharsets[bit].codePage};
}

int CharsetOfCodePage(int codePage) {
  for (const auto& e : kCharsets)
    if (e.codePage == codePage) return e.charset;
  return 1;
}

int CharsetOfLocale(LCID lcid) {
  const auto data = platform::Locale::Get(lcid);
  const std::uint32_t sig = data ? data->codePageSignature : 0;
  // The lowest set bit wins: signature 0x6 has bits 1 and 2 and returns 238 from bit 1. Without
  // locale data the signature is 0 and the result is entry 0.
  for (int bit = 0; bit < 32; ++bit)
    if (sig & (1u << bit)) return kCharsets[bit].charset;
  return kCharsets[0].charset;
}

bool IsCodePageInstalled(int codePage) { return codePage == 0 || platform::CodePage::IsAvailable(codePage); }

void ActivateKeyboard(LCID lcid) {
  auto& k = Keyboards();
  // Compares only the low byte, the language without its region: with 0x0409 and 0x0407 installed,
  // 0x0807 activates 0x0407. The first match in installed order wins.
  for (LCID layout : k.installed)
    if ((layout & 0xFF) == (lcid & 0xFF)) {
      k.active = layout;
      return;
    }
  for (LCID layout : k.installed)
    if ((layout & 0xFF) == static_cast<LCID>(platform::PrimaryLangId(lcid))) {
      k.active = layout;
      return;
    }
  // With no match the first installed layout becomes active, or US English if the list is empty.
  k.active = k.installed.empty() ? platform::LANG_ENGLISH_US : k.installed.front();
}

LCID ActiveKeyboardLayout() { return Keyboards().active; }

void SetInstalledKeyboardLayouts(std::vector<LCID> layouts) {
  auto& k = Keyboards();
  k.installed = std::move(layouts);
  // The earlier active layout is dropped even if the new list still contains it.
  k.active = k.installed.empty() ? platform::LANG_ENGLISH_US : k.installed.front();
}

}  // namespace pd
