#include "services/backend_manager.h"

#include <functional>
#include <random>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/store/credentials.h"
#include "engine/ui/widgets.h"
#include "progression/prefs.h"
#include "services/ui_leaderboard_item.h"

using engine::Log;
using engine::online::Backend;
using engine::online::BackendError;

namespace {

constexpr const char* kPasswordName = "password";
constexpr int kPasswordLength = 20;

// Ids and passwords must differ between installations whatever the game's seed.
char SecureChar(const char* alphabet, size_t size) {
    static std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, size - 1);
    return alphabet[pick(device)];
}

// Names come from a stream of their own, so that creating an account leaves the game's draws
// (and every match that follows) as they were; it follows the game's seed, so runs replay.
engine::Random& AccountRandom() {
    static engine::Random r;
    static uint64_t seededFrom = 0;
    static bool seeded = false;
    uint64_t seed = engine::Random::game().seed();
    if (!seeded || seededFrom != seed) {
        r.setSeed(seed ^ 0xacc0c0ffeeull);
        seededFrom = seed;
        seeded = true;
    }
    return r;
}

std::string NewPassword() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string p;
    for (int i = 0; i < kPasswordLength; ++i) p += SecureChar(kChars, sizeof kChars - 1);
    return p;
}

// The credential storage, then what an older install left in the preferences (moved over),
// then the shared password that accounts of older installs were registered with.
std::string StoredPassword() {
    engine::CredentialStore& store = engine::Credentials::store();
    if (std::optional<std::string> p = store.get(kPasswordName)) return *p;
    if (Prefs::HasKey(kPasswordName)) {
        std::string legacy = Prefs::GetString(kPasswordName);
        if (store.set(kPasswordName, legacy)) {
            Prefs::DeleteKey(kPasswordName);
            Prefs::Save();
        }
        return legacy;
    }
    return engine::Settings::get("account_password");
}

void KeepCredentials(const std::string& email, const std::string& password) {
    Prefs::SetString("Email", email);
    if (!engine::Credentials::store().set(kPasswordName, password))
        Log::warning("Credentials: the account password could not be kept");
    Prefs::Save();
}

// The display name and the public "TheName" user data, sent together without waiting.
// keepAsPlayerName: a saved display name also becomes "PlayerName". afterData runs once the
// user data is answered, saved or not.
void SendName(const std::string& name, bool keepAsPlayerName, std::function<void(bool saved)> afterData) {
    auto& backend = Backend::client();
    backend.updateDisplayName(
        name,
        [name, keepAsPlayerName] {
            Log::info("Title Display name updated successfully");
            if (!keepAsPlayerName) return;
            Prefs::SetString("PlayerName", name);
            Prefs::Save();
        },
        [](const BackendError& e) { Log::warning("Title Display name updated error" + e.code); });
    backend.updateUserData(
        {{"TheName", name}}, true,
        [afterData] {
            Log::info("Data updated successfull ");
            Prefs::SetInt("Registered", 1);
            Prefs::Save();
            if (afterData) afterData(true);
        },
        [afterData](const BackendError& e) {
            Log::warning("Data updated error " + e.message);
            if (afterData) afterData(false);
        });
}

void SetInteractable(const std::vector<engine::ui::Button*>& buttons, bool on) {
    for (engine::ui::Button* b : buttons)
        if (b) b->interactable = on;
}

}  // namespace

void BackendManager::Start() {
    AfterLoginSteps(false);
    Backend::client().setTitleId(engine::Settings::get("backend_title_id"));
    CollectRows();
    if (!Prefs::HasKey("Registered")) ValidateNewAccountCreation();
    if (LoginMode() == 0) LoginWithEmail(true);
    if (inputName) inputName->characterLimit = kNameLimit;
}

void BackendManager::OnDestroy() { *_alive = false; }

int BackendManager::LoginMode() { return Prefs::GetInt("LOGIN_TYPE", 0); }

void BackendManager::SetLoginMode(int value) {
    Prefs::SetInt("LOGIN_TYPE", value);
    Prefs::Save();
}

