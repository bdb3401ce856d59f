/*
 * Keeps named secrets in memory or in a JSON file, and holds the one store the program currently
 * uses. Credentials::open() chooses a store and puts it in the slot behind current(), which starts
 * out as a memory store so that store() has something to return before that. The file store caches
 * nothing: its operations read the whole file again, and a change goes to a temporary file that is
 * then renamed over the real one.
 */
#include "engine/store/credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class MemoryStore : public CredentialStore {
public:
    std::optional<std::string> get(const std::string& name) override {
        auto it = values_.find(name);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    bool set(const std::string& name, const std::string& value) override {
        values_[name] = value;
        return true;
    }
    bool remove(const std::string& name) override {
        values_.erase(name);
        return true;
    }
    std::string kind() const override { return "memory"; }

private:
    std::map<std::string, std::string> values_;
};

// write() may take fewer bytes than asked: if 60 of 100 go out, the next turn starts at offset 60
// and asks for 40. Empty data succeeds without a write.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) return false;
        done += size_t(n);
    }
    return true;
}

class FileStore : public CredentialStore {
public:
    explicit FileStore(std::string dataDir)
        : path_((std::filesystem::path(dataDir) / Credentials::kFileName).string()) {}

    std::optional<std::string> get(const std::string& name) override {
        std::map<std::string, std::string> values;
        if (!read(values)) return std::nullopt;
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool set(const std::string& name, const std::string& value) override {
        std::map<std::string, std::string> values;
        if (!read(values) && exists()) return false;  // never overwrite a file we cannot read
        values[name] = value;
        return write(values);
    }
    bool remove(const std::string& name) override {
        std::map<std::string, std::string> values;
        // With no file there is nothing to remove, which is success; a file that exists but cannot
        // be read may still hold the name, so that is failure.
        if (!read(values)) return !exists();
        if (values.erase(name) == 0) return true;
        return write(values);
    }
    std::string kind() const override { return "file"; }

private:
    bool exists() const {
        std::error_code ec;
        return std::filesystem::exists(path_, ec);
    }

    bool read(std::map<std::string, std::string>& out) {
        struct stat st{};
        if (::stat(path_.c_str(), &st) != 0) return false;
        // Someone widened the mode: take it back to the user alone before reading.
        if ((st.st_mode & 077) != 0 && ::chmod(path_.c_str(), 0600) != 0) {
            Log::warning("Credentials: " + path_ + " is readable by others and its mode cannot be fixed");
        }
        std::optional<std::string> text = readFile(path_);
        if (!text) return false;
        // The last argument turns a syntax error into a discarded value instead of an exception.
        // That value is not an object, so the next check catches it along with valid JSON of
        // another shape, such as an array.
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (!j.is_object()) {
            Log::warning("Credentials: " + path_ + " is not readable as credentials; left untouched");
            return false;
        }
        for (auto& [k, v] : j.items())
            if (v.is_string()) out[k] = v.get<std::string>();
        return true;
    }

    bool write(const std::map<std::string, std::string>& values) {
        nlohmann::json j = nlohmann::json::object();
        for (auto& [k, v] : values) j[k] = v;
        std::string tmp = path_ + ".tmp";
        ::unlink(tmp.c_str());
        // With O_EXCL the open fails if the name is taken again after the unlink, so the secrets
        // go only into a file created here with mode 0600.
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            Log::warning("Credentials: cannot write " + tmp);
            return false;
        }
        // The data is synced before the rename; otherwise a crash could leave the real name on a
        // file whose contents never reached the disk.
        bool ok = writeAll(fd, j.dump()) && ::fsync(fd) == 0;
        // close() stands first so that it runs even when the write has already failed.
        ok = ::close(fd) == 0 && ok;
        if (ok) ok = ::rename(tmp.c_str(), path_.c_str()) == 0;
        if (!ok) {
            ::unlink(tmp.c_str());
            Log::warning("Credentials: cannot write " + path_);
            return false;
        }
        // The rename is durable only once the folder is.
        std::string dir = std::filesystem::path(path_).parent_path().string();
        int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        return true;
    }

    std::string path_;
};

// Built on first use, so it does not depend on the order in which other files' statics are set up.
std::unique_ptr<CredentialStore>& current() {
    static std::unique_ptr<CredentialStore> s = makeMemoryCredentialStore();
    return s;
}

}  // namespace

std::unique_ptr<CredentialStore> makeMemoryCredentialStore() { return std::make_unique<MemoryStore>(); }

std::unique_ptr<CredentialStore> makeFileCredentialStore(const std::string& dataDir) {
    return std::make_unique<FileStore>(dataDir);
}

bool Credentials::open(const std::string& dataDir, const std::string& mode) {
    if (mode != "auto" && mode != "file" && mode != "secret-service") return false;
    std::unique_ptr<CredentialStore> s;
    // Both "auto" and "secret-service" try the service first; a null result leads to the file,
    // with a warning only when the service was asked for by name.
    if (mode != "file") s = makeSecretServiceStore(dataDir);
    if (!s) {
        if (mode == "secret-service") Log::warning("Credentials: no Secret Service answers; using the data folder");
        s = makeFileCredentialStore(dataDir);
    }
    Log::info("Credentials: kept in the " + s->kind() + " store");
    current() = std::move(s);
    return true;
}

CredentialStore& Credentials::store() { return *current(); }
// The store must not be null, as store() dereferences the slot unchecked. Replacing it destroys
// the old one, so references taken from store() earlier are dead, as after open() and reset().
void Credentials::use(std::unique_ptr<CredentialStore> store) { current() = std::move(store); }
void Credentials::reset() { current() = makeMemoryCredentialStore(); }

}  // namespace engine
