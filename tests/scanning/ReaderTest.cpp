/*
 * Runs one table of texts through narrow and UTF-16 line readers, from files and from program
 * resources, and expects the same lines from each. The resource readers find their data through
 * the global program file name, so a test saves the sidecar, sets the name, opens the reader and
 * clears the name at the end. The remaining tests cover sources that cannot be opened and a
 * truncated wide file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Error.h"
#include "platform/Resources.h"
#include "scanning/AnsiReader.h"
#include "scanning/ResourceAnsiReader.h"
#include "scanning/ResourceWideReader.h"
#include "scanning/UnicodeFile.h"
#include "scanning/WideReader.h"
#include "ScanTestSupport.h"

namespace pd {
namespace {

using testing::ScanTempDir;
using testing::Utf16Bytes;
using testing::Wide;

// Needs an opened reader. The same line variable serves all reads, so ReadLine has to replace its
// content, also with an empty line.
template <class Reader, class Line>
std::vector<Line> AllLines(Reader& reader) {
  std::vector<Line> lines;
  Line line;
  while (!reader.Eof()) {
    reader.ReadLine(line);
    lines.push_back(line);
  }
  return lines;
}

// The name becomes part of the generated test's name, so it must be unique and may hold just
// letters, digits and underscores.
struct LineCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// Long lines put a line end on both sides of the readers' buffer boundary.
std::vector<LineCase> LineCases() {
  // After n - 1 characters a "\r" is the last one in the buffer and its "\n" comes with the next
  // fill; after n characters the "\n" itself starts the next fill. A CR swallows the following
  // character whatever it is, so "one\rtwo" gives "one" and "wo", and this must also hold across
  // the boundary.
  const std::size_t n = TVxAnsiReader::kBufferSize;
  const std::string a(n - 1, 'a');
  const std::string b(n, 'b');
  return {
      {"empty", "", {}},
      {"no_line_end", "one", {"one"}},
      {"lf", "one\ntwo\n", {"one", "two"}},
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"empty_lines_kept", "\n\r\nx\n", {"", "", "x"}},
      {"lone_cr_eats_next", "one\rtwo", {"one", "wo"}},
      {"cr_at_end", "one\r", {"one"}},
      {"crlf_split_by_buffer", a + "\r\nz", {a, "z"}},
      {"lf_first_in_buffer", b + "\nz", {b, "z"}},
      {"cr_last_in_buffer_then_char", a + "\rxz", {a, "z"}},
      {"cr_last_of_file_at_buffer_end", a + "\r", {a}},
  };
}

class AnsiReaderLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(AnsiReaderLines, FileAndResourceGiveTheSameLines) {
  const LineCase& c = GetParam();
  ScanTempDir dir;
  TVxAnsiReader file;
  file.SetFileName(dir.Put("in.txt", c.text));
  file.Open();
  EXPECT_EQ((AllLines<TVxAnsiReader, AnsiString>(file)), c.lines);

  platform::Resources res;
  res.Set(kScanResourceType, "LINES", c.text);
  res.SaveSidecar(platform::SidecarFileName(dir.File("prog")));
  platform::SetProgramFile(dir.File("prog"));
  TVxResourceAnsiReader resource;
  // Stored as "LINES" and opened in lower case: the lookup ignores case.
  resource.SetFileName("lines");
  resource.Open();
  EXPECT_EQ((AllLines<TVxResourceAnsiReader, AnsiString>(resource)), c.lines);
  platform::SetProgramFile("");
}

TEST_P(AnsiReaderLines, WideReadersInBothByteOrders) {
  const LineCase& c = GetParam();
  std::vector<WideString> expected;
  for (const auto& l : c.lines) expected.push_back(Wide(l));
  ScanTempDir dir;
  for (const bool little : {true, false}) {
    TVxWideReader reader;
    reader.SetFileName(dir.Put("in.txt", Utf16Bytes(Wide(c.text), little)));
    reader.Open();
    // Nothing tells the reader the byte order; it works it out from the file's bytes.
    EXPECT_EQ(reader.LittleEndian(), little);
    EXPECT_EQ((AllLines<TVxWideReader, WideString>(reader)), expected) << (little ? "LE" : "BE");
  }
  platform::Resources res;
  res.Set(kScanResourceType, "WLINES", Utf16Bytes(Wide(c.text), true, false));
  res.SaveSidecar(platform::SidecarFileName(dir.File("prog")));
  platform::SetProgramFile(dir.File("prog"));
  TVxResourceWideReader resource;
  resource.SetFileName("WLines");
  resource.Open();
  EXPECT_EQ((AllLines<TVxResourceWideReader, WideString>(resource)), expected);
  platform::SetProgramFile("");
}

INSTANTIATE_TEST_SUITE_P(Lines, AnsiReaderLines, ::testing::ValuesIn(LineCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ReaderFailures, MessagesNameTheSource) {
  ScanTempDir dir;
  TVxAnsiReader ansi;
  ansi.SetFileName(dir.File("missing.pas"));
  try {
    ansi.Open();
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open the file " + dir.File("missing.pas"));
  }
  TVxResourceAnsiReader resource;
  resource.SetFileName("NoSuchResource");
  try {
    resource.Open();
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_STREQ(e.what(), "Could not open the resource NoSuchResource");
  }
  // No bytes, a single byte and two bytes that are no byte order mark are all refused.
  for (const std::string& bytes : {std::string(""), std::string("\xFF"), std::string("ab")}) {
    TVxWideReader wide;
    wide.SetFileName(dir.Put("plain.txt", bytes));
    try {
      wide.Open();
      FAIL();
    } catch (const EVxNotUnicodeFile& e) {
      EXPECT_STREQ(e.what(), "Not a Unicode file");
    }
    // After a failed Open the reader counts as finished, so a read loop ends at once.
    EXPECT_TRUE(wide.Eof());
  }
}

// The extra "x" is half a UTF-16 unit; it neither raises an error nor turns into a character.
TEST(ReaderFailures, WideFileWithOddLastByteDropsIt) {
  ScanTempDir dir;
  TVxWideReader reader;
  reader.SetFileName(dir.Put("odd.txt", Utf16Bytes(u"ab", true) + "x"));
  reader.Open();
  EXPECT_EQ((AllLines<TVxWideReader, WideString>(reader)), std::vector<WideString>{u"ab"});
}

}  // namespace
}  // namespace pd
