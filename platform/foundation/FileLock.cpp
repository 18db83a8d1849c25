/*
 * Takes an exclusive `flock` without waiting and hands the open descriptor to the returned object,
 * whose destructor closes it and so releases the lock; the file itself stays.
 */
#include "foundation/FileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ns {

std::unique_ptr<FileLock> FileLock::tryLock(const std::string& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // The reason is built before `close`, which may change `errno`.
        if (error) *error = errno == EWOULDBLOCK ? "another process holds " + path : std::string(std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() { ::close(fd_); }

}  // namespace ns
