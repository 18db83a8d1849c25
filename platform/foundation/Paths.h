#pragma once

#include <string>
#include <string_view>

namespace ns {

// The application's data folders, below the configured home. Each folder is created (mode 0700) when asked for;
// asking before a home is configured throws std::logic_error.
std::string homeFolder();
std::string libraryFolder();      // home/Library
std::string preferencesFolder();  // home/Library/Preferences: the user-defaults store
std::string cachesFolder();       // home/Library/Caches: may be cleared at any time
std::string documentsFolder();    // home/Documents
std::string temporaryFolder();    // home/tmp

// This user's runtime folder ($XDG_RUNTIME_DIR) when it is set to an absolute path of a folder that is this user's
// and that nobody else may enter; empty otherwise, as no other user is then kept out of what is placed there.
std::string privateRuntimeFolder();

// The read-only resources shipped with the application, as configured.
std::string resourcesFolder();
// The helper programs shipped with the application: as configured, else the folder of the running program.
std::string helpersFolder();

// "/a/b" + "c" → "/a/b/c"; a separator is neither doubled nor lost.
std::string appendPathComponent(std::string_view path, std::string_view component);
// "/a/b.png" → "b.png", "/a/b/" → "b", "/" → "/".
std::string lastPathComponent(std::string_view path);
// "/a/b.png" → "/a", "b" → "", "/a" → "/".
std::string deleteLastPathComponent(std::string_view path);
// "~" and "~/x" start at the user's home ($HOME); other paths are returned unchanged.
std::string expandTilde(std::string_view path);

}  // namespace ns
