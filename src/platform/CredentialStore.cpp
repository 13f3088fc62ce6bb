#include "platform/CredentialStore.h"

// Only the types and macros: the library itself is loaded at the first call, so that
// start-up does not pay for it and its dependencies.
#include <libsecret/secret.h>

#include <dlfcn.h>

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

// The functions the store calls, from libsecret and the GLib it loads with it.
struct TSecretApi {
  decltype(&g_cancellable_new) cancellableNew;
  decltype(&g_cancellable_cancel) cancellableCancel;
  decltype(&g_object_unref) objectUnref;
  decltype(&g_error_free) errorFree;
  decltype(&g_bus_get_sync) busGetSync;
  decltype(&g_dbus_connection_set_exit_on_close) connectionSetExitOnClose;
  decltype(&secret_service_get_sync) serviceGetSync;
  decltype(&secret_password_store_sync) passwordStoreSync;
  decltype(&secret_password_lookup_sync) passwordLookupSync;
  decltype(&secret_password_clear_sync) passwordClearSync;
  decltype(&secret_password_free) passwordFree;
};

template <typename F>
bool Resolve(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// Null when the library or one of its functions is missing: as good as no store. The
// library stays loaded for good, as GLib cannot be unloaded.
const TSecretApi* SecretApi() {
  static const TSecretApi* const api = []() -> const TSecretApi* {
    void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static TSecretApi loaded{};
    // The handle finds the GLib functions too, in the libraries it pulled in.
    const bool complete = Resolve(library, "g_cancellable_new", loaded.cancellableNew) &&
                          Resolve(library, "g_cancellable_cancel", loaded.cancellableCancel) &&
                          Resolve(library, "g_object_unref", loaded.objectUnref) &&
                          Resolve(library, "g_error_free", loaded.errorFree) &&
                          Resolve(library, "g_bus_get_sync", loaded.busGetSync) &&
                          Resolve(library, "g_dbus_connection_set_exit_on_close", loaded.connectionSetExitOnClose) &&
                          Resolve(library, "secret_service_get_sync", loaded.serviceGetSync) &&
                          Resolve(library, "secret_password_store_sync", loaded.passwordStoreSync) &&
                          Resolve(library, "secret_password_lookup_sync", loaded.passwordLookupSync) &&
                          Resolve(library, "secret_password_clear_sync", loaded.passwordClearSync) &&
                          Resolve(library, "secret_password_free", loaded.passwordFree);
    return complete ? &loaded : nullptr;
  }();
  return api;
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
  explicit TDeadline(const TSecretApi& api)
      : api_(api), cancellable_(api.cancellableNew(), api.objectUnref), timer_([this] { Run(); }) {}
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
  const TSecretApi& Api() const { return api_; }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    if (!wake_.wait_for(lock, kTimeout, [this] { return done_; })) api_.cancellableCancel(cancellable_.get());
  }

  const TSecretApi& api_;
  std::unique_ptr<GCancellable, void (*)(gpointer)> cancellable_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread timer_;  // last: started once the rest is set up
};

// True when the call left no error; the error itself (it never holds the secret) is dropped.
bool Succeeded(const TSecretApi& api, GError* error) {
  if (!error) return true;
  api.errorFree(error);
  return false;
}

// Connects to the session bus the store's calls share. By default GLib ends the program
// when that connection closes; a bus going away must only take the store with it.
bool ConnectSessionBus(const TDeadline& deadline) {
  const TSecretApi& api = deadline.Api();
  GError* error = nullptr;
  GDBusConnection* bus = api.busGetSync(G_BUS_TYPE_SESSION, deadline.Cancellable(), &error);
  if (!Succeeded(api, error) || !bus) return false;
  api.connectionSetExitOnClose(bus, FALSE);
  api.objectUnref(bus);
  return true;
}

// The store's functions when there is a session bus to reach it by and the library loads;
// null otherwise, before any library is loaded or thread started.
const TSecretApi* ReachableApi() {
  if (!SessionBusPresent()) return nullptr;
  return SecretApi();
}

}  // namespace

bool CredentialStoreAvailable() noexcept try {
  const TSecretApi* api = ReachableApi();
  if (!api) return false;
  TDeadline deadline(*api);
  if (!ConnectSessionBus(deadline)) return false;
  GError* error = nullptr;
  // Opening a session asks the service itself, not only the bus.
  SecretService* service = api->serviceGetSync(SECRET_SERVICE_OPEN_SESSION, deadline.Cancellable(), &error);
  if (!Succeeded(*api, error) || !service) return false;
  api->objectUnref(service);
  return true;
} catch (const std::exception&) {  // no thread for the timer: as good as no store
  return false;
}

namespace {

bool Store(const SecretSchema* schema, const char* attribute, const std::string& value, const std::string& label,
           const std::string& password) {
  const TSecretApi* api = ReachableApi();
  if (!api) return false;
  TDeadline deadline(*api);
  if (!ConnectSessionBus(deadline)) return false;
  GError* error = nullptr;
  const gboolean stored =
      api->passwordStoreSync(schema, SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), deadline.Cancellable(),
                             &error, attribute, value.c_str(), static_cast<const char*>(nullptr));
  return Succeeded(*api, error) && stored;
}

std::optional<std::string> Lookup(const SecretSchema* schema, const char* attribute, const std::string& value) {
  const TSecretApi* api = ReachableApi();
  if (!api) return std::nullopt;
  TDeadline deadline(*api);
  if (!ConnectSessionBus(deadline)) return std::nullopt;
  GError* error = nullptr;
  gchar* found = api->passwordLookupSync(schema, deadline.Cancellable(), &error, attribute, value.c_str(),
                                         static_cast<const char*>(nullptr));
  if (!Succeeded(*api, error) || !found) {
    if (found) api->passwordFree(found);
    return std::nullopt;
  }
  std::string password(found);
  api->passwordFree(found);  // wipes the copy the store handed out
  return password;
}

}  // namespace

bool StorePassword(const std::string& projectPath, const std::string& password) noexcept try {
  return Store(Schema(), kCredentialProjectAttribute, projectPath,
               "Phrasedesk desktop table password: " + projectPath, password);
} catch (const std::exception&) {
  return false;
}

std::optional<std::string> LookupPassword(const std::string& projectPath) noexcept try {
  return Lookup(Schema(), kCredentialProjectAttribute, projectPath);
} catch (const std::exception&) {
  return std::nullopt;
}

void ClearPassword(const std::string& projectPath) noexcept try {
  const TSecretApi* api = ReachableApi();
  if (!api) return;
  TDeadline deadline(*api);
  if (!ConnectSessionBus(deadline)) return;
  GError* error = nullptr;
  api->passwordClearSync(Schema(), deadline.Cancellable(), &error, kCredentialProjectAttribute, projectPath.c_str(),
                         static_cast<const char*>(nullptr));
  Succeeded(*api, error);
} catch (const std::exception&) {
}

std::string SettingCredentialId(const std::string& settingsFile, const std::string& section, const std::string& key) {
  return settingsFile + "|" + section + "|" + key;
}

bool StoreSettingPassword(const std::string& id, const std::string& password) noexcept try {
  return Store(SettingSchema(), kCredentialSettingAttribute, id, "Phrasedesk setting password: " + id, password);
} catch (const std::exception&) {
  return false;
}

std::optional<std::string> LookupSettingPassword(const std::string& id) noexcept try {
  return Lookup(SettingSchema(), kCredentialSettingAttribute, id);
} catch (const std::exception&) {
  return std::nullopt;
}

}  // namespace pd::platform
