/*
 * Feeds TDFMReader binary forms assembled by the builder functions and checks the strings,
 * components, skipped items and errors it reports. ReadBytes covers input that must be read: it
 * stores the bytes in a temporary file, connects the callbacks, calls ReadForm and returns the
 * reports in stream order. FailureOf covers input that may fail and turns the exception into its
 * message. Damage to the stream itself ends the reading with an error, while view items that
 * cannot be decoded are skipped and the rest of the form is still read.
 */
#include <gtest/gtest.h>

#include "DFMFormBuilder.h"
#include "ScanTestSupport.h"
#include "model/Exceptions.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "scanning/DFMReader.h"

namespace pd {
namespace {

using namespace testing::dfm;
using testing::ScanTempDir;

// The callbacks write into locals of this call, so they are set before ReadForm and not used after
// it. Pass components to get class and name of each component too, including those without any
// string.
std::vector<Report> ReadBytes(const std::string& bytes, std::vector<std::pair<AnsiString, AnsiString>>* components = nullptr) {
  ScanTempDir dir;
  TDFMReader reader(dir.Put("Form1.dfm", bytes));
  std::vector<Report> found;
  reader.SetOnFormString(Collect(found));
  if (components)
    reader.SetOnComponent([components](const AnsiString& c, const AnsiString& n) { components->emplace_back(c, n); });
  reader.ReadForm();
  return found;
}

// What a reader raises for the bytes, or "" when it reads them; a message that names the
// file ("<name> is not a VCL form file") is given from after the name.
std::string FailureOf(const std::string& bytes, const std::string& name = "Form1.dfm") {
  ScanTempDir dir;
  const std::string file = dir.Put(name, bytes);
  // The constructor is inside the try as well, because opening the file can already raise. Just
  // EVxError becomes a message; an exception of another type leaves the function and fails the
  // test.
  try {
    TDFMReader reader(file);
    reader.ReadForm();
  } catch (const EVxError& e) {
    const std::string message = e.what();
    const std::size_t at = message.find(file);
    // The temporary path differs from run to run, so it is cut off together with what precedes it.
    // The rest begins with a space, as in " is not a VCL form file".
    return at == std::string::npos ? message : message.substr(at + file.size());
  }
  return "";
}

TEST(DFMReader, EveryValueTypeIsSkippedToTheNextProperty) {
  struct Case {
    const char* name;
    std::string value;
  };
  // No row may produce a report of its own, not even the string in the inner list. The 300 bytes
  // of the binary row need more than one byte of the length field.
  const Case cases[] = {
      {"null", kNull},
      {"int8", Int8(-3)},
      {"int16", Int16(1000)},
      {"int32", Int32(70000)},
      {"extended", "\x05" + std::string(10, '\x7F')},
      {"identifier", Ident("clBtnFace")},
      {"false", "\x08"},
      {"true", "\x09"},
      {"binary", Binary(std::string(300, '\x06'))},
      {"set", "\x0B" + Short("fsBold") + Short("fsItalic") + kNull},
      {"empty set", "\x0B" + kNull},
      {"nil", "\x0D"},
      {"single", "\x0F" + std::string(4, '\x06')},
      {"currency", "\x10" + std::string(8, '\x06')},
      {"date", "\x11" + std::string(8, '\x06')},
      {"int64", "\x13" + std::string(8, '\x06')},
      {"double", "\x15" + std::string(8, '\x06')},
      {"list of numbers and lists", List(Int8(1) + List(Str("inner")) + Ident("x"))},
      {"collection", Collection(Item(Prop("Width", Int16(64))))},
  };
  for (const auto& c : cases) {
    // Caption follows the value directly, so it is found only if exactly the bytes of the value
    // were consumed. One byte too few, and a filler byte 06 would be taken for the length of a
    // property name.
    const std::string form = Form(Object("TForm1", "Form1", Prop("Value", c.value) + Prop("Caption", Str("After"))));
    EXPECT_EQ(ReadBytes(form), (std::vector<Report>{{"After", "TForm1", "Caption", "TForm1", ""}})) << c.name;
  }
}

TEST(DFMReader, StringForms) {
  // The expected bytes are those of code page 1252, where the euro sign is 80, so the test does
  // not depend on the machine's setting.
  platform::CodePage::SetSystemAnsiCodePage(1252);
  struct Case {
    const char* name;
    std::string value;
    AnsiString text;
  };
  // The long row has 300 characters, more than a one-byte length can hold. The expected literals
  // are split before the e because it is a hex digit and would otherwise become part of the escape
  // \xDF.
  const Case cases[] = {
      {"short", Str("Open"), "Open"},
      {"long", LStr(std::string(300, 'x')), std::string(300, 'x')},
      {"wide, to the system code page", WStr(u"Gr\u00FC\u00DFe \u20AC"), "Gr\xFC\xDF" "e \x80"},
      {"UTF-8, to the system code page", Utf8Str("Gr\xC3\xBC\xC3\x9F" "e"), "Gr\xFC\xDF" "e"},
      {"empty", Str(""), ""},
  };
  for (const auto& c : cases) {
    const auto found = ReadBytes(Form(Object("TForm1", "Form1", Prop("Caption", c.value))));
    // An empty string is reported too, so each row has exactly one report. The assertion stops the
    // test before found[0] is read from an empty vector.
    ASSERT_EQ(found.size(), 1u) << c.name;
    EXPECT_EQ(found[0].value, c.text) << c.name;
  }
}

TEST(DFMReader, ContextsOfNestedInheritedAndInlineComponents) {
  // F3 is followed by a child position, here 2, before the class name; F4 and F1 stand alone. Each
  // kind of prefix occurs once below the root, and F1 also on the root itself.
  const std::string button = Object("TButton", "Button1", Prop("Caption", Str("OK")), "", "\xF3" + Int8(2));
  const std::string panel = Object("TPanel", "Panel1", Prop("Caption", Str("Panel")), button);
  const std::string frame = Object("TFrame1", "Frame1", "", Object("TLabel", "Label1", Prop("Caption", Str("In frame"))), "\xF4");
  const std::string edit = Object("TEdit", "Edit1", Prop("Text", Str("Name")), "", "\xF1");
  const std::string form = Form(Object("TForm2", "Form2", Prop("Caption", Str("Main")), panel + frame + edit, "\xF1"));
  std::vector<std::pair<AnsiString, AnsiString>> components;
  // Components arrive parent first, then children. The root class stays TForm2 even for the label
  // inside the inline frame, and the root's own reports have an empty component name, although the
  // component callback does get Form2.
  EXPECT_EQ(ReadBytes(form, &components), (std::vector<Report>{
                                              {"Main", "TForm2", "Caption", "TForm2", ""},
                                              {"Panel", "TPanel", "Caption", "TForm2", "Panel1"},
                                              {"OK", "TButton", "Caption", "TForm2", "Button1"},
                                              {"In frame", "TLabel", "Caption", "TForm2", "Label1"},
                                              {"Name", "TEdit", "Text", "TForm2", "Edit1"},
                                          }));
  EXPECT_EQ(components, (std::vector<std::pair<AnsiString, AnsiString>>{
                            {"TForm2", "Form2"}, {"TPanel", "Panel1"}, {"TButton", "Button1"},
                            {"TFrame1", "Frame1"}, {"TLabel", "Label1"}, {"TEdit", "Edit1"}}));
}

TEST(DFMReader, ListsCollectionsAndItemData) {
  // The same list serves two classes: TMemo joins the lines with CR LF into one report, while
  // TListBox reports each line by itself.
  const std::string items = List(Str("One") + Str("Two") + Str("Three"));
  // Strings inside a collection are reported under the item's property, Text, and not under
  // Panels. The Int8(1) before the second item is an index the reader has to accept. The image
  // holds well-formed tree data, yet nothing is reported from it, because its class and property
  // do not call for decoding.
  const std::string form = Form(Object(
      "TForm1", "Form1", "",
      Object("TMemo", "Memo1", Prop("Lines.Strings", items)) +
          Object("TListBox", "ListBox1", Prop("Items.Strings", items)) +
          Object("TOutline", "Outline1", Prop("Lines.Nodes", List(Str("Root") + Str("\tChild") + Str("\t\tLeaf")))) +
          Object("TStatusBar", "StatusBar1",
                 Prop("Panels", Collection(Item(Prop("Text", Str("Ready")) + Prop("Width", Int16(200))) + Int8(1) +
                                           Item(Prop("Text", Str("Idle")))))) +
          Object("TTreeView", "TreeView1",
                 Prop("Items.Data", Binary(TreeData({{"First", {{"Child", {}}}}, {"Second", {}}})))) +
          Object("TListView", "ListView1",
                 Prop("Items.Data", Binary(ListData({{"Name", "Size", "Type"}, {"Other", "1 KB"}})))) +
          Object("TImage", "Image1", Prop("Picture.Data", Binary(TreeData({{"Not a tree", {}}}))))));
  EXPECT_EQ(ReadBytes(form), (std::vector<Report>{
                                 {"One\r\nTwo\r\nThree", "TMemo", "Lines.Strings", "TForm1", "Memo1"},
                                 {"One", "TListBox", "Items.Strings", "TForm1", "ListBox1"},
                                 {"Two", "TListBox", "Items.Strings", "TForm1", "ListBox1"},
                                 {"Three", "TListBox", "Items.Strings", "TForm1", "ListBox1"},
                                 {"Root", "TOutline", "Lines.Nodes", "TForm1", "Outline1"},
                                 {"Child", "TOutline", "Lines.Nodes", "TForm1", "Outline1"},
                                 {"Leaf", "TOutline", "Lines.Nodes", "TForm1", "Outline1"},
                                 {"Ready", "TStatusBar", "Text", "TForm1", "StatusBar1"},
                                 {"Idle", "TStatusBar", "Text", "TForm1", "StatusBar1"},
                                 {"First", "TTreeView", "Items.Data", "TForm1", "TreeView1"},
                                 {"Child", "TTreeView", "Items.Data", "TForm1", "TreeView1"},
                                 {"Second", "TTreeView", "Items.Data", "TForm1", "TreeView1"},
                                 {"Name", "TListView", "Items.Data", "TForm1", "ListView1"},
                                 {"Size", "TListView", "Items.Data", "TForm1", "ListView1"},
                                 {"Type", "TListView", "Items.Data", "TForm1", "ListView1"},
                                 {"Other", "TListView", "Items.Data", "TForm1", "ListView1"},
                                 {"1 KB", "TListView", "Items.Data", "TForm1", "ListView1"},
                             }));
}

TEST(DFMReader, ClassListsNameTheTreeAndListViews) {
  ScanTempDir dir;
  const std::string file = dir.Put(
      "Form1.dfm", Form(Object("TForm1", "Form1", "",
                               Object("TMyTree", "Tree1", Prop("Items.Data", Binary(TreeData({{"Node", {}}})))) +
                                   Object("TTreeView", "Tree2", Prop("Items.Data", Binary(TreeData({{"Std", {}}})))))));
  TVclClassLists lists;
  // The name differs in case from TMyTree and must still match. The lists given replace the
  // default: TTreeView is not among them, so Std is not reported although its data has the same
  // layout.
  lists.TreeViews = {"tmytree"};
  TDFMReader reader(file);
  std::vector<Report> found;
  reader.SetOnFormString(Collect(found));
  // The reader is handed a pointer, so lists is declared before it and outlives it.
  reader.SetClassLists(&lists);
  reader.ReadForm();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].value, "Node");
}

