#include "services/DiskCache.h"

#include "foundation/Clock.h"
#include "foundation/Crypto.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace kit {

namespace {

// An entry's expiry time is kept as the file's modification time and its last use as its access time, so no
// index file can get out of step. Without an expiry only the last use changes.
bool setTimes(const std::string& path, std::optional<double> expiry) {
    struct timespec times[2] {};
    times[0].tv_sec = static_cast<time_t>(ns::Clock::now());
    if (expiry)
        times[1].tv_sec = static_cast<time_t>(*expiry);
    else
        times[1].tv_nsec = UTIME_OMIT;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::uint64_t sizeOf(const std::string& path) { return ns::fileSize(path).value_or(0); }

}  // namespace

DiskCache::DiskCache(std::string folderName, double defaultLifetimeSeconds, std::uint64_t capBytes)
    : folderName_(std::move(folderName)),
      folder_(ns::appendPathComponent(ns::cachesFolder(), folderName_)),
      defaultLifetime_(defaultLifetimeSeconds),
      cap_(capBytes) {}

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
    auto bytes = ns::readFile(path);
    if (bytes) setTimes(path, std::nullopt);
    return bytes;
}

bool DiskCache::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return !expired(pathForKey(key));
}

bool DiskCache::setData(const std::string& key, const std::string& bytes, std::optional<double> lifetimeSeconds) {
    std::lock_guard lock(mutex_);
    if (bytes.size() > cap_ || !ns::createFolder(folder_)) return false;
    const std::string path = pathForKey(key);
    auto& total = countedBytes();
    total -= std::min(total, sizeOf(path));
    const bool written = ns::writeFileAtomically(path, bytes) &&
                         setTimes(path, ns::Clock::now() + lifetimeSeconds.value_or(defaultLifetime_));
    total += sizeOf(path);
    if (total > cap_) keepWithinCap();
    return written;
}

void DiskCache::removeKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    const std::string path = pathForKey(key);
    auto& total = countedBytes();
    total -= std::min(total, sizeOf(path));
    ns::removeItem(path);
}

bool DiskCache::clear() {
    std::lock_guard lock(mutex_);
    bool removed = true;
    for (const auto& name : ns::folderContents(folder_))
        removed = ns::removeItem(ns::appendPathComponent(folder_, name)) && removed;
    bytes_.reset();
    return removed;
}

void DiskCache::sweepExpired() {
    std::lock_guard lock(mutex_);
    for (const auto& name : ns::folderContents(folder_)) {
        const std::string path = ns::appendPathComponent(folder_, name);
        if (expired(path)) ns::removeItem(path);
    }
    bytes_.reset();
}

std::uint64_t DiskCache::totalBytes() const {
    std::lock_guard lock(mutex_);
    return countedBytes();
}

std::uint64_t& DiskCache::countedBytes() const {
    if (!bytes_) {
        bytes_ = 0;
        for (const auto& name : ns::folderContents(folder_)) *bytes_ += sizeOf(ns::appendPathComponent(folder_, name));
    }
    return *bytes_;
}

void DiskCache::keepWithinCap() {
    struct Entry {
        time_t lastUse;
        std::string path;
        std::uint64_t size;
    };
    std::vector<Entry> entries;
    for (const auto& name : ns::folderContents(folder_)) {
        const std::string path = ns::appendPathComponent(folder_, name);
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) entries.push_back({info.st_atime, path, std::uint64_t(info.st_size)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return std::tie(a.lastUse, a.path) < std::tie(b.lastUse, b.path); });
    auto& total = countedBytes();
    for (const auto& entry : entries) {
        if (total <= cap_ / 4 * 3) break;
        if (ns::removeItem(entry.path)) total -= std::min(total, entry.size);
    }
}

}  // namespace kit
