#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

// The user-defaults store: one dictionary kept in a property-list file. Every change is written at once and
// atomically, so a crash never loses a value that was already stored. Safe to use from any thread.
// A file that cannot be read is moved aside (and logged), never overwritten unread.
class UserDefaults {
public:
    static UserDefaults& standard();  // Library/Preferences/IDENTIFIER.plist (see Configuration)
    explicit UserDefaults(std::string path);

    Value objectForKey(std::string_view key) const;  // absent when not stored
    // A text as stored, or a number as text; nothing for other kinds.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // A number, or a stored text read as the platform reads numbers ("17" reads 17); 0 / false otherwise.
    std::int64_t integerForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;

    // Setting an absent or null value removes the key. Each returns whether the file was written.
    bool setObject(std::string key, Value value);
    bool setInteger(std::string key, std::int64_t value);
    bool setBool(std::string key, bool value);
    bool setDouble(std::string key, double value);
    bool removeObject(std::string_view key);
    // Values are written at once; after a write that did not reach the file this writes them again. Answers
    // whether the file holds the values.
    bool synchronize();

    const std::string& path() const { return path_; }

private:
    void loadLocked() const;
    bool writeLocked();

    const std::string path_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable Value values_;
    mutable bool keepUnreadable_ = false;  // an unreadable file that could not be moved aside is not replaced
    bool lastWriteOk_ = true;
};

}  // namespace ns
