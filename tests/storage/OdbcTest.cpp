// The ODBC wrapper over the SQLite ODBC driver.
#include <gtest/gtest.h>

#include "storage/Connection.h"
#include "storage/DatabaseTestSupport.h"
#include "storage/OdbcLibrary.h"

namespace pd {
namespace {

// The probe answers in text: empty for a library it can use, otherwise the whole message, so each
// case compares the complete string.
TEST(OdbcLibrary, AMissingLibraryOrCallIsNamed) {
  EXPECT_EQ(ProbeOdbcLibrary("libpd-no-such-odbc.so.2"),
            "ODBC has not been installed into this computer.\r\nYou can not open an ODBC dicitonary.");
  // The installer library of unixODBC has none of the calls.
  EXPECT_EQ(ProbeOdbcLibrary("libodbcinst.so.2"), "SQLAllocHandle function not found");
  EXPECT_EQ(ProbeOdbcLibrary("libodbc.so.2"), "");
}

class OdbcTest : public ::testing::Test {
 protected:
  // No test drops the table afterwards, so the table is dropped and made again here. IF EXISTS
  // lets the very first run through.
  void SetUp() override {
    testing::OdbcTestSetup::Instance();
    connection_.DataSource = testing::OdbcTestSetup::kSqliteDsn;
    connection_.Open();
    connection_.ExecSQL("DROP TABLE IF EXISTS odbc_probe");
    connection_.ExecSQL("CREATE TABLE odbc_probe (Name VARCHAR(64), Number INTEGER)");
  }
  TVxConnection connection_;
};

TEST_F(OdbcTest, DataSourcesAreListedAndValuesTravelBound) {
  bool listed = false;
  for (const auto& source : TVxEnvironment::Instance().DataSources())
    listed = listed || source.Name == testing::OdbcTestSetup::kSqliteDsn;
  EXPECT_TRUE(listed);
  // Spliced into the SQL, this text would end its literal and drop the table. As a bound parameter
  // it has to come back unchanged.
  const std::string hostile = "x'); DROP TABLE odbc_probe; --";
  // Far longer than its column (SQLite keeps it): it is read in many pieces, cut inside characters.
  std::string longText;
  // Each round adds characters of 1, 2 and 3 bytes, so 700 rounds give 4200 bytes for a
  // VARCHAR(64) column.
  for (int i = 0; i < 700; ++i) longText += "z\xC3\xA9\xE2\x82\xAC";
  TVxStatement insert(connection_);
  insert.Prepare("INSERT INTO odbc_probe VALUES (?, ?)");
  EXPECT_EQ(insert.ParamCount(), 2);
  insert.Execute({hostile, 65001LL});
  // A default TVxValue is stored as NULL, which the IS NULL query below relies on to find this
  // row.
  insert.Execute({longText, TVxValue()});
  auto result = connection_.OpenQuery("SELECT * FROM odbc_probe WHERE Name = ?", {hostile});
  ASSERT_EQ(result->ColumnCount(), 2);
  EXPECT_EQ(result->Columns()[1].Name, "Number");
  // Column lookup ignores case: "NAME" finds "Name" at index 0.
  EXPECT_EQ(result->FindColumn("NAME"), 0);
  ASSERT_TRUE(result->Fetch());
  EXPECT_EQ(result->AsText(0), hostile);
  EXPECT_EQ(result->AsInteger(1), 65001);
  EXPECT_FALSE(result->Fetch());
  // A long value arrives whole, a null as empty.
  result = connection_.OpenQuery("SELECT * FROM odbc_probe WHERE Number IS NULL");
  ASSERT_TRUE(result->Fetch());
  EXPECT_EQ(result->AsText(0), longText);
  EXPECT_TRUE(result->IsNull(1));
}

TEST_F(OdbcTest, RolledBackWorkLeavesNoTraceAndErrorsCarryTheDriversText) {
  // Without this property the CREATE TABLE below could outlive the rollback.
  EXPECT_TRUE(connection_.TransactionsCoverDefinitions());
  connection_.StartTransaction();
  connection_.ExecSQL("INSERT INTO odbc_probe VALUES (?, ?)", {std::string("gone"), 1LL});
  connection_.ExecSQL("CREATE TABLE odbc_gone (x INTEGER)");
  connection_.Rollback();
  auto result = connection_.OpenQuery("SELECT COUNT(*) FROM odbc_probe");
  ASSERT_TRUE(result->Fetch());
  // SetUp left the table empty, so a count of 0 means the insert was undone.
  EXPECT_EQ(result->AsInteger(0), 0);
  testing::ExpectErrorContains([&] { connection_.ExecSQL("SELECT * FROM odbc_gone"); }, "odbc_gone");
  // An unknown data source shows up in Open; constructing the connection does not throw.
  TVxConnection nowhere("PdNoSuchSource");
  EXPECT_THROW(nowhere.Open(), EVxOdbcError);
}

}  // namespace
}  // namespace pd
