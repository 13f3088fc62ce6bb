#pragma once
// The user's credential store, for the desktop-table password of a project: the desktop's
// Secret Service when the session offers one. Without one nothing is saved (the caller
// asks for the password again); a password is never written in the clear.
//
// Every call gives up after a few seconds, and an error of the store counts as "no store":
// none of these throws. Without a session bus no connection is tried at all.
#include <optional>
#include <string>

namespace pd::platform {

// The name of the store's schema and its one attribute, the project file's full path.
inline constexpr const char* kCredentialSchemaName = "org.phrasedesk.DesktopTablePassword";
inline constexpr const char* kCredentialProjectAttribute = "project";

// A store that answers now.
bool CredentialStoreAvailable() noexcept;
// False when there is no store or it refused the password.
bool StorePassword(const std::string& projectPath, const std::string& password) noexcept;
// None when there is no store or it holds no password for the project.
std::optional<std::string> LookupPassword(const std::string& projectPath) noexcept;
// Forgets the project's password; nothing happens without a store.
void ClearPassword(const std::string& projectPath) noexcept;

// Passwords of a settings file's entries (database glossaries): one per settings file,
// section and key, as the key would have held it.
inline constexpr const char* kSettingCredentialSchemaName = "org.phrasedesk.SettingPassword";
inline constexpr const char* kCredentialSettingAttribute = "setting";

// The attribute of one entry: "file|section|key".
std::string SettingCredentialId(const std::string& settingsFile, const std::string& section, const std::string& key);
bool StoreSettingPassword(const std::string& id, const std::string& password) noexcept;
std::optional<std::string> LookupSettingPassword(const std::string& id) noexcept;

}  // namespace pd::platform
