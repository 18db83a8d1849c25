#include "services/DiskCache.h"

#include "foundation/Clock.h"
#include "foundation/Crypto.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <sys/stat.h>
#include <utime.h>

namespace kit {

namespace {

// An entry's expiry time is kept as the file's modification time, so no index file can get out of step.
bool setExpiry(const std::string& path, double when) {
    struct utimbuf times {};
    times.actime = static_cast<time_t>(when);
    times.modtime = static_cast<time_t>(when);
    return ::utime(path.c_str(), &times) == 0;
}

}  // namespace

DiskCache::DiskCache(std::string folderName, double defaultLifetimeSeconds)
    : folderName_(std::move(folderName)),
      folder_(ns::appendPathComponent(ns::cachesFolder(), folderName_)),
      defaultLifetime_(defaultLifetimeSeconds) {}

std::string DiskCache::pathForKey(const std::string& key) const {
    return ns::appendPathComponent(folder_, ns::md5Hex(key));
}

bool DiskCache::expired(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return true;
    return static_cast<double>(info.st_mtime) <= ns::Clock::now();
}

std::optional<std::string> DiskCache::dataForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const std::string path = pathForKey(key);
    if (expired(path)) return std::nullopt;
    return ns::readFile(path);
}

bool DiskCache::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return !expired(pathForKey(key));
}

bool DiskCache::setData(const std::string& key, const std::string& bytes, std::optional<double> lifetimeSeconds) {
    std::lock_guard lock(mutex_);
    if (!ns::createFolder(folder_)) return false;
    const std::string path = pathForKey(key);
    return ns::writeFileAtomically(path, bytes) && setExpiry(path, ns::Clock::now() + lifetimeSeconds.value_or(defaultLifetime_));
}

void DiskCache::removeKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    ns::removeItem(pathForKey(key));
}

bool DiskCache::clear() {
    std::lock_guard lock(mutex_);
    bool removed = true;
    for (const auto& name : ns::folderContents(folder_))
        removed = ns::removeItem(ns::appendPathComponent(folder_, name)) && removed;
    return removed;
}

void DiskCache::sweepExpired() {
    std::lock_guard lock(mutex_);
    for (const auto& name : ns::folderContents(folder_)) {
        const std::string path = ns::appendPathComponent(folder_, name);
        if (expired(path)) ns::removeItem(path);
    }
}

}  // namespace kit