void BackendManager::AfterLoginSteps(bool login) {
    SetInteractable(loginItems, login);
    SetInteractable(logoutItems, !login);
}

// ---------------------------------------------------------------- account creation

void BackendManager::ValidateNewAccountCreation() {
    GeneratePlayerName();
    GeneratePlayerID();
    ContinueSignUp();
}

void BackendManager::GeneratePlayerName() {
    int number = AccountRandom().range(100, 9999);
    Prefs::SetString("PlayerName", "PLAYER" + std::to_string(number));
}

void BackendManager::GeneratePlayerID() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzQWERTYUIOPASDFGHJKLZXCVBNM0123456789";
    static_assert(sizeof kAlphabet - 1 == 62);
    int length = AccountRandom().range(10, 15);
    for (int i = 0; i < length; ++i) playerID += SecureChar(kAlphabet, sizeof kAlphabet - 1);
}

void BackendManager::ContinueSignUp() {
    std::string email = playerID + "@" + engine::Settings::get("account_email_domain");
    // Every installation gets a password of its own: a shared one would let anyone who
    // learns an account's e-mail log into it.
    std::string password = NewPassword();
    std::string name = Prefs::GetString("PlayerName");
    std::string id = playerID;
    auto alive = _alive;
    Backend::client().registerAccount(
        email, password,
        [this, alive, email, password, name, id] {
            Log::info("Registered new player " + id);
            KeepCredentials(email, password);
            SendName(name, false, [this, alive](bool saved) {
                if (saved && *alive && inputName) inputName->setText(Prefs::GetString("PlayerName"));
            });
            if (*alive) LoginWithEmail(true);
        },
        // Nothing is kept: the next start creates another account.
        [](const BackendError&) {});
}

// ---------------------------------------------------------------- login

void BackendManager::LoginWithEmail(bool firstTime) {
    SetLoginMode(0);
    std::string email;
    std::string password;
    if (firstTime && Prefs::HasKey("Email")) {
        email = Prefs::GetString("Email");
        password = StoredPassword();
        if (inputName) inputName->setText(Prefs::GetString("PlayerName"));
        Log::info("Login: " + email);
    }
    auto alive = _alive;
    Backend::client().loginWithEmail(
        email, password,
        [this, alive, email, password](const engine::online::LoginResult& r) {
            Log::info("Logged in as player " + r.playerId);
            KeepCredentials(email, password);
            Prefs::SetString("id", r.playerId);
            Prefs::Save();
            Log::info(r.newlyCreated ? "new account" : "existing account");
            if (!*alive) return;
            GetCountryCode(r.playerId);
            AfterLoginSteps(true);
        },
        // Every first start fails here by design (no credentials yet): not a warning.
        [](const BackendError& e) { Log::info("Email or Password isn't correct " + e.message); });
}

void BackendManager::GetCountryCode(const std::string& playFabId) {
    Backend::client().getPlayerProfile(
        playFabId, true,
        [](const engine::online::PlayerProfile& p) {
            if (p.locations.empty() || p.locations.front().countryCode.empty()) return;
            const std::string& code = p.locations.front().countryCode;
            Log::info("The player's country is: " + code);
            Prefs::SetString("countryCode", code);
        },
        [](const BackendError& e) { Log::error(e.report()); });
}

// ---------------------------------------------------------------- display name

void BackendManager::UpdateName(const std::string&) {
    engine::setActive(loaderName, true);
    std::string name = inputName ? inputName->text() : std::string();
    auto alive = _alive;
    SendName(name, true, [this, alive](bool) {
        if (*alive) engine::setActive(loaderName, false);
    });
}

void BackendManager::remapReferences(const engine::CloneMap& m) {
    inputName = m.map(inputName);
    m.remapEach(loginItems);
    m.remapEach(logoutItems);
    m.remap(loaderName, leaderboardPanel, loadingLeaderboard, titleRating);
    m.remapEach(lstLeader);
}
