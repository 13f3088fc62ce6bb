// Inputs at the edges: NUL bytes, constructs left open at the end of the file, a 10 MB
// line and deep nesting. Each scanner reaches the end with what the text holds.
#include <gtest/gtest.h>

#include <memory>

#include "scanning/CPPScanner.h"
#include "scanning/DelphiScanner.h"
#include "scanning/JavaScanner.h"
#include "scanning/ResourceScanner.h"
#include "scanning/VBScanner.h"
#include "ScanResults.h"

namespace pd {
namespace {

using testing::Found;
using testing::ScanTempDir;

enum Kind { kC, kJava, kVB, kPascal };

std::unique_ptr<TCustomScanner> Make(Kind kind) {
  switch (kind) {
    case kC: return std::make_unique<TCPPScanner>();
    case kJava: return std::make_unique<TJavaScanner>();
    case kVB: return std::make_unique<TVBScanner>();
    // Pascal takes the default branch, so that the function returns a scanner on whatever path it
    // takes.
    default: return std::make_unique<TDelphiScanner>();
  }
}

std::vector<Found> ScanWith(Kind kind, const std::string& text) {
  ScanTempDir dir;
  auto scanner = Make(kind);
  return testing::ScanText(*scanner, dir.Put("file", kind == kVB ? "Attribute VB_Name = \"M\"\n" + text : text), {});
}

TEST(ScannerLimits, NulBytesAndOpenEnds) {
  // The length is needed: built from the literal alone, the string would end at the NUL and be
  // empty.
  const std::string nul("\0", 1);
  struct Case {
    const char* name;
    Kind kind;
    std::string text;
    std::vector<Found> found;
  } const cases[] = {
      {"C: NUL in code and literal", kC, "x" + nul + " = \"a" + nul + "b\";", {{1, "a" + nul + "b"}}},
      {"Java: NUL", kJava, nul + "s = \"a" + nul + "\";", {{1, "a" + nul}}},
      {"VB: NUL", kVB, nul + "s = \"a" + nul + "\"", {{2, "a" + nul}}},
      {"Pascal: NUL", kPascal, nul + "s := 'a" + nul + "';", {{1, "a" + nul}}},
      {"C: literal open at the end", kC, "s = \"abc", {{1, "abc"}}},
      {"C: continued literal at the end", kC, "s = \"abc\\", {{1, "abc"}}},
      {"C: comment open at the end", kC, "s = \"a\"; /* \"b\"\n", {{1, "a"}}},
      {"C: continued line comment at the end", kC, "s = \"a\"; // \\", {{1, "a"}}},
      {"C: raw string open at the end", kC, "s = R\"x(a\nb", {{2, "a\nb"}}},
      {"C: character literal open at the end", kC, "s = \"a\"; c = '", {{1, "a"}}},
      {"Java: text block open at the end", kJava, "s = \"\"\"", {}},
      {"Java: plus at the end", kJava, "s = \"a\" +", {{1, "a"}}},
      {"VB: continuation at the end", kVB, "s = \"a\" + _", {{2, "a"}}},
      {"Pascal: comment open at the end", kPascal, "s := 'a'; { 'b'", {{1, "a"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanWith(c.kind, c.text), c.found) << c.name;
}

TEST(ScannerLimits, TenMegabyteLine) {
  constexpr int kCount = 1'000'000;  // ten bytes each
  struct Case {
    Kind kind;
    std::string piece;
  } const cases[] = {{kC, "f(\"abc\");"}, {kJava, "f(\"abc\");"}, {kVB, "f \"abc\", "}, {kPascal, "f('abc');"}};
  for (const auto& c : cases) {
    std::string line;
    // Reserving the full size first spares the repeated copying of a growing string.
    line.reserve(c.piece.size() * kCount);
    for (int i = 0; i < kCount; ++i) line += c.piece;
    const auto found = ScanWith(c.kind, line);
    // Must be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_EQ(found.size(), static_cast<std::size_t>(kCount)) << c.piece;
    EXPECT_EQ(found.back().text, "abc");
  }
}

TEST(ScannerLimits, DeepNesting) {
  constexpr int kDepth = 100'000;
  std::string form = "VERSION 5.00\r\nBegin VB.Form f\r\n";
  // The frames are opened one inside the other and none is closed here, so frame c99999 lies
  // 100,000 levels below the form. Each has one caption, which makes one report per level.
  for (int i = 0; i < kDepth; ++i) form += "Begin VB.Frame c" + std::to_string(i) + "\r\nCaption = \"x\"\r\n";
  for (int i = 0; i < kDepth; ++i) form += "End\r\n";
  // The extra End closes the form itself. The caption after it belongs to no control and must not
  // be reported, or the count would be kDepth + 1.
  form += "End\r\nCaption = \"after\"\r\n";
  ScanTempDir dir;
  TVBScanner vb;
  int reported = 0;
  AnsiString last;
  vb.SetFileName(dir.Put("deep.frm", form));
  vb.SetOnFormString([&](TVBScanner&, const AnsiString&, const std::string&, const AnsiString&, const AnsiString&,
                         const AnsiString&, const AnsiString& control) {
    ++reported;
    last = control;
  });
  vb.Open();
  vb.ScanForm();
  EXPECT_EQ(reported, kDepth);
  // Captions arrive in file order, so the last control named is the innermost frame, c99999.
  EXPECT_EQ(last, "c" + std::to_string(kDepth - 1));

  std::string rc = "M MENU\nBEGIN\n";
  // The same shape for a resource script: each popup brings one text and opens one block, and the
  // loop below closes them all before the menu's own END.
  for (int i = 0; i < kDepth; ++i) rc += "POPUP \"p\"\nBEGIN\n";
  for (int i = 0; i < kDepth; ++i) rc += "END\n";
  rc += "END\nSTRINGTABLE\nBEGIN\n1 \"s\"\nEND\n";
  TResourceScanner resources;
  int strings = 0;
  resources.SetFileName(dir.Put("deep.rc", rc));
  resources.SetOnResourceString([&](TResourceScanner&, const AnsiString&, int, const AnsiString&,
                                    const std::string&) { ++strings; });
  resources.Open();
  resources.Scan();
  // One text for each of the 100,000 popups and one for the string table entry, which shows that
  // the scanner found its way out of the nested menu.
  EXPECT_EQ(strings, kDepth + 1);
}

}  // namespace
}  // namespace pd
