/*
 * Keeps secrets by service and account in one encrypted file, with the key in a second file beside
 * it. Each get, set or removal locks the mutex, deciphers the whole file into a map and works on
 * that; a change then enciphers and writes the whole map again. Nothing is cached between calls.
 * The private key, load and save steps take no lock themselves and rely on the caller holding it.
 */
#include "foundation/CredentialStore.h"

#include "foundation/Crypto.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/TestingReset.h"

#include <charconv>
#include <map>
#include <utility>

namespace ns {
namespace {

constexpr std::size_t kKeySize = 32;

// The items inside the cipher text are netstrings ("<length>:<bytes>,"), three per item.
void appendNetstring(std::string& out, std::string_view field) {
    // "pilot" becomes "5:pilot,". As the length comes first, a field may hold any byte, also ":"
    // or "," or NUL, without escaping.
    out += std::to_string(field.size());
    out += ':';
    out += field;
    out += ',';
}

// Takes one field off the front of `in`: "5:pilot,3:abc," returns "pilot" and leaves "3:abc,". On
// failure `in` is left unchanged. The returned view points into the caller's buffer, so it must be
// copied before that buffer goes.
std::optional<std::string_view> readNetstring(std::string_view& in) {
    const auto colon = in.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(in.data(), in.data() + colon, length);
    // The number must fill everything up to the colon, so "5x:" is refused. Bounding the length
    // here also keeps the sums in the next line from overflowing.
    if (error != std::errc() || end != in.data() + colon || length > in.size() - colon - 1) return std::nullopt;
    if (colon + 1 + length >= in.size() || in[colon + 1 + length] != ',') return std::nullopt;
    const std::string_view field = in.substr(colon + 1, length);
    in.remove_prefix(colon + 2 + length);
    return field;
}

}  // namespace

// The pair (service, account) is the key, so there is at most one secret for each pair.
struct CredentialStore::Items {
    std::map<std::pair<std::string, std::string>, std::string> secrets;
};

CredentialStore& CredentialStore::shared() {
    static SharedInstance<CredentialStore> store([] { return std::make_unique<CredentialStore>(libraryFolder()); });
    return store.get();
}

CredentialStore::CredentialStore(std::string folder) : folder_(std::move(folder)) {}

std::string CredentialStore::storePath() const { return appendPathComponent(folder_, "credentials.store"); }
std::string CredentialStore::keyPath() const { return appendPathComponent(folder_, "credentials.key"); }

// With `create` false this only reads, and a damaged key file stays where it is. With `create`
// true a missing or damaged key is replaced, once the files it makes useless have been moved
// aside.
std::optional<std::string> CredentialStore::key(bool create) {
    if (auto existing = readFile(keyPath())) {
        if (existing->size() == kKeySize) return existing;
        log::warn("credential key {} is damaged", keyPath());
        if (!create || !moveAsideUnreadable(keyPath())) return std::nullopt;
    }
    if (!create) return std::nullopt;
    // Without its key the old store can never be opened again.
    if (fileExists(storePath()) && !moveAsideUnreadable(storePath())) return std::nullopt;
    std::string made = randomBytes(kKeySize);
    // The key has to be on disk before it is handed out; otherwise save() could seal a store under
    // a key that is lost when the process ends.
    if (!createFolder(folder_) || !writeFileAtomically(keyPath(), made, 0600)) return std::nullopt;
    return made;
}

// A missing file is an empty store, not a failure. An empty optional tells the caller not to save,
// because the unreadable file is still in place.
std::optional<CredentialStore::Items> CredentialStore::load() {
    if (!fileExists(storePath())) return Items{};
    const auto sealed = readFile(storePath());
    // Each step runs only if the one before it succeeded. key(false) makes sure that reading never
    // creates a key.
    const auto secretKey = sealed ? key(false) : std::nullopt;
    const auto plain = secretKey ? aes256GcmOpen(*secretKey, *sealed) : std::nullopt;
    Items items;
    std::string_view rest = plain ? std::string_view(*plain) : std::string_view();
    while (plain && !rest.empty()) {
        const auto service = readNetstring(rest);
        const auto account = service ? readNetstring(rest) : std::nullopt;
        const auto secret = account ? readNetstring(rest) : std::nullopt;
        if (!secret) break;
        items.secrets[{std::string(*service), std::string(*account)}] = std::string(*secret);
    }
    // An empty plain text is valid: it is what save() writes after the last item is removed. Bytes
    // left over mean a malformed item, and then the items already read are dropped as well.
    if (plain && rest.empty()) return items;
    // A store that cannot be opened is kept aside; when even that fails it stays, and nothing replaces it.
    if (!moveAsideUnreadable(storePath())) return std::nullopt;
    return Items{};
}

bool CredentialStore::save(const Items& items) {
    const auto secretKey = key(true);
    if (!secretKey) return false;
    std::string plain;
    for (const auto& [id, secret] : items.secrets) {
        appendNetstring(plain, id.first);
        appendNetstring(plain, id.second);
        appendNetstring(plain, secret);
    }
    return writeFileAtomically(storePath(), aes256GcmSeal(*secretKey, plain), 0600);
}

bool CredentialStore::set(const std::string& service, const std::string& account, const std::string& secret) {
    std::lock_guard lock(mutex_);
    auto items = load();
    // Going on to save here would write over the store that could not be moved aside.
    if (!items) return false;
    items->secrets[{service, account}] = secret;
    return save(*items);
}

std::optional<std::string> CredentialStore::get(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    const auto items = load();
    if (!items) return std::nullopt;
    const auto it = items->secrets.find({service, account});
    if (it == items->secrets.end()) return std::nullopt;
    return it->second;
}

bool CredentialStore::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    auto items = load();
    if (!items) return false;
    // Removing an item that isn't there counts as success and leaves the file untouched.
    if (items->secrets.erase({service, account}) == 0) return true;
    return save(*items);
}

bool CredentialStore::removeServicesWithPrefix(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    auto items = load();
    if (!items) return false;
    const auto erased = std::erase_if(items->secrets, [&prefix](const auto& item) {
        return item.first.first.starts_with(prefix);
    });
    // The file is rewritten only if something was erased; a prefix that matches nothing is a
    // success.
    return erased == 0 || save(*items);
}

}  // namespace ns
