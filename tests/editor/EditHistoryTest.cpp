#include "editor/EditHistory.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(EditHistoryTest, TypingIsUndoneAndRedoneWithItsCaret) {
  TEditHistory h;
  h.Load(u"ab", 2);
  h.Observe(u"ab", 0);    // the caret moved: nothing to undo yet
  EXPECT_FALSE(h.CanUndo());
  h.Observe(u"Xab", 1);
  h.Observe(u"XYab", 2);
  ASSERT_EQ(h.UndoStack().size(), 2u);

  TEditAction a;
  ASSERT_TRUE(h.Undo(u"XYab", 2, a));
  EXPECT_EQ(a.Text, u"Xab");
  EXPECT_EQ(a.Caret, 1);
  ASSERT_TRUE(h.Undo(u"Xab", 1, a));
  EXPECT_EQ(a.Text, u"ab");
  EXPECT_EQ(a.Caret, 0);  // where the caret was before typing, not where the text was loaded
  EXPECT_FALSE(h.Undo(u"ab", 0, a));

  ASSERT_TRUE(h.Redo(u"ab", 0, a));
  EXPECT_EQ(a.Text, u"Xab");
  EXPECT_EQ(a.Caret, 1);
  EXPECT_TRUE(h.CanUndo());
  EXPECT_TRUE(h.CanRedo());

  // A new change after an undo keeps the redo step, as the editor's history does.
  h.Observe(u"Xab!", 4);
  EXPECT_TRUE(h.CanRedo());
  ASSERT_TRUE(h.Undo(u"Xab!", 4, a));
  EXPECT_EQ(a.Text, u"Xab");
}

TEST(EditHistoryTest, CaretReportedBeforeOrAfterTheTextGivesTheSameStep) {
  // A text edit reports the new caret and the new text in an order of its own.
  for (bool caretFirst : {true, false}) {
    SCOPED_TRACE(caretFirst);
    TEditHistory h;
    h.Load(u"abc", 3);
    h.Observe(u"abc", 1);
    if (caretFirst) {
      h.Observe(u"aXbc", 2);
      h.Observe(u"aXbc", 2);
    } else {
      h.Observe(u"aXbc", 1);
      h.Observe(u"aXbc", 2);
    }
    ASSERT_EQ(h.UndoStack().size(), 1u);
    EXPECT_EQ(h.UndoStack()[0].Text, u"abc");
    EXPECT_EQ(h.UndoStack()[0].Caret, 1);
  }
}

TEST(EditHistoryTest, OwnTextIsNotRecordedAndLoadingEmptiesBothStacks) {
  TEditHistory h;
  h.Load(u"", 0);
  h.SetRecording(false);
  h.Observe(u"set by the editor", 17);
  h.SetRecording(true);
  EXPECT_FALSE(h.CanUndo());
  h.Observe(u"set by the editor!", 18);
  TEditAction a;
  ASSERT_TRUE(h.Undo(u"set by the editor!", 18, a));
  EXPECT_EQ(a.Text, u"set by the editor");

  h.Observe(u"more", 4);
  ASSERT_TRUE(h.CanUndo());
  ASSERT_TRUE(h.CanRedo());
  h.Load(u"next cell", 9);
  EXPECT_FALSE(h.CanUndo());
  EXPECT_FALSE(h.CanRedo());
  h.Observe(u"next cell", 9);
  EXPECT_FALSE(h.CanUndo());
}

}  // namespace
}  // namespace pd
