#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Where a desktop game keeps the player's files, by the XDG base directory rules: a variable
// that holds a relative path is ignored as the rules say, HOME unset falls back to the home
// folder of the password database, and nothing is ever put in the current folder.
namespace userfolders {

// Reads one environment variable: null or empty when unset. Tests put in their own.
using Getenv = std::function<const char*(const char* name)>;
Getenv SystemEnvironment();

// $HOME when it is an absolute path, else the home folder the password database gives the
// user; empty when neither names one.
std::filesystem::path HomeFolder(const Getenv& env);

// $`variable` when it holds an absolute path, else `homeRelative` under the home folder; empty
// when there is neither.
std::filesystem::path BaseFolder(const Getenv& env, const char* variable, const std::filesystem::path& homeRelative);

// $XDG_DATA_HOME/veyrin, by default ~/.local/share/veyrin.
std::filesystem::path DataFolder(const Getenv& env);
// $XDG_STATE_HOME/veyrin, by default ~/.local/state/veyrin: the log of the last run.
std::filesystem::path StateFolder(const Getenv& env);
// The user's pictures folder: XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/Pictures. The game's album goes below it. The file is read only when it is a regular file
// (never waiting on a FIFO or a device in its place); one that cannot be read is a warning
// naming it and the fault, and ~/Pictures is taken.
std::filesystem::path PicturesFolder(const Getenv& env);

// Creates `folder` and each missing folder above it with mode 0700 (before the umask), as the
// XDG rules ask: what the game keeps is the player's alone. A folder already there is left as
// it is, its mode too, and may be reached through a link. False, with `error` naming the path
// and the fault, when one cannot be made or something that is not a folder is in the way.
bool CreateFolders(const std::filesystem::path& folder, std::string* error);

// The XDG_PICTURES_DIR that a user-dirs.dirs file sets (the last assignment wins), taking only
// the two forms the file may hold, "$HOME/..." and an absolute path, in double quotes with
// backslash escapes. Nothing is expanded or run: a value with any other `$` or a backquote is
// skipped, and so is a line of another form.
std::optional<std::filesystem::path> ParsePicturesDir(std::string_view userDirs, const std::filesystem::path& home);

}  // namespace userfolders
