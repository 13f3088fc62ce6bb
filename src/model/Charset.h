#pragma once
// Code pages, character sets and keyboard layouts of locales.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Locale.h"

namespace pd {

using platform::LCID;

// The ANSI code page of a locale; by primary language when the system has none.
int CodePageOfLocale(LCID lcid);
// The Windows character set of a code page (1 when the table has none).
int CharsetOfCodePage(int codePage);
// The character set of the lowest code-page bit of the locale's font signature.
int CharsetOfLocale(LCID lcid);
// Code page 0 counts as installed.
bool IsCodePageInstalled(int codePage);
// The (character set, code page) entry of one font-signature bit; "Invalid charset code"
// (ERangeError) outside 0..31.
std::pair<int, int> CharsetEntry(int bit);

// Keyboard layouts are recorded, not switched: the desktop decides. The recorded layout is
// what a later query (and the tests) see.
void ActivateKeyboard(LCID lcid);
LCID ActiveKeyboardLayout();
void SetInstalledKeyboardLayouts(std::vector<LCID> layouts);  // the first is the one active at start

}  // namespace pd
