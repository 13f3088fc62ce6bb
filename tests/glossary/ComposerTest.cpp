/*
 * Checks how two typed keys become one accented letter, using a small map file in code page 1252.
 * Typing plays the part of an edit box: it owns the text and the caret, offers each key to the
 * composer and inserts the key itself when the composer returns no edit. Start has to come before
 * the keys, and caret moves must be reported, since the composer replaces text at the caret. The
 * ComposeMapEditor tests cover the other side: the bytes of a map file, reading them back, and the
 * check of a new sequence.
 */
#include "glossary/Composer.h"
#include "glossary/ComposeMapEditor.h"

#include <gtest/gtest.h>

#include "../storage/StorageTestSupport.h"
#include "platform/AtomicFile.h"

namespace pd {
namespace {

using pd::testing::TempDir;

// A map in code page 1252: é from "e'", ä from "a\"", ß with no sequence, ñ from "n~".
std::string MapBytes() { return "\xE9\te'\r\n\xE4\ta\"\r\n\xDF\t??\r\n\xF1\tn~\r\n"; }

// The callbacks capture `this`, so a Typing has to stay where it was made; copying or moving it
// would leave them pointing at the old object.
struct Typing {
  TComposer composer;
  WideString text;
  int caret = 0;
  int activations = 0, deactivations = 0;
  explicit Typing(const std::string& map) {
    composer.OnActivate = [this] { ++activations; };
    composer.OnDeactivate = [this] { ++deactivations; };
    composer.LoadMap(map, 1252);
  }
  void Key(char16_t c) {
    // An edit brings the whole new text and caret, which replace both. Without one the key goes in
    // as typed and the composer is told the new caret. For "Caf" with e and then ', the text
    // becomes "Cafe" and then "Café".
    if (auto edit = composer.Type(text, caret, c)) {
      text = edit->Text;
      caret = edit->Caret;
    } else {
      text.insert(static_cast<std::size_t>(caret), 1, c);
      ++caret;
      composer.CaretMoved(caret);
    }
  }
  void Keys(std::u16string_view keys) {
    for (char16_t c : keys) Key(c);
  }
  void MoveTo(int at) {
    caret = at;
    composer.CaretMoved(at);
  }
};

TEST(Composer, SequencesComposeAtTheCaret) {
  TempDir dir;
  const std::string map = dir.File("map1252.txt");
  platform::WriteFileAtomic(map, MapBytes());
  const struct {
    const char* what;
    std::u16string before;
    int caret;
    std::u16string keys;
    std::u16string after;
  } cases[] = {
      {"keys in order", u"Caf", 3, u"e'", u"Café"},
      {"keys swapped", u"Caf", 3, u"'e", u"Café"},
      {"in the middle", u"Mnchen", 1, u"a\"", u"Mänchen"},
      {"no such sequence", u"x", 1, u"qz", u"xqz"},
      {"?? never composes", u"", 0, u"??", u"??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Typing t(map);
    t.text = c.before;
    t.caret = c.caret;
    t.composer.Start(t.caret);
    EXPECT_TRUE(t.composer.Active());
    t.Keys(c.keys);
    EXPECT_EQ(t.text, c.after);
    EXPECT_FALSE(t.composer.Active());
    EXPECT_EQ(t.activations, 1);
    EXPECT_EQ(t.deactivations, 1);
  }
}

TEST(Composer, MovingTheCaretEscapeAndBackspace) {
  TempDir dir;
  const std::string map = dir.File("map1252.txt");
  platform::WriteFileAtomic(map, MapBytes());
  {
    SCOPED_TRACE("a moved caret ends composing: no letter elsewhere is replaced");
    Typing t(map);
    t.text = u"nose";
    t.caret = 4;
    t.composer.Start(4);
    t.Key(u'e');
    t.MoveTo(1);
    EXPECT_FALSE(t.composer.Active());
    t.Key(u'\'');
    // After e the text is "nosee" with the caret at 5. The move to 1 ended composing, so the quote
    // is plain text and the e before the old caret stays.
    EXPECT_EQ(t.text, u"n'osee");
  }
  {
    SCOPED_TRACE("one key then Escape keeps the key");
    Typing t(map);
    t.composer.Start(0);
    t.Key(u'e');
    t.composer.SetActive(false);
    EXPECT_EQ(t.text, u"e");
    EXPECT_EQ(t.deactivations, 1);
  }
  {
    SCOPED_TRACE("Backspace deletes and composing goes on");
    Typing t(map);
    t.text = u"ab";
    t.caret = 2;
    t.composer.Start(2);
    t.Key(u'x');
    t.text.erase(2, 1);
    t.caret = 2;
    // The box removes the character itself and then reports Backspaced, not a caret move, which
    // would end composing. The x is forgotten, so n and ~ count as the first and second key.
    t.composer.Backspaced(2);
    EXPECT_TRUE(t.composer.Active());
    t.Keys(u"n~");
    EXPECT_EQ(t.text, u"abñ");
  }
}

TEST(Composer, NoMapOrAnUnreadableOneNeverStarts) {
  TComposer none;
  none.SetCodePage(1251);
  none.Start(0);
  EXPECT_FALSE(none.Active());
  TComposer unreadable;
  std::string told;
  unreadable.OnMessage = [&](const std::string& m) { told = m; };
  TempDir dir;
  // A map that cannot be read is reported through OnMessage with its file name and does not throw.
  EXPECT_NO_THROW(unreadable.LoadMap(dir.File("missing.txt"), 1252));
  EXPECT_NE(told.find("missing.txt"), std::string::npos);
  unreadable.Start(0);
  EXPECT_FALSE(unreadable.Active());
}

TEST(ComposeMapEditor, WritesFillerLinesUpToTheLastEntry) {
  const std::vector<TComposeMapEntry> entries{{200, u'È', u"E`"}, {202, u'Ê', u"E^"}};
  std::string expected;
  // The file has one line for each code from 128 on, so codes 128 to 199 give 72 filler lines.
  // Code 201 gets a filler between the two entries, and nothing follows 202.
  for (int code = 128; code < 200; ++code) expected += std::string(1, static_cast<char>(code)) + "\t??\r\n";
  expected += "\xC8\tE`\r\n\xC9\t??\r\n\xCA\tE^\r\n";
  EXPECT_EQ(ComposeMapBytes(entries, 1252), expected);
  TempDir dir;
  platform::WriteFileAtomic(dir.File("m.txt"), expected);
  const auto read = ReadComposeEntries(dir.File("m.txt"), 1252);
  // The reader skips the fillers, so only the two real entries come back.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].Code, 202);
  EXPECT_EQ(read[1].Char, u'Ê');
  EXPECT_EQ(read[1].Keys, u"E^");
  EXPECT_THROW(ReadComposeEntries(dir.File("none.txt"), 1252), EVxError);
}

TEST(ComposeMapEditor, ComposeKeysAreChecked) {
  const std::vector<TComposeMapEntry> entries{{232, u'è', u"e`"}, {233, u'é', u"e'"}};
  const struct {
    std::u16string keys;
    const char* message;  // empty: accepted
  } cases[] = {
      {u"e'", ""},  // its own sequence
      {u"x", "must be contain"},
      {u"??", "??"},
      {u"\u0416z", "code page 1252"},
      {u"`e", "\"è\" (232)"},
      {u"q!", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::CodePage::WideToUtf8(c.keys));
    // Index 1 is the entry being edited, so its own e' is no clash. "`e" clashes with entry 0,
    // whose keys are the same in the other order.
    const std::string why = CheckComposeKeys(entries, 1, c.keys, 1252);
    if (*c.message == 0) EXPECT_EQ(why, "");
    else EXPECT_NE(why.find(c.message), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace pd
