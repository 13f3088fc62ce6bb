#include "platform/CredentialStore.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace pd::platform {
namespace {

// Long enough for a D-Bus activation of the store, short enough not to look hung.
constexpr std::chrono::seconds kTimeout{5};

const SecretSchema* Schema() {
  static const SecretSchema schema = {
      kCredentialSchemaName,
      SECRET_SCHEMA_NONE,
      {{kCredentialProjectAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

const SecretSchema* SettingSchema() {
  static const SecretSchema schema = {
      kSettingCredentialSchemaName,
      SECRET_SCHEMA_NONE,
      {{kCredentialSettingAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// Only a bus the session names: GLib would otherwise try to autolaunch one.
bool SessionBusPresent() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  std::error_code error;
  return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error);
}

// A cancellable that a timer thread cancels once the time-out has passed.
class TDeadline {
 public:
  TDeadline() : cancellable_(g_cancellable_new(), g_object_unref), timer_([this] { Run(); }) {}
  ~TDeadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    timer_.join();
  }
  TDeadline(const TDeadline&) = delete;
  TDeadline& operator=(const TDeadline&) = delete;
  GCancellable* Cancellable() const { return cancellable_.get(); }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    if (!wake_.wait_for(lock, kTimeout, [this] { return done_; })) g_cancellable_cancel(cancellable_.get());
  }

  std::unique_ptr<GCancellable, void (*)(gpointer)> cancellable_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread timer_;  // last: started once the rest is set up
};

// True when the call left no error; the error itself (it never holds the secret) is dropped.
bool Succeeded(GError* error) {
  if (!error) return true;
  g_error_free(error);
  return false;
}

// Connects to the session bus the store's calls share. By default GLib ends the program
// when that connection closes; a bus going away must only take the store with it.
bool ConnectSessionBus(const TDeadline& deadline) {
  if (!SessionBusPresent()) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, deadline.Cancellable(), &error);
  if (!Succeeded(error) || !bus) return false;
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  g_object_unref(bus);
  return true;
}

}  // namespace

bool CredentialStoreAvailable() noexcept try {
  TDeadline deadline;
  if (!ConnectSessionBus(deadline)) return false;
  GError* error = nullptr;
  // Opening a session asks the service itself, not only the bus.
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.Cancellable(), &error);
  if (!Succeeded(error) || !service) return false;
  g_object_unref(service);
  return true;
} catch (const std::exception&) {  // no thread for the timer: as good as no store
  return false;
}

bool StorePassword(const std::string& projectPath, const std::string& password) noexcept try {
  const std::string label = "Phrasedesk desktop table password: " + projectPath;
  TDeadline deadline;
  if (!ConnectSessionBus(deadline)) return false;
  GError* error = nullptr;
  const gboolean stored =
      secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                 deadline.Cancellable(), &error, kCredentialProjectAttribute, projectPath.c_str(),
                                 static_cast<const char*>(nullptr));
  return Succeeded(error) && stored;
} catch (const std::exception&) {
  return false;
}

std::optional<std::string> LookupPassword(const std::string& projectPath) noexcept try {
  TDeadline deadline;
  if (!ConnectSessionBus(deadline)) return std::nullopt;
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(Schema(), deadline.Cancellable(), &error, kCredentialProjectAttribute,
                                             projectPath.c_str(), static_cast<const char*>(nullptr));
  if (!Succeeded(error) || !found) {
    if (found) secret_password_free(found);
    return std::nullopt;
  }
  std::string password(found);
  secret_password_free(found);  // wipes the copy the store handed out
  return password;
} catch (const std::exception&) {
  return std::nullopt;
}

void ClearPassword(const std::string& projectPath) noexcept try {
  TDeadline deadline;
  if (!ConnectSessionBus(deadline)) return;
  GError* error = nullptr;
  secret_password_clear_sync(Schema(), deadline.Cancellable(), &error, kCredentialProjectAttribute, projectPath.c_str(),
                             static_cast<const char*>(nullptr));
  Succeeded(error);
} catch (const std::exception&) {
}

std::string SettingCredentialId(const std::string& settingsFile, const std::string& section, const std::string& key) {
  return settingsFile + "|" + section + "|" + key;
}

bool StoreSettingPassword(const std::string& id, const std::string& password) noexcept try {
  const std::string label = "Phrasedesk setting password: " + id;
  TDeadline deadline;
  if (!ConnectSessionBus(deadline)) return false;
  GError* error = nullptr;
  const gboolean stored =
      secret_password_store_sync(SettingSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                 deadline.Cancellable(), &error, kCredentialSettingAttribute, id.c_str(),
                                 static_cast<const char*>(nullptr));
  return Succeeded(error) && stored;
} catch (const std::exception&) {
  return false;
}

std::optional<std::string> LookupSettingPassword(const std::string& id) noexcept try {
  TDeadline deadline;
  if (!ConnectSessionBus(deadline)) return std::nullopt;
  GError* error = nullptr;
  gchar* found = secret_password_lookup_sync(SettingSchema(), deadline.Cancellable(), &error,
                                             kCredentialSettingAttribute, id.c_str(), static_cast<const char*>(nullptr));
  if (!Succeeded(error) || !found) {
    if (found) secret_password_free(found);
    return std::nullopt;
  }
  std::string password(found);
  secret_password_free(found);
  return password;
} catch (const std::exception&) {
  return std::nullopt;
}

}  // namespace pd::platform
