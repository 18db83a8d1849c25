#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace kit {

// Bytes kept on disk by key, each for a while: a folder under the caches folder whose files are named by
// a hash of the key (never the key itself), written atomically. An entry older than its lifetime reads as
// absent and goes at the next sweep. Safe from any thread.
class DiskCache {
public:
    // `folderName` is a folder of the caches folder ("DataCache").
    explicit DiskCache(std::string folderName, double defaultLifetimeSeconds = 7 * 24 * 3600);

    const std::string& folder() const { return folder_; }
    // The file that holds (or would hold) the key's bytes.
    std::string pathForKey(const std::string& key) const;

    std::optional<std::string> dataForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    bool setData(const std::string& key, const std::string& bytes, std::optional<double> lifetimeSeconds = {});
    void removeKey(const std::string& key);
    bool clear();  // false when a file could not be removed
    void sweepExpired();

private:
    bool expired(const std::string& path) const;

    std::string folderName_;
    std::string folder_;
    double defaultLifetime_;
    mutable std::mutex mutex_;
};

}  // namespace kit
