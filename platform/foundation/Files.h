#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace ns {

// The one way to write a file: the bytes go to a private temporary file with a unique name in the same
// folder, are flushed to disk and then renamed over `path`, so a reader sees the old file or the new one,
// never a part. The folder must exist. Returns false (and logs why) when the file could not be written.
bool writeFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0600);
bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode = 0600);
// The same, without waiting for the disk: for a private scratch file that serves only while this process runs
// (a picture handed to an upload), whose loss in a crash costs nothing.
bool writeScratchFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The whole file, or nothing when it is missing, unreadable or longer than `mostBytes` (read no further then, so a
// device that never ends, such as /dev/zero, costs no more).
std::optional<std::string> readFile(const std::string& path, std::size_t mostBytes = SIZE_MAX);

// A fresh, unique path in the temporary folder (nothing is created there): prefix + random part + suffix.
std::string uniqueTemporaryPath(std::string_view prefix, std::string_view suffix = "");

// Keeps a file that could not be read for inspection: renames it to "<path>.unreadable" (then "-2", "-3", …,
// never replacing an earlier one) and logs it. Returns the new path, or nothing when it could not be moved.
std::optional<std::string> moveAsideUnreadable(const std::string& path);

bool fileExists(const std::string& path);
bool isFolder(const std::string& path);
bool createFolder(const std::string& path);  // with its parents, mode 0700; true when it exists afterwards
bool removeItem(const std::string& path);    // a file, or a folder with its contents; true when gone afterwards
std::optional<std::uint64_t> fileSize(const std::string& path);
// The names (not paths) of the entries of a folder, sorted; empty when it is not a folder.
std::vector<std::string> folderContents(const std::string& path);

// Removes the file at `path` when it is a plain file (not a link) last changed before `before`; true when it did.
bool removeFileChangedBefore(const std::string& path, std::filesystem::file_time_type before);
// Removes below `folder` the temporary files of atomic writes that their process never renamed (".NAME.XXXXXX",
// last changed before `before`, so none that a write of this process has under way). Links are not followed.
void removeUnfinishedWrites(const std::string& folder, std::filesystem::file_time_type before);
// Removes the files of the temporary folder that uniqueTemporaryPath(prefix, suffix) named and that were last
// changed before `before`: what a process that ended left there.
void removeTemporaryFiles(std::string_view prefix, std::string_view suffix, std::filesystem::file_time_type before);

}  // namespace ns
