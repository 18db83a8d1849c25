#pragma once

#include <memory>
#include <string>

namespace ns {

// An exclusive lock on a file that one process at a time holds, for as long as it lives; the system lets go of it
// when the process ends, however it ends. The file is made (mode 0600) when missing; a link there is not followed.
class FileLock {
public:
    // The lock, or nothing (with a reason) when another process holds it or the file cannot be opened.
    static std::unique_ptr<FileLock> tryLock(const std::string& path, std::string* error = nullptr);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace ns
