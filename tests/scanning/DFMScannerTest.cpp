/*
 * Textual and binary form files are scanned from a temporary directory and the strings,
 * components, translator targets and skipped properties they yield are compared with ordered
 * lists. Text goes through TDFMScanner and ScanForm, bytes through TDFMReader and ReadForm, and
 * both deliver results through callbacks that have to be set before the run starts. Binary input
 * is put together from small builders such as Object, Prop and List, nested like the form itself.
 * The central tests give the same form in both notations and hold the two classes to one expected
 * list, so a change to a sample has to be made in its counterpart and in that list too.
 */
#include <gtest/gtest.h>

#include "DFMFormBuilder.h"
#include "ScanTestSupport.h"
#include "model/Exceptions.h"
#include "model/TargetProperties.h"
#include "platform/Error.h"
#include "scanning/DFMScanner.h"

namespace pd {
namespace {

using namespace testing::dfm;
using testing::ScanTempDir;

// Writes the text to a new temporary directory, scans it and returns the reports in callback
// order. If components is given, (class, name) pairs are appended to it without clearing it first,
// so a caller that scans twice needs a fresh vector each time. The directory object is declared
// before the scanner and so outlives it.
std::vector<Report> ScanTextForm(const std::string& text,
                                 std::vector<std::pair<AnsiString, AnsiString>>* components = nullptr) {
  ScanTempDir dir;
  TDFMScanner scanner(dir.Put("Form1.dfm", text));
  std::vector<Report> found;
  scanner.SetOnFormString(Collect(found));
  // With a null pointer no component callback is set, so those calls also exercise the scanner
  // without a handler for components.
  if (components)
    scanner.SetOnComponent([components](const AnsiString& c, const AnsiString& n) { components->emplace_back(c, n); });
  scanner.ScanForm();
  return found;
}

// Binary counterpart of ScanTextForm. It returns the same Report type, which lets one expected
// list be compared with either result.
std::vector<Report> ReadBinaryForm(const std::string& bytes) {
  ScanTempDir dir;
  TDFMReader reader(dir.Put("Form1.dfm", bytes));
  std::vector<Report> found;
  reader.SetOnFormString(Collect(found));
  reader.ReadForm();
  return found;
}

// Ends every line with CR LF, the last one included, so results can be put one after another
// without a separator. The pointers are read only during the call, which is why callers may pass
// c_str() of a temporary string.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// One form, as the form designer writes it in both forms.
const std::string kTreeData = TreeData({{"First", {{"Child", {}}}}, {"Second", {}}});
// Two rows: "Name" with the further text "Size", then "Other". They are expected back row by row
// as Name, Size, Other. The tree above is expected depth first: First, Child, Second.
const std::string kListData = ListData({{"Name", "Size"}, {"Other"}});

// Text notation of the form that SampleBinary builds. It mixes the three header words object,
// inherited and inline, a child position in brackets, a doubled quote, character codes between
// literals, a string joined over two lines, string lists, a collection, hex blocks and a
// translator's nested list.
std::string SampleText() {
  // The tree's hex is cut after 20 bytes, so the scanner has to gather the lines up to the closing
  // brace before it can read the nodes. The temporaries behind the c_str() calls live until Lines
  // has returned, which makes passing them here valid.
  return Lines({"inherited Form2: TForm2",
                "  Left = 192",
                "  Caption = 'Main window'",
                "  Font.Name = 'Tahoma'",
                "  Font.Style = [fsBold]",
                "  Hint = ",
                "    'A hint that is long enough to be written ' +",
                "    'over two lines'",
                "  object Panel1: TPanel",
                "    Caption = 'Line one'#13#10'Line two'",
                "    object Button1: TButton [0]",
                "      Caption = '&OK'",
                "      Default = True",
                "    end",
                "  end",
                "  inline Frame1: TFrame1",
                "    object Label1: TLabel",
                "      Caption = 'It''s here'",
                "    end",
                "  end",
                "  object Memo1: TMemo",
                "    Lines.Strings = (",
                "      'One'",
                "      'Two'",
                "      'Three')",
                "  end",
                "  object ListBox1: TListBox",
                "    Items.Strings = (",
                "      'One'",
                "      'Two')",
                "  end",
                "  object StatusBar1: TStatusBar",
                "    Panels = <",
                "      item",
                "        Text = 'Ready'",
                "        Width = 200",
                "      end",
                "      item",
                "        Text = 'Idle'",
                "      end>",
                "  end",
                "  object TreeView1: TTreeView",
                "    Items.Data = {",
                ("      " + Hex(kTreeData.substr(0, 20))).c_str(),
                ("      " + Hex(kTreeData.substr(20)) + "}").c_str(),
                "  end",
                "  object ListView1: TListView",
                ("    Items.Data = {" ),
                ("      " + Hex(kListData) + "}").c_str(),
                "  end",
                "  object VxTranslator1: TVxTranslator",
                "    TargetsData = (",
                "      1",
                "      1",
                "      (",
                "        ''",
                "        'Caption'",
                "        0))",
                "  end",
                "end"});
}

// Byte notation of the form in SampleText. Inner objects are built first because Object takes the
// finished bytes of its children as an argument. The last argument, where given, carries the flags
// that the text writes as a header word or a position.
std::string SampleBinary() {
  // "\x09" is the value that the text writes as True. "\xF2" followed by Int8(0) is the child
  // position, "[0]" in the text.
  const std::string button =
      Object("TButton", "Button1", Prop("Caption", Str("&OK")) + Prop("Default", "\x09"), "", "\xF2" + Int8(0));
  // The text's #13#10 between two literals is simply a CR LF inside one string here, and both
  // notations must report the same value.
  const std::string panel =
      Object("TPanel", "Panel1", Prop("Caption", Str("Line one\r\nLine two")), button);
  // "\xF4" marks what the text calls inline. The doubled quote of 'It''s here' exists only in the
  // text notation, so a single one is stored here.
  const std::string frame = Object("TFrame1", "Frame1", "", Object("TLabel", "Label1", Prop("Caption", Str("It's here"))), "\xF4");
  const std::string memo = Object("TMemo", "Memo1", Prop("Lines.Strings", List(Str("One") + Str("Two") + Str("Three"))));
  const std::string list = Object("TListBox", "ListBox1", Prop("Items.Strings", List(Str("One") + Str("Two"))));
  // 200 does not fit a signed byte, which ends at 127, so Width is stored as Int16; the same holds
  // for Left = 192 on the form. The second item has no Width, as in the text.
  const std::string status = Object(
      "TStatusBar", "StatusBar1",
      Prop("Panels", Collection(Item(Prop("Text", Str("Ready")) + Prop("Width", Int16(200))) + Item(Prop("Text", Str("Idle"))))));
  const std::string tree = Object("TTreeView", "TreeView1", Prop("Items.Data", Binary(kTreeData)));
  const std::string listView = Object("TListView", "ListView1", Prop("Items.Data", Binary(kListData)));
  // The inner List stands for the inner parentheses of the text: version 1, one entry, then that
  // entry's class, property and number.
  const std::string translator =
      Object("TVxTranslator", "VxTranslator1",
             Prop("TargetsData", List(Int8(1) + Int8(1) + List(Str("") + Str("Caption") + Int8(0)))));
  // The "\xF1" flag stands for inherited. The set in Font.Style is a list of names closed by
  // kNull, so a reader has to run through it to find the next property. Hint is one long string
  // here but two joined literals in the text.
  return Form(Object("TForm2", "Form2",
                     Prop("Left", Int16(192)) + Prop("Caption", Str("Main window")) + Prop("Font.Name", Str("Tahoma")) +
                         Prop("Font.Style", "\x0B" + Short("fsBold") + kNull) +
                         Prop("Hint", LStr("A hint that is long enough to be written over two lines")),
                     panel + frame + memo + list + status + tree + listView + translator, "\xF1"));
}

// Holds both notations to one list, order included, so a difference between the two readers fails
// even if each result looks plausible alone.
TEST(DFMScanner, TextAndBinaryFormsReportTheSame) {
  // A report holds the value, the class of the component, the property, the class of the form and
  // the component's name, which is empty for the form itself. A memo's lines come as one value
  // joined by CR LF, a list box's lines one by one. Collection items are reported under the
  // component that owns them, with the item's own property name. Label1 sits in a frame, yet its
  // form class stays TForm2. The strings in TargetsData do not appear at all.
  const std::vector<Report> expected{
      {"Main window", "TForm2", "Caption", "TForm2", ""},
      {"Tahoma", "TForm2", "Font.Name", "TForm2", ""},
      {"A hint that is long enough to be written over two lines", "TForm2", "Hint", "TForm2", ""},
      {"Line one\r\nLine two", "TPanel", "Caption", "TForm2", "Panel1"},
      {"&OK", "TButton", "Caption", "TForm2", "Button1"},
      {"It's here", "TLabel", "Caption", "TForm2", "Label1"},
      {"One\r\nTwo\r\nThree", "TMemo", "Lines.Strings", "TForm2", "Memo1"},
      {"One", "TListBox", "Items.Strings", "TForm2", "ListBox1"},
      {"Two", "TListBox", "Items.Strings", "TForm2", "ListBox1"},
      {"Ready", "TStatusBar", "Text", "TForm2", "StatusBar1"},
      {"Idle", "TStatusBar", "Text", "TForm2", "StatusBar1"},
      {"First", "TTreeView", "Items.Data", "TForm2", "TreeView1"},
      {"Child", "TTreeView", "Items.Data", "TForm2", "TreeView1"},
      {"Second", "TTreeView", "Items.Data", "TForm2", "TreeView1"},
      {"Name", "TListView", "Items.Data", "TForm2", "ListView1"},
      {"Size", "TListView", "Items.Data", "TForm2", "ListView1"},
      {"Other", "TListView", "Items.Data", "TForm2", "ListView1"},
  };
  // Filled by the text scan alone. Components are listed where their header stands, parent before
  // child, and also when they have no string to report, like Frame1 and VxTranslator1.
  std::vector<std::pair<AnsiString, AnsiString>> components;
  EXPECT_EQ(ScanTextForm(SampleText(), &components), expected);
  EXPECT_EQ(ReadBinaryForm(SampleBinary()), expected);
  EXPECT_EQ(components, (std::vector<std::pair<AnsiString, AnsiString>>{
                            {"TForm2", "Form2"}, {"TPanel", "Panel1"}, {"TButton", "Button1"}, {"TFrame1", "Frame1"},
                            {"TLabel", "Label1"}, {"TMemo", "Memo1"}, {"TListBox", "ListBox1"},
                            {"TStatusBar", "StatusBar1"}, {"TTreeView", "TreeView1"}, {"TListView", "ListView1"},
                            {"TVxTranslator", "VxTranslator1"}}));
}

// What the translator components of a form stream as their targets, read from one form
// file by the scanner of its kind.
std::vector<std::vector<TVxTargetProperty>> TargetsOf(const std::string& bytes, bool text) {
  ScanTempDir dir;
  const std::string file = dir.Put("Form1.dfm", bytes);
  std::vector<std::vector<TVxTargetProperty>> found;
  // The last ten characters are compared because "Translator" has ten, so TVxTranslator and
  // TVxExtendedTranslator both pass. A class name shorter than that has no such tail to take.
  auto collect = [&](const AnsiString& className, const AnsiString& componentName, const TVxTargetProperties& t) {
    EXPECT_EQ(className.substr(className.size() - 10), "Translator");
    EXPECT_EQ(componentName, "VxTranslator1");
    // One inner vector is added for each callback, so comparing with a single-element list also
    // proves that the callback ran exactly once.
    found.push_back(t.All());
  };
  // Both classes accept the same callback but are started by different methods, so the branches
  // differ only in type and in the final call.
  if (text) {
    TDFMScanner scanner(file);
    scanner.SetOnTargetsData(collect);
    scanner.ScanForm();
  } else {
    TDFMReader reader(file);
    reader.SetOnTargetsData(collect);
    reader.ReadForm();
  }
  return found;
}

// Runs two storage layouts through both readers, then damaged or newer data, which must raise
// EVxError instead of giving a partial list.
TEST(DFMScanner, TranslatorTargetsInBothForms) {
  // The last line closes the third entry and the whole list, so callers put only the version and
  // the count in front. The third entry equals the first.
  const std::string textEntries = Lines({"      (", "        ''", "        'Caption'", "        0)", "      (",
                                         "        'TLabel'", "        'Caption'", "        1)", "      (", "        ''",
                                         "        'Caption'", "        0))"});
  const std::string binaryEntries = List(Str("") + Str("Caption") + Int8(0)) +
                                    List(Str("TLabel") + Str("Caption") + Int8(1)) +
                                    List(Str("") + Str("Caption") + Int8(0));
  // The number ending an entry selects the kind: 0 gives vxtkInclude, 1 gives vxtkExclude. Three
  // entries are stored under a count of 3, but two are expected.
  const std::vector<TVxTargetProperty> expected{{"", "Caption", vxtkInclude}, {"TLabel", "Caption", vxtkExclude}};
  auto text = [&](const std::string& translator, const std::string& property, const std::string& lines) {
    return "object Form1: TForm1\r\n  object VxTranslator1: " + translator + "\r\n    " + property + " = (\r\n" + lines +
           "  end\r\nend\r\n";
  };
  auto binary = [&](const std::string& translator, const std::string& property, const std::string& value) {
    return Form(Object("TForm1", "Form1", "", Object(translator, "VxTranslator1", Prop(property, value))));
  };
  // A repeated entry is kept once.
  EXPECT_EQ(TargetsOf(text("TVxTranslator", "TargetsData", Lines({"      1", "      3"}) + textEntries), true),
            (std::vector<std::vector<TVxTargetProperty>>{expected}));
  // Int8(1) is the version and Int8(3) the number of entries, the same two values that open the
  // text list.
  EXPECT_EQ(TargetsOf(binary("TVxTranslator", "TargetsData", List(Int8(1) + Int8(3) + binaryEntries)), false),
            (std::vector<std::vector<TVxTargetProperty>>{expected}));
  // The older list: a count, then class and property names, all of them targets.
  const std::vector<TVxTargetProperty> old{{"TButton", "Caption", vxtkInclude}, {"", "Hint", vxtkInclude}};
  // This layout has no version in front: 2 is the number of pairs, followed by four strings. An
  // empty class name, as in ('', 'Hint'), is kept as it is.
  EXPECT_EQ(TargetsOf(text("TVxExtendedTranslator", "Data",
                           Lines({"      2", "      'TButton'", "      'Caption'", "      ''", "      'Hint')"})),
                      true),
            (std::vector<std::vector<TVxTargetProperty>>{old}));
  EXPECT_EQ(TargetsOf(binary("TVxExtendedTranslator", "Data", List(Int8(2) + Str("TButton") + Str("Caption") +
                                                                   Str("") + Str("Hint"))),
                      false),
            (std::vector<std::vector<TVxTargetProperty>>{old}));

  // The message is compared as a prefix, so a case can leave out a part that varies, such as the
  // byte position at the end of the binary messages.
  struct Failure {
    const char* name;
    std::string bytes;
    bool text;
    std::string message;
  };
  const Failure failures[] = {
      {"newer version, text", text("TVxTranslator", "TargetsData", Lines({"      2", "      0)"})), true,
       "line 5: Unknown target properties data version: 2"},
      {"newer version, binary", binary("TVxTranslator", "TargetsData", List(Int8(2) + Int8(0))), false,
       "Unknown target properties data version: 2"},
      {"count beyond the entries", binary("TVxTranslator", "TargetsData", List(Int8(1) + Int32(1000000) + binaryEntries)),
       false, "Damaged target properties data at byte "},
      {"more values than any target list has",
       binary("TVxTranslator", "TargetsData", List(Int8(1) + Int8(0) + std::string(2 * 100000, '\x02'))), false,
       "Damaged target properties data at byte "},
      {"entry of another shape", text("TVxTranslator", "TargetsData", Lines({"      1", "      1", "      (", "        ''", "        0))"})),
       true, "line 8: Damaged target properties data"},
  };
  for (const auto& f : failures) {
    try {
      TargetsOf(f.bytes, f.text);
      // Reached only if no exception was thrown. It records the failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << f.name;
    } catch (const EVxError& e) {
      // The log names the file before the message.
      EXPECT_EQ(std::string(e.what()).substr(0, f.message.size()), f.message) << f.name;
    }
  }
}

// Each case places a few property lines in an otherwise empty form and checks just the reported
// values. A trailing Hint = 'x' shows that the scanner found its way back to the next property
// after the construct under test.
TEST(DFMScanner, PropertyLines) {
  struct Case {
    const char* name;
    std::string properties;  // lines inside "object Form1: TForm1"
    std::vector<AnsiString> values;
  };
  // Worked example for the codes: #252 and #223 become the bytes FC and DF, while #8364 and #$20AC
  // are the same number, the euro sign, which is byte 80 in Windows code page 1252. #$41 and #65
  // are both "A". The expected literal is split after "\xDF" because C++ would otherwise take the
  // following "e" as another hex digit. A plus joins parts whether it ends one line or starts the
  // next, inside lists too. Nested collections report in reading order, so "In" comes before
  // "Out".
  const Case cases[] = {
      {"joined with codes", "  Caption = 'a' + #13#10 + 'b'\r\n", {"a\r\nb"}},
      {"plus at the end, next line", "  Caption = 'A' +\r\n    'B'\r\n", {"AB"}},
      {"codes beyond the code page", "  Caption = 'Gr'#252#223'e '#8364#$20AC#$41#65\r\n", {"Gr\xFC\xDF" "e \x80\x80" "AA"}},
      {"value on the next line", "  Caption = \r\n    'Next'#9'line'\r\n", {"Next\tline"}},
      {"numbers, identifiers and sets give nothing", "  Left = 8\r\n  Color = clRed\r\n  Anchors = [akLeft]\r\n", {}},
      {"empty string not reported", "  Caption = ''\r\n  Hint = 'x'\r\n", {"x"}},
      {"empty list and collection", "  Items.Strings = ()\r\n  Panels = <>\r\n  Hint = 'x'\r\n", {"x"}},
      {"nested collection", "  Bands = <\r\n    item\r\n      Columns = <\r\n        item\r\n          Text = 'In'\r\n"
                            "        end>\r\n      Caption = 'Out'\r\n    end>\r\n  Hint = 'x'\r\n", {"In", "Out", "x"}},
      {"list item joined over lines", "  Items.Strings = (\r\n    'a' +\r\n    'b'\r\n    'c')\r\n", {"ab", "c"}},
      {"binary data of other components skipped", "  Picture.Data = {\r\n    0102\r\n    0304}\r\n  Hint = 'x'\r\n", {"x"}},
      {"closing brace missing reads to the end", "  Picture.Data = {\r\n    0102\r\n", {}},
      {"plus at the start of the next line", "  Caption = 'A'\r\n    + 'B'\r\n  Hint = 'x'\r\n", {"AB", "x"}},
      {"list item continued by the next line", "  Items.Strings = (\r\n    'a'\r\n    +'b'\r\n    'c')\r\n", {"ab", "c"}},
      {"a '#' that starts no code is no value", "  Caption = #$\r\n  Hint = #x\r\n  HelpKeyword = 'k'\r\n", {"k"}},
  };
  for (const auto& c : cases) {
    std::vector<AnsiString> values;
    // The closing "end" is appended to every case. Where the brace is missing, that line is
    // swallowed as part of the data, and the scan still has to finish without an exception.
    for (const auto& r : ScanTextForm("object Form1: TForm1\r\n" + c.properties + "end\r\n")) values.push_back(r.value);
    EXPECT_EQ(values, c.values) << c.name;
  }
}

// Outline lines mark their depth with leading tabs, so #9#9'Leaf' is two tabs and a name. The tabs
// are dropped from the report, and each node is a report of its own.
TEST(DFMScanner, OutlineNodesLoseTheirLevelTabs) {
  const auto found = ScanTextForm(Lines({"object Form1: TForm1", "  object Outline1: TOutline", "    Lines.Nodes = (",
                                         "      'Root'", "      #9'Child'", "      #9#9'Leaf')", "  end", "end"}));
  std::vector<AnsiString> values;
  for (const auto& r : found) values.push_back(r.value);
  EXPECT_EQ(values, (std::vector<AnsiString>{"Root", "Child", "Leaf"}));
}

// A header without a colon holds only a class, so the name is reported empty. The Hint after two
// "end" lines must go to the form again, which requires the scanner to return to the enclosing
// component at each "end".
TEST(DFMScanner, ComponentsWithoutNameAndAfterNesting) {
  std::vector<std::pair<AnsiString, AnsiString>> components;
  const auto found = ScanTextForm(Lines({"object Form1: TForm1", "  object Panel1: TPanel", "    object TMenuItem",
                                         "      Caption = 'Unnamed'", "    end", "  end", "  Hint = 'Form again'", "end"}),
                                  &components);
  EXPECT_EQ(found, (std::vector<Report>{{"Unnamed", "TMenuItem", "Caption", "TForm1", ""},
                                        {"Form again", "TForm1", "Hint", "TForm1", ""}}));
  // Index 2 follows from header order: the form is 0, Panel1 is 1 and the menu item is 2.
  EXPECT_EQ(components[2], (std::pair<AnsiString, AnsiString>{"TMenuItem", ""}));
}

// Checks the message for input that is no form and for nesting that goes too deep, and that a
// UTF-8 byte order mark before the first word is accepted.
TEST(DFMScanner, FailuresNameTheLine) {
  ScanTempDir dir;
  // Returns the message of the exception, or an empty string if the scan succeeded, so comparing
  // with "" asserts success. A leading file path is cut off because it changes with the temporary
  // directory.
  auto failure = [&](const std::string& text) -> std::string {
    const std::string file = dir.Put("Bad.dfm", text);
    try {
      // The scanner is created inside the try block, so an exception from its constructor is
      // caught as well as one from ScanForm.
      TDFMScanner scanner(file);
      scanner.ScanForm();
    } catch (const EVxError& e) {
      // Only "<name> is not a VCL form file" names the file; the log names it for the rest.
      const std::string message = e.what();
      return message.find(file) == 0 ? message.substr(file.size()) : message;
    }
    return "";
  };
  EXPECT_EQ(failure("unit Unit1;\r\n"), " is not a VCL form file");
  EXPECT_EQ(failure(""), " is not a VCL form file");
  EXPECT_EQ(failure("\xEF\xBB\xBFobject Form1: TForm1\r\nend\r\n"), "");
  // A binary stream without its resource header is no text form either.
  EXPECT_EQ(failure(Form(Object("TForm1", "Form1", ""), false)), " is not a VCL form file");
  std::string deep = "object Form1: TForm1\r\n";
  for (int i = 0; i < 10000; ++i) deep += "  Items = <\r\n";
  EXPECT_EQ(failure(deep), "line 258: Collections nested too deeply");
}

// The position in brackets after a class only orders the children, so it must be removed from the
// reported class, with or without a blank before it.
TEST(DFMScanner, ChildPositionIsNoPartOfTheClass) {
  // The same components as the binary reader sees them (child position in the filer flags).
  const std::string binary =
      Form(Object("TForm1", "Form1", "",
                  Object("TRadioGroup", "rgCaps", Prop("Caption", Str("Caps")), "", "\xF2" + Int8(0)) +
                      Object("TMemo", "Memo1", Prop("Lines.Strings", List(Str("a") + Str("b"))), "", "\xF2" + Int8(12))));
  const std::vector<Report> expected{{"Caps", "TRadioGroup", "Caption", "TForm1", "rgCaps"},
                                     {"a\r\nb", "TMemo", "Lines.Strings", "TForm1", "Memo1"}};
  // ASSERT stops the test here, because the text variants below are measured against the same list
  // and would say little if the binary form already differed.
  ASSERT_EQ(ReadBinaryForm(binary), expected);
  for (const char* suffix : {"[0]", " [0]"}) {
    // Declared inside the loop because ScanTextForm appends; a vector shared by both rounds would
    // hold six components in the second one.
    std::vector<std::pair<AnsiString, AnsiString>> components;
    // The memo gets the same spacing as the radio group but a position of two digits, giving
    // "TRadioGroup[0]" with "TMemo[12]" in one round and both with a blank in the other.
    const std::string text = std::string("object Form1: TForm1\r\n  object rgCaps: TRadioGroup") + suffix +
                             "\r\n    Caption = 'Caps'\r\n  end\r\n  inherited Memo1: TMemo" +
                             (suffix[0] == ' ' ? " [12]" : "[12]") +
                             "\r\n    Lines.Strings = (\r\n      'a'\r\n      'b')\r\n  end\r\nend\r\n";
    EXPECT_EQ(ScanTextForm(text, &components), expected) << suffix;
    EXPECT_EQ(components, (std::vector<std::pair<AnsiString, AnsiString>>{
                              {"TForm1", "Form1"}, {"TRadioGroup", "rgCaps"}, {"TMemo", "Memo1"}}))
        << suffix;
  }
  // Brackets that hold no position stay.
  std::vector<std::pair<AnsiString, AnsiString>> components;
  ScanTextForm("object Form1: TForm1\r\n  object A: TList[T]\r\n  end\r\nend\r\n", &components);
  EXPECT_EQ(components.back().first, "TList[T]");
}

// Tree items under the property Items.NodeData are read like those under Items.Data. View data
// that yields no items is passed to the skipped callback by component and property, and scanning
// goes on behind it.
TEST(DFMScanner, ViewItemsInBothLayoutsAndSkippedOnes) {
  const std::string nodeData = NodeData({{"Root", {{"Leaf", {}}}}});
  // TreeView2 has a Hint after its skipped block and the form has a Caption after the last
  // component, so both ways of continuing are covered: inside the same component and after it.
  const std::string text = Lines({"object Form1: TForm1",
                                  "  object TreeView1: TTreeView",
                                  "    Items.NodeData = {",
                                  ("      " + Hex(nodeData.substr(0, 16))).c_str(),
                                  ("      " + Hex(nodeData.substr(16)) + "}").c_str(),
                                  "  end",
                                  "  object TreeView2: TTreeView",
                                  "    Items.Data = {",
                                  "      F9FFFFFF020001000000FFFFFFFFFFFFFFFF}",
                                  "    Hint = 'Kept'",
                                  "  end",
                                  "  object ListView1: TListView",
                                  "    Items.ItemData = {",
                                  "      0100000002000000}",
                                  "  end",
                                  "  Caption = 'After'",
                                  "end"});
  ScanTempDir dir;
  // Built by hand because ScanTextForm sets no callback for skipped data.
  TDFMScanner scanner(dir.Put("Form1.dfm", text));
  std::vector<Report> found;
  std::vector<std::pair<AnsiString, AnsiString>> skipped;
  scanner.SetOnFormString(Collect(found));
  scanner.SetOnSkipped([&](const AnsiString& component, const AnsiString& property) { skipped.emplace_back(component, property); });
  scanner.ScanForm();
  EXPECT_EQ(found, (std::vector<Report>{{"Root", "TTreeView", "Items.NodeData", "TForm1", "TreeView1"},
                                        {"Leaf", "TTreeView", "Items.NodeData", "TForm1", "TreeView1"},
                                        {"Kept", "TTreeView", "Hint", "TForm1", "TreeView2"},
                                        {"After", "TForm1", "Caption", "TForm1", ""}}));
  // Skipped entries carry the component's name, not its class, unlike the first field of the
  // component pairs in the other tests.
  EXPECT_EQ(skipped, (std::vector<std::pair<AnsiString, AnsiString>>{{"TreeView2", "Items.Data"},
                                                                     {"ListView1", "Items.ItemData"}}));
}

}  // namespace
}  // namespace pd