TEST(DFMReader, SignatureWithAndWithoutResourceHeader) {
  const std::string root = Object("TForm1", "Form1", Prop("Caption", Str("Hi")));
  EXPECT_EQ(ReadBytes(Form(root, true)).size(), 1u);
  EXPECT_EQ(ReadBytes(Form(root, false)).size(), 1u);
  // A byte that breaks the sequence is not itself retried as its start.
  EXPECT_EQ(FailureOf("TTPF0" + root), " is not a VCL form file");
  // This reader takes binary forms only; a text form fails just like an empty file.
  EXPECT_EQ(FailureOf("object Form1: TForm1\r\nend\r\n"), " is not a VCL form file");
  EXPECT_EQ(FailureOf(""), " is not a VCL form file");
  ScanTempDir dir;
  try {
    // The file is opened in the constructor, so the error comes before any ReadForm. FAIL is
    // reached only if nothing was raised.
    TDFMReader reader(dir.File("missing.dfm"));
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open the file " + dir.File("missing.dfm"));
  }
}

TEST(DFMReader, DamagedStreamsFailWithThePlace) {
  // Holds a long string, a wide string, a list, a collection with an item index and both kinds of
  // view data, so that the cuts below fall inside each of these.
  const std::string good = Form(Object(
      "TForm1", "Form1", Prop("Caption", LStr("Main")) + Prop("Hint", WStr(u"Tip")),
      Object("TListBox", "ListBox1",
             Prop("Items.Strings", List(Str("One") + Str("Two"))) +
                 Prop("Columns", Collection(Int8(0) + Item(Prop("Text", Str("A")))))) +
          Object("TTreeView", "TreeView1", Prop("Items.Data", Binary(TreeData({{"Root", {{"Leaf", {}}}}})))) +
          Object("TListView", "ListView1", Prop("Items.Data", Binary(ListData({{"Cap", "Sub"}}))))));
  // If the whole form did not read, failures of its shortened copies would prove nothing.
  ASSERT_EQ(FailureOf(good), "");
  // Every cut after the signature ends inside the tree.
  const std::size_t signatureEnd = good.find("TPF0") + 4;
  // Even the last cut, which loses just the zero byte closing the root's children, has to fail.
  for (std::size_t size = signatureEnd; size < good.size(); ++size)
    EXPECT_NE(FailureOf(good.substr(0, size)), "") << size;

  const std::string start = Form("");
  // Ends after the root's class and name, so the next byte begins a property. The cases append one
  // property and count their offsets from here.
  const std::string header = start + Short("TForm1") + Short("Form1");
  struct Case {
    const char* name;
    std::string bytes;
    std::string failure;
  };
  // For the long string, Caption takes 8 bytes with its length byte, the type 1 and the length 4,
  // so the text would begin at 13. The binary row has the shorter name Data: 5 + 1 + 4 = 10. An
  // unknown type is reported at the type byte itself, 8, and 0x30 is 48. In the last row, 7 for
  // Panels, 1 for the type and 2 for the index lead to 10, where a list should begin.
  const Case cases[] = {
      {"long string longer than the file", header + Prop("Caption", "\x0C" + U32(0xFFFFFFF0u) + "abc"),
       "Stream read error at byte " + std::to_string(header.size() + 13)},
      {"wide string longer than the file", header + Prop("Caption", "\x12" + U32(0x7FFFFFFFu) + "a"),
       "Stream read error at byte " + std::to_string(header.size() + 13)},
      {"binary longer than the file", header + Prop("Data", "\x0A" + U32(0xFFFFFFFFu)),
       "Stream read error at byte " + std::to_string(header.size() + 10)},
      {"unknown value type", header + Prop("Caption", "\x30"),
       "Invalid property value type 48 at byte " + std::to_string(header.size() + 8)},
      {"collection item without its list", header + Prop("Panels", "\x0E" + Int8(1) + Str("x")),
       "Collection item expected at byte " + std::to_string(header.size() + 10)},
  };
  // Compares just the start of the message, so text after the offset does not matter.
  for (const auto& c : cases) EXPECT_EQ(FailureOf(c.bytes).substr(0, c.failure.size()), c.failure) << c.name;
}

