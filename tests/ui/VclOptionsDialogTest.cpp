/*
 * Checks that the dialog turns two lists of class names into memo text and back, one name a line,
 * and that the caller's lists change on acceptance alone. The first case works on the dialog
 * directly, the second through the modal EditVclOptions.
 */
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "scanning/ui/VclOptionsDialog.h"

namespace pd {
namespace {

TEST(VclOptionsDialog, EditsBothListsAndRestoresTheDefaults) {
  test::App();
  TVclClassLists lists;
  lists.ListViews = {"TMyListView"};
  lists.TreeViews = {"TTreeView", "TMyTree"};
  TVclOptionsDialog dialog(lists);
  ASSERT_EQ(dialog.Pages()->count(), 2);
  EXPECT_EQ(dialog.Pages()->tabText(0), "List Views");
  EXPECT_EQ(dialog.Pages()->tabText(1), "Tree Views");
  EXPECT_EQ(dialog.TreeViewsMemo()->toPlainText(), "TTreeView\nTMyTree");
  // Blanks around a name and empty lines must vanish when Apply reads the memo: four lines give
  // two names.
  dialog.ListViewsMemo()->setPlainText("  TListView \n\nTOtherView\n");
  TVclClassLists out;
  dialog.Apply(out);
  EXPECT_EQ(out.ListViews, (std::vector<AnsiString>{"TListView", "TOtherView"}));
  EXPECT_EQ(out.TreeViews, (std::vector<AnsiString>{"TTreeView", "TMyTree"}));
  dialog.DefaultButton()->click();
  dialog.Apply(out);
  EXPECT_EQ(out.ListViews, TVclClassLists{}.ListViews);
  EXPECT_EQ(out.TreeViews, TVclClassLists{}.TreeViews);
}

TEST(VclOptionsDialog, OnlyOKReplacesTheLists) {
  test::App();
  for (const bool ok : {true, false}) {
    TVclClassLists lists;
    // Queued before EditVclOptions blocks, so it runs in the dialog's modal loop and finds the
    // dialog as the active modal widget.
    QTimer::singleShot(0, [ok] {
      auto* dialog = qobject_cast<TVclOptionsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->TreeViewsMemo()->setPlainText("TNewTree");
      ok ? dialog->accept() : dialog->reject();
    });
    EXPECT_EQ(EditVclOptions(lists), ok);
    EXPECT_EQ(lists.TreeViews, ok ? std::vector<AnsiString>{"TNewTree"} : TVclClassLists{}.TreeViews);
  }
}

}  // namespace
}  // namespace pd
