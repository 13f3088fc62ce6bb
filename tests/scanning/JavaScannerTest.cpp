/*
 * Runs the Java scanner over small sources written to a temporary directory and compares what it
 * reports. Plain scanning yields a line number and the decoded text for each literal or joined run
 * of literals; form scanning reads one init function and yields the text with its class, property,
 * form and object. The literal, join and text block tests are tables fed through ScanJava, and the
 * form tests go through ScanJavaForm. Malformed escapes are checked in both modes, since the
 * message differs.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "model/Exceptions.h"
#include "platform/Error.h"
#include "scanning/JavaScanner.h"
#include "ScanResults.h"

namespace pd {
namespace {

using testing::Found;
using testing::ScanSettings;
using testing::ScanTempDir;

// Each call makes its own directory and scanner, so no state passes from one table row to the
// next.
std::vector<Found> ScanJava(const std::string& text, const ScanSettings& settings = {}) {
  ScanTempDir dir;
  TJavaScanner scanner;
  return testing::ScanText(scanner, dir.Put("Main.java", text), settings);
}

// A row of the three tables below. The expected texts are UTF-8, and the line is the one where the
// text ends, not where it starts.
struct Case {
  const char* name;
  std::string text;
  std::vector<Found> found;
};

// Octal escapes stop at 377: in \477 the scanner takes \47, which is 39, the apostrophe, and
// leaves 7 as a plain character. The two halves of a surrogate pair become one character of four
// UTF-8 bytes. The octal row gives its length of 3 because the text ends in a zero byte that a C
// string would lose.
TEST(JavaScanner, Literals) {
  const Case cases[] = {
      {"escapes", R"(s = "a\tb\n\"q\" \\ \' \s.";)", {{1, "a\tb\n\"q\" \\ '  ."}}},
      {"\\u gives the character", R"(s = "\u0041\u4e2d";)", {{1, "A\xE4\xB8\xAD"}}},
      {"\\uu is \\u", R"(s = "\uu0041";)", {{1, "A"}}},
      {"surrogate pair", R"(s = "\ud83d\ude00";)", {{1, "\xF0\x9F\x98\x80"}}},
      {"octal", R"(s = "\101\7\0";)", {{1, std::string("A\a\0", 3)}}},
      {"octal above 377 takes two digits", R"(s = "\477";)", {{1, "'7"}}},
      {"other escape dropped", R"(s = "a\qb";)", {{1, "ab"}}},
      {"character literal with a quote", "if (c == '\"') s = \"x\";", {{1, "x"}}},
      {"R is no raw string", "s = R\"(x)\";", {{1, "(x)"}}},
      {"# is no directive", "s = \"a\"; // #include \"b\"\n#include \"c\"", {{1, "a"}, {2, "c"}}},
      {"comments", "/* \"no\" */ s = \"yes\"; // \"no\"", {{1, "yes"}}},
      {"comment ending in a backslash ends", "// x \\\ns = \"yes\";", {{2, "yes"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanJava(c.text), c.found) << c.name;
}

// The plus may stand on either side of a line break, and the joined text takes the line of its
// last piece, hence 2. In "a" + n + "b" the variable breaks the run, so the two literals are
// reported apart.
TEST(JavaScanner, Joins) {
  const Case cases[] = {
      {"plus", R"(s = "a" + "b";)", {{1, "ab"}}},
      {"plus at the end of a line", "s = \"a\" +\n    \"b\";", {{2, "ab"}}},
      {"plus at the start of the next line", "s = \"a\"\n    + \"b\";", {{2, "ab"}}},
      {"plus then code", R"(s = "a" + n + "b";)", {{1, "a"}, {1, "b"}}},
      {"no join without plus", "s = \"a\";\nt = \"b\";", {{1, "a"}, {2, "b"}}},
      {"plus-assignment joins nothing", "s += \"a\"; s += \"b\";", {{1, "a"}, {1, "b"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanJava(c.text), c.found) << c.name;
}

// The smallest indentation is cut from the lines, and the closing delimiter counts when it has its
// own line: with Hi at four blanks and the delimiter at two, two blanks remain. Trailing blanks
// are cut before escapes decode, so the blank from \s survives, and a backslash at a line's end
// joins c and d.
TEST(JavaScanner, TextBlocks) {
  const Case cases[] = {
      {"indentation and final line end", "s = \"\"\"\n    Hello\n      World\n    \"\"\";", {{4, "Hello\n  World\n"}}},
      {"closing on the last line", "s = \"\"\"\n    Hello\n    World\"\"\";", {{3, "Hello\nWorld"}}},
      {"closing line sets the indentation", "s = \"\"\"\n    Hi\n  \"\"\";", {{3, "  Hi\n"}}},
      {"trailing blanks go, escapes stay", "s = \"\"\"\n  a  \n  b\\s\n  c\\\n  d\"\"\";", {{5, "a\nb \ncd"}}},
      {"quotes inside", "s = \"\"\"\n  say \"hi\" \\\"\"\"\n  \"\"\";", {{3, "say \"hi\" \"\"\"\n"}}},
      {"open at the end of the file", "s = \"\"\"\n  one\n  two", {{3, "one\ntwo\n"}}},
      {"joined with plus", "s = \"\"\"\n  a\"\"\" + \"b\";", {{2, "ab"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanJava(c.text), c.found) << c.name;
}

TEST(JavaScanner, MalformedUnicodeEscapeFailsWithTheLine) {
  ScanTempDir dir;
  TJavaScanner scanner;
  const std::string file = dir.Put("Bad.java", "s = \"ok\";\ns = \"\\u12x\";");
  try {
    testing::ScanText(scanner, file, {});
    FAIL();
  } catch (const EConvertError& e) {
    // The message quotes six characters from the backslash on, the length of a full escape, so the
    // closing quote is part of it.
    EXPECT_STREQ(e.what(), "'\\u12x\"' is not a valid Unicode escape");
    // The scanner keeps its position after the throw, so a caller can still ask which line failed.
    EXPECT_EQ(scanner.LineNumber(), 2);
  }
  // In a form the message names the line.
  TJavaScanner form;
  form.SetFileName(dir.Put("Form.java", "class F {\n  void jbInit() {\n    a.setText(\"\\u1\");\n  }\n}\n"));
  form.Open();
  try {
    form.ScanForm("jbInit");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "line 3: '\\u1\");' is not a valid Unicode escape");
  }
}

using FormFound = std::tuple<AnsiString, AnsiString, AnsiString, AnsiString, AnsiString>;  // value class prop form obj

// Collects form strings in the order they are reported. The file name must be set before Open, and
// the handler before ScanForm; the handler's file name argument is left out of the result.
std::vector<FormFound> ScanJavaForm(const std::string& text, const AnsiString& init) {
  ScanTempDir dir;
  TJavaScanner scanner;
  std::vector<FormFound> found;
  scanner.SetFileName(dir.Put("Frame1.java", text));
  scanner.SetOnFormString([&](TJavaScanner&, const AnsiString& value, const std::string&, const AnsiString& cls,
                              const AnsiString& prop, const AnsiString& form, const AnsiString& obj) {
    found.emplace_back(value, cls, prop, form, obj);
  });
  scanner.Open();
  scanner.ScanForm(init);
  return found;
}

// The class comes from the field's declaration and the property from the setter's name without
// "set"; calls on this give an empty class and object. Braces in literals and comments must not
// count: the "}" text would end the function early and lose "Main", while the "{" in a comment
// would let the scan run on into other().
TEST(JavaScanner, ScanFormJbInit) {
  const std::string text =
      "package demo;\n"
      "public final class Frame1 extends JFrame {\n"
      "  private JLabel label1 = new JLabel();\n"
      "  JButton okButton = new JButton();\n"
      "  Label label2 = new Label();\n"
      "  public Frame1() {\n"
      "    try { jbInit(); } catch (Exception e) { }\n"
      "  }\n"
      "  private void jbInit() throws Exception {\n"
      "    label1.setText(\"Hello\");\n"
      "    if (x) { okButton.setText(\"O\" +\n"
      "        \"K\"); }\n"
      "    label2.setText(\"}\"); // {\n"
      "    /* { */ this.setTitle(\"Main\");\n"
      "    okButton.setToolTipText(\"Tip\");\n"
      "    /* a comment over lines { {\n"
      "       still the comment */ label2.setText(\"After\");\n"
      "    /* { */\n"
      "  }\n"
      "  void other() { label1.setText(\"Not in the form\"); }\n"
      "}\n";
  EXPECT_EQ(ScanJavaForm(text, "jbInit"),
            (std::vector<FormFound>{{"Hello", "JLabel", "Text", "Frame1", "label1"},
                                    {"OK", "JButton", "Text", "Frame1", "okButton"},
                                    {"}", "Label", "Text", "Frame1", "label2"},
                                    {"Main", "", "Title", "Frame1", ""},
                                    {"Tip", "JButton", "ToolTipText", "Frame1", "okButton"},
                                    {"After", "Label", "Text", "Frame1", "label2"}}));
}

// The opening brace sits on the line below the function's name, so the body must not be taken as
// empty or missing.
TEST(JavaScanner, ScanFormInitFormWithBraceBelow) {
  const std::string text =
      "public class Form1 extends Form\n"
      "{\n"
      "  Button button1 = new Button();\n"
      "  private void initForm()\n"
      "  {\n"
      "    this.setText(\"Form1\");\n"
      "    button1.setText(\"Go\");\n"
      "  }\n"
      "}\n";
  EXPECT_EQ(ScanJavaForm(text, "initForm"), (std::vector<FormFound>{{"Form1", "", "Text", "Form1", ""},
                                                                  {"Go", "Button", "Text", "Form1", "button1"}}));
}

TEST(JavaScanner, ScanFormWithoutInitFunctionFails) {
  // An empty function name is an error, whereas a name the source doesn't contain just gives no
  // strings.
  EXPECT_THROW(ScanJavaForm("class A {\n}\n", ""), EVxInvalidParameter);
  EXPECT_TRUE(ScanJavaForm("class A {\n  void other() { x.setText(\"a\"); }\n}\n", "jbInit").empty());
}

}  // namespace
}  // namespace pd
