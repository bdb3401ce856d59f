#pragma once
// Protected storage for secrets (the backend account password): the desktop's Secret Service
// where one answers, else a file in the data folder that only the user may read. Never the
// preference store.
#include <memory>
#include <optional>
#include <string>

namespace engine {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual std::optional<std::string> get(const std::string& name) = 0;
    // False when the value could not be kept; the old value then stays.
    virtual bool set(const std::string& name, const std::string& value) = 0;
    virtual bool remove(const std::string& name) = 0;
    virtual std::string kind() const = 0;  // for the log and the dump
};

// Process memory only: tests, and the fallback when nothing else can be opened.
std::unique_ptr<CredentialStore> makeMemoryCredentialStore();
// <dataDir>/credentials.json, mode 0600, replaced atomically on every write.
std::unique_ptr<CredentialStore> makeFileCredentialStore(const std::string& dataDir);
// The Secret Service over the session bus, with the items of this data folder apart from
// other installations'. Null when no service answers.
std::unique_ptr<CredentialStore> makeSecretServiceStore(const std::string& dataDir);

class Credentials {
public:
    static constexpr const char* kFileName = "credentials.json";
    // mode: "auto" (Secret Service when it answers, else the file), "file" or "secret-service".
    // False when the mode is unknown.
    static bool open(const std::string& dataDir, const std::string& mode);
    static CredentialStore& store();  // memory until opened
    static void use(std::unique_ptr<CredentialStore> store);
    static void reset();  // back to an empty memory store
};

}  // namespace engine
