#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/Configuration.h"

namespace kit {

// Bytes kept on disk by key, each for a while: a folder under the caches folder whose files are named by
// a hash of the key (never the key itself), written atomically. An entry older than its lifetime reads as
// absent and goes at the next sweep. The files together stay within a cap: when a write passes it, the least
// recently used entries go until a quarter of the cap is free. Safe from any thread.
class DiskCache {
public:
    // `folderName` is a folder of the caches folder ("DataCache").
    explicit DiskCache(std::string folderName, double defaultLifetimeSeconds = 7 * 24 * 3600,
                       std::uint64_t capBytes = ns::budgets().diskCacheBytes);

    const std::string& folder() const { return folder_; }
    // The file that holds (or would hold) the key's bytes.
    std::string pathForKey(const std::string& key) const;

    std::optional<std::string> dataForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    // False when the bytes could not be written or are more than the whole cap.
    bool setData(const std::string& key, const std::string& bytes, std::optional<double> lifetimeSeconds = {});
    void removeKey(const std::string& key);
    bool clear();  // false when a file could not be removed
    void sweepExpired();
    std::uint64_t totalBytes() const;  // what its files hold

private:
    bool expired(const std::string& path) const;
    std::uint64_t& countedBytes() const;  // counted from the folder at first need
    void keepWithinCap();

    std::string folderName_;
    std::string folder_;
    double defaultLifetime_;
    std::uint64_t cap_;
    mutable std::optional<std::uint64_t> bytes_;
    mutable std::mutex mutex_;
};

}  // namespace kit
