/*
 * Scans small resource scripts and compares the strings reported, each with its line, kind and the
 * name of the block it stands in. The script goes to a temporary file, and the scanner calls back
 * once per string during Scan, which is where the results are collected. One shared script with
 * its expected rows serves the full scan, the scan without dialogs and the UTF-16 scans.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "scanning/ResourceScanner.h"
#include "ScanResults.h"

namespace pd {
namespace {

using testing::ScanTempDir;

using RcFound = std::tuple<int, AnsiString, int, AnsiString>;  // line, text, kind, resource name

// The code page is overwritten at each string, so the caller gets that of the last one, and its
// own value stays if nothing is found.
std::vector<RcFound> ScanRc(const std::string& bytes, bool dialog = true, int* codePage = nullptr) {
  ScanTempDir dir;
  TResourceScanner scanner;
  scanner.Dialog = dialog;
  std::vector<RcFound> found;
  const std::string file = dir.Put("app.rc", bytes);
  scanner.SetFileName(file);
  scanner.SetOnResourceString([&](TResourceScanner& sender, const AnsiString& text, int kind, const AnsiString& name,
                                  const std::string& fileName) {
    EXPECT_EQ(fileName, file);
    found.emplace_back(sender.LineNumber(), text, kind, name);
    if (codePage) *codePage = sender.StringCodePage();
  });
  scanner.Open();
  scanner.Scan();
  return found;
}

// Holds text that must give no row: a dialog inside a comment, the font name, an empty control
// text, window class names and the version block. Blocks use both BEGIN/END and braces, and string
// ids are followed by a tab or a comma.
const char* const kScript =
    "#include \"resource.h\"\n"
    "/* IDD_NOT DIALOG 0, 0, 1, 1 */\n"
    "IDD_ABOUT DIALOGEX 0, 0, 200, 100\n"
    "STYLE DS_MODALFRAME | WS_POPUP\n"
    "CAPTION \"About\"\n"
    "FONT 8, \"MS Shell Dlg\"\n"
    "BEGIN\n"
    "    LTEXT           \"Say \"\"hi\"\"\",IDC_STATIC,7,7,100,8\n"
    "    DEFPUSHBUTTON   \"OK\",IDOK,7,20,50,14\n"
    "    CONTROL         \"\",IDC_LIST,\"SysListView32\",LVS_REPORT,7,40,100,50\n"
    "    CONTROL         \"&Check\",IDC_CHECK,\"Button\",BS_AUTOCHECKBOX,7,90,50,10\n"
    "END\n"
    "IDR_MAIN MENUEX\n"
    "BEGIN\n"
    "    POPUP \"&File\"\n"
    "    BEGIN\n"
    "        MENUITEM \"&Open\\tCtrl+O\", ID_OPEN\n"
    "    END\n"
    "    MENUITEM \"&Help\", ID_HELP\n"
    "END\n"
    "VS_VERSION_INFO VERSIONINFO\n"
    " FILEVERSION 1,0,0,1\n"
    "BEGIN\n"
    "    BLOCK \"StringFileInfo\"\n"
    "    BEGIN\n"
    "        VALUE \"FileDescription\", \"Demo\"\n"
    "    END\n"
    "END\n"
    "STRINGTABLE\n"
    "{\n"
    "    IDS_ONE\t\"One\"\n"
    "    IDS_TWO, \"Two\"\n"
    "}\n"
    "IDA_KEYS\tACCELERATORS\n"
    "BEGIN\n"
    "    \"^C\", ID_COPY\n"
    "END\n";

const std::vector<RcFound> kExpected{
    {5, "About", 1, "IDD_ABOUT"},    {8, "Say \"hi\"", 1, "IDD_ABOUT"}, {9, "OK", 1, "IDD_ABOUT"}, {11, "&Check", 1, "IDD_ABOUT"},
    {15, "&File", 2, "IDR_MAIN"},    {17, "&Open\tCtrl+O", 2, "IDR_MAIN"}, {19, "&Help", 2, "IDR_MAIN"},
    {31, "One", 0, "STRINGTABLE"},  {32, "Two", 0, "STRINGTABLE"},        {36, "^C", 3, "IDA_KEYS"}};

TEST(ResourceScanner, Blocks) {
  EXPECT_EQ(ScanRc(kScript), kExpected);
  std::vector<RcFound> withoutDialog;
  for (const auto& f : kExpected)
    if (std::get<2>(f) != 1) withoutDialog.push_back(f);
  EXPECT_EQ(ScanRc(kScript, false), withoutDialog);
}

TEST(ResourceScanner, Utf16ScriptIsScannedAsUtf8) {
  std::u16string text;
  for (const char c : std::string(kScript)) text += static_cast<char16_t>(c);
  // A non-ASCII text in the string table: "Grüße".
  const std::u16string from = u"\"Two\"";
  text.replace(text.find(from), from.size(), u"\"Gr\u00fc\u00dfe\"");
  std::vector<RcFound> expected = kExpected;
  // Index 8 is the "Two" row; its line stays 32 because the replacement adds no line end.
  std::get<1>(expected[8]) = "Gr\xC3\xBC\xC3\x9F" "e";
  int codePage = -1;
  EXPECT_EQ(ScanRc(testing::Utf16Bytes(text, true), true, &codePage), expected);
  // 65001 is UTF-8: the strings are handed over converted, not in the script's own encoding.
  EXPECT_EQ(codePage, 65001);
  EXPECT_EQ(ScanRc(testing::Utf16Bytes(text, false)), expected);
}

TEST(ResourceScanner, PragmaCodePage) {
  int codePage = -1;
  EXPECT_EQ(ScanRc("#pragma code_page(65001)\nSTRINGTABLE\nBEGIN\n 1 \"x\"\nEND\n", true, &codePage),
            (std::vector<RcFound>{{4, "x", 0, "STRINGTABLE"}}));
  EXPECT_EQ(codePage, 65001);
}

// A block cut off by the end of the file still gives its strings; a header without a body gives
// none.
TEST(ResourceScanner, OpenBlockAtTheEnd) {
  EXPECT_EQ(ScanRc("STRINGTABLE\nBEGIN\n 1 \"x\"\n"), (std::vector<RcFound>{{3, "x", 0, "STRINGTABLE"}}));
  EXPECT_TRUE(ScanRc("STRINGTABLE\n").empty());
}

}  // namespace
}  // namespace pd
