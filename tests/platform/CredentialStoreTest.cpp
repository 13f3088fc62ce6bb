#include "platform/CredentialStore.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace pd::platform {
namespace {

// Sets or unsets an environment variable for the scope, then puts the old value back.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(CredentialStoreTest, WithoutSessionBusNothingIsStored) {
  TScopedEnv address("DBUS_SESSION_BUS_ADDRESS", nullptr);
  TScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_FALSE(CredentialStoreAvailable());
  EXPECT_FALSE(StorePassword("/projects/app.pdp", "pw"));
  EXPECT_EQ(LookupPassword("/projects/app.pdp"), std::nullopt);
  ClearPassword("/projects/app.pdp");

  // A runtime directory without a bus in it is no bus either: nothing is autolaunched.
  TScopedEnv empty("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir");
  EXPECT_FALSE(CredentialStoreAvailable());
  EXPECT_FALSE(StorePassword("/projects/app.pdp", "pw"));
}

TEST(CredentialStoreTest, BusWithoutStoreIsNoStore) {
  TScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-dir/bus");
  EXPECT_FALSE(CredentialStoreAvailable());
  EXPECT_FALSE(StorePassword("/projects/app.pdp", "pw"));
  EXPECT_EQ(LookupPassword("/projects/app.pdp"), std::nullopt);
}

TEST(CredentialStoreTest, BusThatNeverAnswersGivesUpInTime) {
  // A socket that is listened on but never accepted: the client's handshake goes unanswered.
  const std::string path = (std::filesystem::temp_directory_path() / ("pd_silent_bus_" + std::to_string(getpid()))).string();
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  unlink(path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  TScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(CredentialStoreAvailable());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  close(listener);
  unlink(path.c_str());
}

// Runs only inside the private session the "credential_store_session" test sets up, so the
// user's own keyring is never touched.
TEST(CredentialStoreSession, StoreLookupClear) {
  if (!std::getenv("PD_PRIVATE_KEYRING")) GTEST_SKIP() << "not in a private session";
  if (!CredentialStoreAvailable()) GTEST_SKIP() << "no credential store in the session";
  const std::string project = "/projects/orders/app.pdp";
  const std::string other = "/projects/orders/other.pdp";
  const std::string password = "s3cret \xC3\xA4\t\"x\"";
  ASSERT_TRUE(StorePassword(project, password));
  EXPECT_EQ(LookupPassword(project), password);
  EXPECT_EQ(LookupPassword(other), std::nullopt);  // keyed by the full path

  // Stored again, the password is replaced, not added.
  ASSERT_TRUE(StorePassword(project, "second"));
  EXPECT_EQ(LookupPassword(project), "second");

  ClearPassword(project);
  EXPECT_EQ(LookupPassword(project), std::nullopt);
  ClearPassword(project);  // nothing left to clear
}

}  // namespace
}  // namespace pd::platform
