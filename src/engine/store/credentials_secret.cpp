// The Secret Service store (libsecret). Items carry the data folder, so two installations on
// one desktop keep their own accounts.
#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/store/credentials.h"

namespace engine {
namespace {

// An item is identified by the two string attributes, and the entry with the null name ends the
// list. The calls below pass the same attribute names as name and value pairs closed by a nullptr,
// and they must match the spelling here.
const SecretSchema* schema() {
    static const SecretSchema s = {
        "org.hornsnake.Credentials",
        SECRET_SCHEMA_NONE,
        {{"profile", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SecretSchemaAttributeType(0)}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Copies the message before g_clear_error() frees it and nulls the caller's pointer. A null error
// is accepted and gives the generic text.
std::string takeError(GError*& error) {
    std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

// A value the service will not take (no default keyring, a refused prompt) goes to the file
// store instead of being lost.
class SecretStore : public CredentialStore {
public:
    SecretStore(std::string profile, std::unique_ptr<CredentialStore> fallback)
        : profile_(std::move(profile)), fallback_(std::move(fallback)) {}

    // A look-up that the service answers, found or not.
    bool answers() {
        // Finding nothing is reported as a null value without an error, and that already proves
        // the service works; only an error counts as no answer.
        GError* error = nullptr;
        gchar* v = secret_password_lookup_sync(schema(), nullptr, &error, "profile", profile_.c_str(), "name",
                                               "probe", nullptr);
        if (v != nullptr) secret_password_free(v);
        if (error != nullptr) {
            Log::info("Credentials: Secret Service not usable: " + takeError(error));
            return false;
        }
        return true;
    }

    std::optional<std::string> get(const std::string& name) override {
        GError* error = nullptr;
        gchar* v = secret_password_lookup_sync(schema(), nullptr, &error, "profile", profile_.c_str(), "name",
                                               name.c_str(), nullptr);
        if (error != nullptr) Log::warning("Credentials: look-up failed: " + takeError(error));
        // Reached both when the look-up failed and when there is no such item; in either case the
        // value may be in the file, where set() puts what the service refused.
        if (v == nullptr) return fallback_->get(name);
        std::string out = v;
        secret_password_free(v);
        return out;
    }

    bool set(const std::string& name, const std::string& value) override {
        GError* error = nullptr;
        std::string label = "Hornsnake " + name;
        gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                                 nullptr, &error, "profile", profile_.c_str(), "name", name.c_str(),
                                                 nullptr);
        if (ok != FALSE) {
            // Drops the copy an earlier refused set() may have left in the file; get() would
            // otherwise bring that old value back once the service has no item.
            fallback_->remove(name);
            return true;
        }
        Log::warning("Credentials: the Secret Service did not keep " + name + " (" + takeError(error) +
                     "); keeping it in the data folder");
        return fallback_->set(name, value);
    }

    bool remove(const std::string& name) override {
        GError* error = nullptr;
        // The returned flag is not used because false can also mean that nothing matched; only
        // error tells a failure.
        secret_password_clear_sync(schema(), nullptr, &error, "profile", profile_.c_str(), "name", name.c_str(),
                                   nullptr);
        // Done even when the service reported an error, so the copy in the file goes in any case.
        bool fileOk = fallback_->remove(name);
        if (error != nullptr) {
            Log::warning("Credentials: could not remove " + name + ": " + takeError(error));
            return false;
        }
        return fileOk;
    }

    std::string kind() const override { return "secret-service"; }

private:
    std::string profile_;
    std::unique_ptr<CredentialStore> fallback_;
};

}  // namespace

std::unique_ptr<CredentialStore> makeSecretServiceStore(const std::string& dataDir) {
    // Without a session bus libsecret would try to launch one; there is no service to reach.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0') return nullptr;
    std::error_code ec;
    // The path becomes the profile attribute, so "data" and "./data" must give the same string or
    // the items of one folder would not be found again. The weak form also accepts a folder that
    // does not exist yet.
    std::filesystem::path abs = std::filesystem::weakly_canonical(std::filesystem::absolute(dataDir, ec), ec);
    auto s = std::make_unique<SecretStore>(abs.string(), makeFileCredentialStore(dataDir));
    // Null sends Credentials::open() on to the plain file store.
    if (!s->answers()) return nullptr;
    return s;
}

}  // namespace engine
