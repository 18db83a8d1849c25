/*
 * Writes, reads, moves and removes files, reporting failure through return values and, for several
 * operations, the log. Both kinds of write go through one routine that fills a temporary file
 * beside the target and renames it into place; they differ in whether they wait for the disk. A
 * process that dies midway can leave temporary files behind, so the cleanup functions at the end
 * recognise them by the same name constants that the writing side uses, and remove only those
 * older than a given time.
 */
#include "foundation/Files.h"

#include "foundation/Crypto.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ns {
namespace {

// `write` may take fewer bytes than asked, so the loop moves on by what was taken and repeats a
// call that a signal interrupted. On false, `errno` still holds the reason.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// After the rename the folder's entry must reach the disk too, or a crash could bring back the old file.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Also used to recognise leftovers, so a change here stops the cleanup from finding files named
// the old way.
constexpr std::string_view kUniqueSuffix = ".XXXXXX";  // mkstemp's
constexpr std::size_t kRandomHexDigits = 32;        // uniqueTemporaryPath's

// Taking `unsigned char` matters: the `<cctype>` functions are undefined for negative values,
// which a plain `char` of a UTF-8 name can have.
bool isAlphanumeric(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool isHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Whether a name is that of an atomic write's temporary file: "." + the file's name + mkstemp's unique part.
bool isUnfinishedWrite(std::string_view name) {
    // The six characters after the dot. For ".notes.aB3xY9" (13 characters) the dot is at index 6
    // and "aB3xY9" must be alphanumeric; the length check demands at least one character of file
    // name between the two dots.
    const std::size_t unique = kUniqueSuffix.size() - 1;
    return name.size() > 1 + kUniqueSuffix.size() && name.front() == '.' &&
           name[name.size() - kUniqueSuffix.size()] == '.' && isAlphanumeric(name.substr(name.size() - unique));
}

// The order is what keeps the old file whole: mode, bytes and, if durable, the flush all come
// before the rename. Any failure up to and including the rename removes the temporary file and
// leaves `path` as it was. The temporary file shares the target's folder because a rename cannot
// cross file systems.
bool writeReplacing(const std::string& path, std::string_view bytes, mode_t mode, bool durable) {
    const std::string folder = deleteLastPathComponent(path);
    std::string temporary = appendPathComponent(folder, "." + lastPathComponent(path) + std::string(kUniqueSuffix));
    const int fd = ::mkstemp(temporary.data());  // created 0600 with a unique name, never an existing file
    if (fd < 0) {
        log::warn("cannot write {}: {}", path, std::strerror(errno));
        return false;
    }
    const bool ok =
        ::fchmod(fd, mode) == 0 && writeAll(fd, bytes.data(), bytes.size()) && (!durable || ::fsync(fd) == 0);
    // `close` may overwrite `errno`, so the reason of an earlier failure is kept for the log.
    const int savedErrno = errno;
    // `close` stands first so that it runs whether or not the writing worked; the rename runs only
    // when everything before it succeeded.
    if (::close(fd) != 0 || !ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        log::warn("cannot write {}: {}", path, std::strerror(ok ? errno : savedErrno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (durable) syncFolder(folder);
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
    return writeReplacing(path, bytes, mode, true);
}

bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode) {
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               mode);
}

bool writeScratchFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    return writeReplacing(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0600,
                          false);
}

std::optional<std::string> readFile(const std::string& path, std::size_t mostBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        // Subtracting cannot wrap, since `contents` never grows past `mostBytes`, whereas adding
        // could overflow near the default of `SIZE_MAX`. A file of exactly `mostBytes` is still
        // accepted.
        if (static_cast<std::size_t>(got) > mostBytes - contents.size()) {
            ::close(fd);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return contents;
}

std::string uniqueTemporaryPath(std::string_view prefix, std::string_view suffix) {
    std::string name(prefix);
    name += hexString(randomBytes(kRandomHexDigits / 2));
    name += suffix;
    return appendPathComponent(temporaryFolder(), name);
}

std::optional<std::string> moveAsideUnreadable(const std::string& path) {
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string aside = path + ".unreadable" + (attempt == 1 ? "" : "-" + std::to_string(attempt));
        // `RENAME_NOREPLACE` makes the check and the move one step, so a file that appears in
        // between is not overwritten. A taken name leads to the next number; any other error ends
        // the attempts.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            log::warn("{} could not be read; kept as {}", path, aside);
            return aside;
        }
        if (errno != EEXIST) break;
    }
    log::error("{} could not be read nor moved aside: {}", path, std::strerror(errno));
    return std::nullopt;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    // `stat` follows links, so a link whose target is gone counts as missing.
    return ::stat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool createFolder(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    const std::string parent = deleteLastPathComponent(path);
    // The recursion ends at an existing folder, an empty parent or a path that is its own parent.
    // Its result is not needed: if the parent is missing, `mkdir` below fails and logs it.
    if (!parent.empty() && parent != path) createFolder(parent);
    // Another process may create the folder after the check above, so `EEXIST` is accepted here;
    // the last line then tells a folder from a file of that name.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        log::warn("cannot create folder {}: {}", path, std::strerror(errno));
        return false;
    }
    return fs::is_directory(path, ec);
}

bool removeItem(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    // Looks at the entry itself, so a dangling link that remains does not pass for removed.
    return !fs::exists(fs::symlink_status(path, ec));
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return size;
}

std::vector<std::string> folderContents(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the loop, and the names gathered until then are still returned.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool removeFileChangedBefore(const std::string& path, fs::file_time_type before) {
    std::error_code ec;
    // The status of the link itself is read, because the time below would be that of its target.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) || ec) return false;
    const auto changed = fs::last_write_time(path, ec);
    // A file changed exactly at `before` stays.
    if (ec || changed >= before || !fs::remove(path, ec)) return false;
    log::info("removed {}, left by a run that ended", path);
    return true;
}

void removeUnfinishedWrites(const std::string& folder, fs::file_time_type before) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (isUnfinishedWrite(it->path().filename().string())) removeFileChangedBefore(it->path().string(), before);
    }
}

void removeTemporaryFiles(std::string_view prefix, std::string_view suffix, fs::file_time_type before) {
    std::error_code ec;
    for (fs::directory_iterator it(temporaryFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The exact length comes first: it keeps the `substr` in range and stops prefix and suffix
        // from overlapping. With "up-" and ".jpg" a name must have 3 + 32 + 4 = 39 characters.
        if (name.size() == prefix.size() + kRandomHexDigits + suffix.size() && name.starts_with(prefix) &&
            name.ends_with(suffix) && isHex(std::string_view(name).substr(prefix.size(), kRandomHexDigits)))
            removeFileChangedBefore(it->path().string(), before);
    }
}

}  // namespace ns