TEST(DFMReader, DeepNestingFailsInsteadOfExhaustingTheStack) {
  const std::string header = Form("") + Short("TForm1") + Short("Form1");
  // Each byte 01 opens a list within the one before, so a hundred thousand of them nest that deep
  // in very little data. The depth limit has to stop the reader before the missing end does, as
  // the message shows.
  std::string lists = Prop("Data", std::string(100000, '\x01'));
  EXPECT_NE(FailureOf(header + lists).find("nested too deeply"), std::string::npos);
  std::string components = Form("");
  // The zero byte ends the properties and the children are never closed, so each panel becomes a
  // child of the previous one.
  for (int i = 0; i < 100000; ++i) components += Short("TPanel") + Short("P") + kNull;
  EXPECT_NE(FailureOf(components).find("nested too deeply"), std::string::npos);
}

TEST(DFMReader, IsTextFormLooksAtTheFirstBytes) {
  ScanTempDir dir;
  const std::string root = Object("TForm1", "Form1", "");
  EXPECT_FALSE(IsTextForm(dir.Put("a.dfm", Form(root, true))));
  EXPECT_FALSE(IsTextForm(dir.Put("b.dfm", Form(root, false))));
  EXPECT_TRUE(IsTextForm(dir.Put("c.dfm", "object Form1: TForm1\r\nend\r\n")));
  // Whatever does not begin like a binary form counts as text, including an empty file and one
  // shorter than the signature.
  EXPECT_TRUE(IsTextForm(dir.Put("d.dfm", "")));
  EXPECT_TRUE(IsTextForm(dir.Put("e.dfm", "TPF")));
  EXPECT_TRUE(IsTextForm(dir.Put("f.dfm", "TPFX")));
}

