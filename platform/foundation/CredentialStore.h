#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace ns {

// Generic-password items (service, account → secret) kept apart from the defaults and the caches: one file,
// mode 0600, enciphered as a whole with AES-256-GCM under a random key that lives in its own 0600 file.
// A file that does not open (changed, truncated, wrong key) holds no items; it is moved aside, never reused, and
// while it cannot be moved aside nothing is written over it.
class CredentialStore {
public:
    static CredentialStore& shared();  // in the Library folder
    explicit CredentialStore(std::string folder);

    bool set(const std::string& service, const std::string& account, const std::string& secret);
    std::optional<std::string> get(const std::string& service, const std::string& account);
    bool remove(const std::string& service, const std::string& account);
    // Every item whose service name starts with `prefix`, whatever its account.
    bool removeServicesWithPrefix(const std::string& prefix);

    std::string storePath() const;
    std::string keyPath() const;

private:
    struct Items;
    std::optional<std::string> key(bool create);
    std::optional<Items> load();  // nothing when the store can neither be read nor moved aside
    bool save(const Items& items);

    std::string folder_;
    std::mutex mutex_;
};

}  // namespace ns
