#pragma once

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace ns::test {

// This process's standard error pointed elsewhere until restored: at a file, or at a pipe nobody reads, full, as a
// program's may be.
class PointedStandardError {
public:
    // At the end of the file.
    explicit PointedStandardError(const std::string& file) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    // At a full pipe, which waits for its reader as any other program's standard error does.
    PointedStandardError() {
        if (::pipe2(pipe_, O_CLOEXEC) != 0) return;
        ::fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
        char piece[4096] = {};
        while (::write(pipe_[1], piece, sizeof(piece)) > 0) {
        }
        ::fcntl(pipe_[1], F_SETFL, 0);
        ::fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
        ::dup2(pipe_[1], STDERR_FILENO);
    }
    ~PointedStandardError() {
        restore();
        for (const int fd : pipe_)
            if (fd >= 0) ::close(fd);
    }
    PointedStandardError(const PointedStandardError&) = delete;
    PointedStandardError& operator=(const PointedStandardError&) = delete;

    // Points standard error back, and empties the pipe so that a writer it holds goes on.
    void restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
        drain();
    }
    // Empties the pipe; what it held.
    std::string drain() {
        std::string read;
        char piece[4096];
        for (ssize_t got; pipe_[0] >= 0 && (got = ::read(pipe_[0], piece, sizeof(piece))) > 0;)
            read.append(piece, static_cast<std::size_t>(got));
        return read;
    }

private:
    int saved_ = ::dup(STDERR_FILENO);
    int pipe_[2] = {-1, -1};
};

}  // namespace ns::test