TEST(DFMReader, NewerTreeViewItems) {
  // Saved by a later version: version 3, root "1" with children "11" (child "111") and
  // "12", then root "2".
  const std::string saved = Unhex(
      "0302000000200000000000000000000000FFFFFFFFFFFFFFFF00000000000000"
      "000200000001013100220000000000000000000000FFFFFFFFFFFFFFFF000000"
      "000000000001000000010231003100240000000000000000000000FFFFFFFFFF"
      "FFFFFF0000000000000000000000000103310031003100220000000000000000"
      "000000FFFFFFFFFFFFFFFF000000000000000000000000010231003200200000"
      "000000000000000000FFFFFFFFFFFFFFFF000000000000000000000000010132"
      "00");
  // Node texts are stored in UTF-16 and reported in the system code page, so it is fixed here.
  platform::CodePage::SetSystemAnsiCodePage(1252);
  const auto texts = [](const std::vector<Report>& found) {
    std::vector<AnsiString> out;
    for (const auto& r : found) out.push_back(r.value);
    return out;
  };
  const auto tree = [](const std::string& data) {
    return Form(Object("TForm1", "Form1", "", Object("TTreeView", "Tree1", Prop("Items.NodeData", Binary(data)))));
  };
  // The first node shows the layout: its size 20 hex is 32, made of seven 32-bit fields (28), the
  // flag, the text length and two bytes for the character 1. Nodes come out parent first, so 111
  // stands before 12.
  EXPECT_EQ(texts(ReadBytes(tree(saved))), (std::vector<AnsiString>{"1", "11", "111", "12", "2"}));
  const std::vector<Node> nodes{{"Gr\xFC\xDF" "e", {{"Leaf", {}}}}, {"Two", {}}};
  // The earlier layout lacks the 32-bit image index and the flag, so a reader using one layout for
  // both would look for the text in the wrong place.
  for (const bool later : {true, false})
    EXPECT_EQ(texts(ReadBytes(tree(NodeData(nodes, later)))), (std::vector<AnsiString>{"Gr\xFC\xDF" "e", "Leaf", "Two"}))
        << later;
  const auto found = ReadBytes(tree(NodeData({{"Root", {}}})));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], (Report{"Root", "TTreeView", "Items.NodeData", "TForm1", "Tree1"}));
}

