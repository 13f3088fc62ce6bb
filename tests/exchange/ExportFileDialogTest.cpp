/*
 * Drives the export file dialog through its widgets: the format choice, the language list and the
 * file name together decide what is exported and whether OK is enabled.
 */
#include "exchange/ui/ExportFileDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "UiTestSupport.h"

namespace pd {
namespace {

TEST(ExportFileDialog, LanguagesFormatAndFile) {
  test::App();
  TExportFileDialog d({"German", "French", "Spanish"}, "/p/InvoiceDesk.po", nullptr);
  d.show();
  EXPECT_EQ(d.FormatCombo()->currentIndex(), 0);
  // Columns() counts from 1: list item 0 is column 1, so deselecting item 1 (French) leaves {1,
  // 3}.
  EXPECT_EQ(d.Columns(), (std::vector<int>{1, 2, 3}));
  // Another format changes the name's extension.
  d.FormatCombo()->setCurrentIndex(3);
  EXPECT_EQ(d.FileName(), "/p/InvoiceDesk.tmx");
  d.ExportLanguages()->item(1)->setSelected(false);
  EXPECT_EQ(d.Columns(), (std::vector<int>{1, 3}));
  if (const char* dir = std::getenv("PD_GRAB_DIR")) d.grab().save(QStringLiteral("%1/ExportFileDialog.png").arg(dir));
  d.ExportLanguages()->clearSelection();
  EXPECT_FALSE(d.OkButton()->isEnabled());
  // One language is selected again, so the empty file name alone has to disable OK.
  d.ExportLanguages()->item(0)->setSelected(true);
  d.FileEdit()->clear();
  EXPECT_FALSE(d.OkButton()->isEnabled());
  d.FileEdit()->setText("de.xliff");
  EXPECT_TRUE(d.OkButton()->isEnabled());
}

}  // namespace
}  // namespace pd
