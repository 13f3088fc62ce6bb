/*
 * Checks the parts of the server manager that work without a window or a connection: the sample
 * name of a log file, the grouping of connected clients into a tree, and the names shown for a
 * client's language and locale. The locale test writes a small table of its own and unloads it
 * again, because the converter keeps one table for the whole program.
 */
#include <gtest/gtest.h>

#include "server/ServerManager.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/LocaleConverter.h"

namespace pd {
namespace {

using namespace std::chrono;

TEST(ServerManager, LogSampleAndWeekNumbers) {
  // The third argument picks the date part: 0 none, 1 year, 2 month, 3 week, 4 day. Folder and
  // name are put in upper case; when empty they become "." and "GDS".
  EXPECT_EQ(LogFileSample("c:\\logs", "", 2, year{2000} / March / 15), "C:\\LOGS\\GDS_03_2000.log");
  EXPECT_EQ(LogFileSample("", "srv", 0, year{2000} / March / 15), ".\\SRV.log");
  EXPECT_EQ(LogFileSample("", "", 1, year{2000} / March / 15), ".\\GDS_2000.log");
  EXPECT_EQ(LogFileSample("", "", 3, year{2000} / January / 3), ".\\GDS_002_2000.log");
  EXPECT_EQ(LogFileSample("", "", 4, year{2000} / March / 5), ".\\GDS_05_03_2000.log");
  for (int y = 1995; y < 2030; ++y) EXPECT_EQ(LogWeekNumber(year{y} / January / 1), 1) << y;
  EXPECT_EQ(LogWeekNumber(year{2000} / January / 2), 1);  // 1 January 2000 is a Saturday
  // Weeks start on Monday, so Sunday 2 January still belongs to week 1 and the next day opens week
  // 2.
  EXPECT_EQ(LogWeekNumber(year{2000} / January / 3), 2);
}

TEST(ServerManager, ClientTree) {
  auto empty = BuildClientTree({});
  ASSERT_EQ(empty.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(empty[static_cast<std::size_t>(i)].Children.empty());
  ASSERT_EQ(empty[3].Children.size(), 7u);
  EXPECT_EQ(empty[3].Children[0].Text, "Phrasedesk");
  EXPECT_EQ(empty[3].Children[6].Text, "Unknown");

  std::vector<TVxGDSClient> clients(3);
  clients[0].Address = "10.0.0.1";
  clients[0].UserName = "ann";
  clients[0].ClientType = 1;
  clients[1].Address = "10.0.0.2";
  clients[1].UserName = "ann";
  clients[1].ClientType = 3;
  clients[1].DictionaryName = "app";
  clients[2].Address = "10.0.0.1";
  clients[2].UserName = "bob";
  clients[2].ClientType = 9;
  auto tree = BuildClientTree(clients);
  // The four roots group by dictionary, user, address and kind of client, so one client can appear
  // under several of them.
  ASSERT_EQ(tree[0].Children.size(), 1u);  // only the client with a dictionary
  EXPECT_EQ(tree[0].Children[0].Text, "app");
  ASSERT_EQ(tree[1].Children.size(), 2u);
  EXPECT_EQ(tree[1].Children[0].Children.size(), 2u);  // ann twice
  ASSERT_EQ(tree[2].Children.size(), 2u);
  EXPECT_EQ(tree[2].Children[0].Children[1].Text, "bob");
  EXPECT_EQ(tree[3].Children[0].Children[0].Text, "ann");       // Phrasedesk by user
  EXPECT_EQ(tree[3].Children[1].Children[0].Text, "app");       // Delphi by dictionary
  EXPECT_EQ(tree[3].Children[6].Children[0].Text, "bob");       // Unknown by user
  // A leaf carries the client's index in the input list; bob was the third, hence 2. His type 9
  // matches no known kind.
  EXPECT_EQ(tree[3].Children[6].Children[0].Children[0].Client, 2);
}

// A client's language and locale identifiers show as names from the locale table; without
// a line for them, or without a table, as the numbers.
TEST(ServerManager, ClientLanguageAndLocaleNames) {
  const auto dir = std::filesystem::temp_directory_path() / ("clientnames-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string table = (dir / "isotonls.txt").string();
  std::ofstream(table) << "de 07 DE 01 German;Germany\r\nde 07 AT 03 German;Austria\r\n";
  TVxLocaleConverter::SetTableFile(table);
  // The low ten bits are the language and the rest the variant: 0x0407 is 07 with 01, and 0x0C07
  // is 07 with 03. The table has no line for variant 02, so 0x0807 shows as 2055.
  EXPECT_EQ(ClientLanguageName(0x0407), "German");
  EXPECT_EQ(ClientLocaleName(0x0C07), "German (Austria)");
  EXPECT_EQ(ClientLocaleName(0x0807), "2055");
  EXPECT_EQ(ClientLanguageName(9), "9");
  TVxLocaleConverter::SetTableFile("");
  EXPECT_EQ(ClientLanguageName(0x0407), "1031");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pd
