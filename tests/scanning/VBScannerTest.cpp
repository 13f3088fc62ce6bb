/*
 * Tests the two ways a Visual Basic file is scanned: Scan, which reports the literals in the code
 * after the attribute lines, and ScanForm, which reports the string properties of the controls
 * described before them. ScanVB and ScanVBForm each write the text to a file, run a new scanner
 * over it and return what its callback received. Both need the file name and the callback set
 * before Open and the scan.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "model/Exceptions.h"
#include "platform/Error.h"
#include "scanning/VBScanner.h"
#include "ScanResults.h"

namespace pd {
namespace {

using testing::Found;
using testing::ScanSettings;
using testing::ScanTempDir;

const std::string kHead = "Attribute VB_Name = \"Module1\"\r\n";

std::vector<Found> ScanVB(const std::string& text, const ScanSettings& settings = {}) {
  ScanTempDir dir;
  TVBScanner scanner;
  return testing::ScanText(scanner, dir.Put("Module1.bas", kHead + text), settings);
}

struct Case {
  const char* name;
  std::string text;
  std::vector<Found> found;
};

TEST(VBScanner, Literals) {
  const Case cases[] = {
      {"doubled quote", "s = \"Say \"\"hi\"\"\"", {{2, "Say \"hi\""}}},
      {"plus with Chr between", "s = \"One\" + Chr(13) + \"Two\"", {{2, "One\rTwo"}}},
      {"Chr$ and blanks", "s = \"A\" + Chr$( 10 )", {{2, "A\n"}}},
      {"ampersand does not join", "s = \"One\" & \"Two\"", {{2, "One"}, {2, "Two"}}},
      {"Chr of a variable is code", "If Chr(KeyAscii) = \"x\" Then", {{2, "x"}}},
      {"MyChr is no Chr", "s = MyChr(5) + \"x\"", {{2, "x"}}},
      {"Chr alone", "c = Chr(65)", {{2, "A"}}},
      {"unclosed literal", "s = \"abc", {{2, "abc"}}},
      {"apostrophe comment", "s = \"a\" ' \"no\"", {{2, "a"}}},
      {"Rem statement", "Rem \"no\"\r\n  REM \"no\"\r\ns = \"a\": Rem \"no\"\r\nt = \"b\":Rem \"no\"", {{4, "a"}, {5, "b"}}},
      {"Rem inside a word or string", "Remark = \"x\"\r\ns = \"Rem y\"", {{2, "x"}, {3, "Rem y"}}},
      {"continued statement", "s = \"One\" + _\r\n    \"Two\" + _\r\n    \"Three\"", {{4, "OneTwoThree"}}},
      {"underscore without blank continues nothing", "s = a_\r\nt = \"b\"", {{3, "b"}}},
      {"only after the attributes", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanVB(c.text), c.found) << c.name;
}

TEST(VBScanner, CodeStartsAfterTheAttributes) {
  ScanTempDir dir;
  TVBScanner scanner;
  const std::string form =
      "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   Caption = \"Form\"\r\nEnd\r\n"
      "Attribute VB_Name = \"frmMain\"\r\nAttribute VB_Exposed = False\r\nPrivate Sub X()\r\n  s = \"Code\"\r\n";
  EXPECT_EQ(testing::ScanText(scanner, dir.Put("frmMain.frm", form), {}), (std::vector<Found>{{8, "Code"}}));
  TVBScanner none;
  // With no attribute line the code never begins, and the result is empty.
  EXPECT_TRUE(testing::ScanText(none, dir.Put("x.bas", "s = \"a\"\r\n"), {}).empty());
}

using FormFound = std::tuple<AnsiString, AnsiString, AnsiString, AnsiString, AnsiString>;  // value class prop form ctl

// Keeps the callback's arguments in the order of FormFound and leaves out the unnamed string. A
// failure of the scan passes through to the caller as an exception.
std::vector<FormFound> ScanVBForm(const std::string& text) {
  ScanTempDir dir;
  TVBScanner scanner;
  std::vector<FormFound> found;
  scanner.SetFileName(dir.Put("frmMain.frm", text));
  scanner.SetOnFormString([&](TVBScanner&, const AnsiString& value, const std::string&, const AnsiString& cls,
                              const AnsiString& prop, const AnsiString& form, const AnsiString& ctl) {
    found.emplace_back(value, cls, prop, form, ctl);
  });
  scanner.Open();
  scanner.ScanForm();
  return found;
}

TEST(VBScanner, ScanForm) {
  const std::string text =
      "VERSION 5.00\r\n"
      "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"\r\n"
      "Begin VB.Form frmMain \r\n"
      "   Caption         =   \"Main\"\r\n"
      "   Icon            =   \"frmMain.frx\":0000\r\n"
      "   BeginProperty Font \r\n"
      "      Name            =   \"Arial\"\r\n"
      "   EndProperty\r\n"
      "   Begin VB.Frame fraOptions \r\n"
      "      Caption         =   \"Options\"\r\n"
      "      Begin VB.CommandButton cmdOK \r\n"
      "         Caption         =   \"OK\"\r\n"
      "         ToolTipText     =   \"Say \"\"yes\"\"\"\r\n"
      "         Picture         =   \"frmMain.frx\" : 0010\r\n"
      "         EndDate         =   \"2024\"\r\n"
      "      End\r\n"
      "      Tag             =   \"frame tag\"\r\n"
      "   End\r\n"
      "   Begin VB.Menu mnuFile \r\n"
      "      Caption         =   \"&File\"\r\n"
      "      Begin VB.Menu mnuOpen \r\n"
      "         Caption         =   \"&Open\"\r\n"
      "      End\r\n"
      "   End\r\n"
      "   Begin VB.ListBox lstItems \r\n"
      "      ItemData        =   \"frmMain.frx\":0020\r\n"
      "      List            =   $\"frmMain.frx\":0030\r\n"
      "      Tabs(1)         =   \"First\"\r\n"
      "   End\r\n"
      "End\r\n"
      "Attribute VB_Name = \"frmMain\"\r\n"
      "Private Sub X()\r\n  s = \"Code\"\r\nEnd Sub\r\n";
  // The form's own properties carry an empty control name. A property inside a BeginProperty block
  // gets the block's name in front, as in Font.Name, and an index is dropped, so Tabs(1) gives
  // Tabs. Strings followed by a colon and an offset refer to the .frx file and are not reported.
  // "frame tag" comes after the button's End and must go to fraOptions again, while EndDate must
  // not be taken for an End. The literal in the code after the attributes does not appear.
  EXPECT_EQ(ScanVBForm(text), (std::vector<FormFound>{
                                  {"Main", "VB.Form", "Caption", "frmMain", ""},
                                  {"Arial", "VB.Form", "Font.Name", "frmMain", ""},
                                  {"Options", "VB.Frame", "Caption", "frmMain", "fraOptions"},
                                  {"OK", "VB.CommandButton", "Caption", "frmMain", "cmdOK"},
                                  {"Say \"yes\"", "VB.CommandButton", "ToolTipText", "frmMain", "cmdOK"},
                                  {"2024", "VB.CommandButton", "EndDate", "frmMain", "cmdOK"},
                                  {"frame tag", "VB.Frame", "Tag", "frmMain", "fraOptions"},
                                  {"&File", "VB.Menu", "Caption", "frmMain", "mnuFile"},
                                  {"&Open", "VB.Menu", "Caption", "frmMain", "mnuOpen"},
                                  {"First", "VB.ListBox", "Tabs", "frmMain", "lstItems"},
                              }));
}

TEST(VBScanner, BinaryFormFailsClearly) {
  // The literal is split after \x05 because the F of "Form1" is a hex digit and would be read as
  // part of the escape. The length of 13 keeps the NUL bytes in the string.
  const std::string binary("\xFC\x00\x01\x00\x05" "Form1\x00\x00\x1F", 13);
  EXPECT_THROW(ScanVBForm(binary), EVxUnknownFormat);
  // A version line alone is not enough: without a Begin there is no form to scan, and the same
  // exception is thrown.
  EXPECT_THROW(ScanVBForm("VERSION 5.00\r\n"), EVxUnknownFormat);
}

}  // namespace
}  // namespace pd