TEST(DFMReader, ViewItemsThatDoNotDecodeAreSkippedAndNamed) {
  // A node claiming a child below it, over and over.
  std::string deep = U32(1);
  // The record size 25 is six 32-bit fields plus the length byte of an empty text. The sixth
  // field, the child count, is 1 in each record, so every node nests one level deeper.
  for (int i = 0; i < 5000; ++i) deep += U32(25) + U32(0) + U32(0) + U32(0) + U32(0) + U32(0) + U32(1) + Short("");
  std::string nodeDataRecordOfNoKnownSize = NodeData({{"Root", {}}});
  // Byte 0 is the version and bytes 1 to 4 the root count, so byte 5 is the low byte of the record
  // size. It goes from 38 to 39, which fits neither layout for a text of four characters. The zero
  // appended next supplies the extra byte, so the data is not simply too short.
  nodeDataRecordOfNoKnownSize[5] += 1;
  nodeDataRecordOfNoKnownSize += '\0';
  struct Case {
    const char* name;
    std::string className, propertyName, data;
  };
  const Case cases[] = {
      {"tree node larger than its data", "TTreeView", "Items.Data", U32(1) + U32(1000) + "x"},
      {"tree node text past its record", "TTreeView", "Items.Data", U32(1) + U32(25) + std::string(24, '\0') + "\x05"},
      {"tree nodes nested too deeply", "TTreeView", "Items.Data", deep},
      {"another program's tree layout", "TTreeView", "Items.Data",
       Unhex("F9FFFFFF020001000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF0200000000000000010200000041")},
      {"node record of no known size", "TTreeView", "Items.NodeData", nodeDataRecordOfNoKnownSize},
      {"list view items cut", "TListView", "Items.Data", ListData({{"Cap", "Sub"}}).substr(0, 20)},
      {"list view item data", "TListView", "Items.ItemData", U32(1) + U32(2) + "abc"},
  };
  // Before and After surround the bad data. Two reports mean that no part of the view's texts got
  // out and that reading went on with the next property, which the length of the binary value
  // makes possible.
  for (const auto& c : cases) {
    ScanTempDir dir;
    const std::string file = dir.Put(
        "Form1.dfm",
        Form(Object("TForm1", "Form1", Prop("Caption", Str("Before")),
                    Object(c.className, "View1", Prop(c.propertyName, Binary(c.data)) + Prop("Hint", Str("After"))))));
    TDFMReader reader(file);
    std::vector<Report> found;
    std::vector<std::pair<AnsiString, AnsiString>> skipped;
    reader.SetOnFormString(Collect(found));
    reader.SetOnSkipped([&](const AnsiString& component, const AnsiString& property) { skipped.emplace_back(component, property); });
    reader.ReadForm();
    ASSERT_EQ(found.size(), 2u) << c.name;
    EXPECT_EQ(found[0].value, "Before") << c.name;
    EXPECT_EQ(found[1].value, "After") << c.name;
    // Each failure is named once, by component and property, whatever was wrong with the data.
    EXPECT_EQ(skipped, (std::vector<std::pair<AnsiString, AnsiString>>{{"View1", c.propertyName}})) << c.name;
  }
}

}  // namespace
}  // namespace pd
