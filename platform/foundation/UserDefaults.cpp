/*
 * Keeps the settings in memory as one dictionary and mirrors it to a file. The first access loads
 * the file; after that reads are answered from memory, and a change rewrites the whole file before
 * it returns. The typed getters and setters pass through objectForKey and setObject, which take
 * mutex_ themselves, while loadLocked and writeLocked expect the caller to hold it.
 */
#include "foundation/UserDefaults.h"

#include "foundation/Configuration.h"
#include "foundation/Files.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/TestingReset.h"

#include <utility>

namespace ns {

UserDefaults& UserDefaults::standard() {
    static SharedInstance<UserDefaults> defaults([] {
        return std::make_unique<UserDefaults>(
            appendPathComponent(preferencesFolder(), configuration().identifier + ".plist"));
    });
    return defaults.get();
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {}

void UserDefaults::loadLocked() const {
    if (loaded_) return;
    // Set before reading, so a missing or unreadable file is tried once and the store goes on as
    // an empty dictionary.
    loaded_ = true;
    values_ = Value::dictionary();
    const auto text = readFile(path_);
    if (!text) return;
    auto stored = parsePropertyList(*text);
    if (stored && stored->isDictionary()) {
        values_ = std::move(*stored);
        return;
    }
    keepUnreadable_ = !moveAsideUnreadable(path_);
}

bool UserDefaults::writeLocked() {
    const auto text = toPropertyListXml(values_);
    // keepUnreadable_ is tested first, so a file that could not be moved aside stays untouched and
    // changes live only in memory.
    lastWriteOk_ = !keepUnreadable_ && text && writeFileAtomically(path_, *text, 0600);
    return lastWriteOk_;
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return values_[key];
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    return objectForKey(key).textOrNumber();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const { return objectForKey(key).longLongValue(); }
bool UserDefaults::boolForKey(std::string_view key) const { return objectForKey(key).boolValue(); }
double UserDefaults::doubleForKey(std::string_view key) const { return objectForKey(key).doubleValue(); }

bool UserDefaults::setObject(std::string key, Value value) {
    // Has to come before the lock: removeObject takes the same non-recursive mutex_ and would
    // deadlock.
    if (value.isAbsent() || value.isNull()) return removeObject(key);
    std::lock_guard lock(mutex_);
    loadLocked();
    values_.set(std::move(key), std::move(value));
    return writeLocked();
}

bool UserDefaults::setInteger(std::string key, std::int64_t value) { return setObject(std::move(key), Value(value)); }
bool UserDefaults::setBool(std::string key, bool value) { return setObject(std::move(key), Value(value)); }
bool UserDefaults::setDouble(std::string key, double value) { return setObject(std::move(key), Value(value)); }

bool UserDefaults::removeObject(std::string_view key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    // True even when an earlier write failed; synchronize is what reports that.
    if (!values_.contains(key)) return true;
    values_.remove(key);
    return writeLocked();
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    if (!lastWriteOk_) writeLocked();
    return lastWriteOk_;
}

}  // namespace ns
