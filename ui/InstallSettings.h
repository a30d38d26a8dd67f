// The installation's settings file: the login's master password, kept as a salted crypt(3)
// hash, and the default first password that the login writes into a new pasw.psw.
//
// The file is made of "key = value" lines; blank lines and lines whose first non-blank
// character is "#" are comments, unknown keys and lines without "=" are ignored, and a value
// runs to the end of its line (blanks around it are dropped). A missing or unreadable file
// gives empty settings. Its place is fixed when the program is built; the installer writes
// it with the corvane-settings tool.
#pragma once

#include <sys/types.h>

#include <optional>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "PasswordFile.h"

namespace InstallSettings {

inline constexpr const char* kMasterPasswordKey = "master_password_hash";
inline constexpr const char* kDefaultPasswordKey = "default_password";
inline constexpr std::size_t kDefaultPasswordChars = 4;

struct Settings {
    AnsiString MasterPasswordHash;  // empty: no master password is accepted
    AnsiString DefaultPassword;     // empty: a new pasw.psw holds no password
};

// The file the program reads: the place built in, unless UseFile chose another.
AnsiString FilePath();
// Points the program at another settings file (tests, and nothing else).
void UseFile(const AnsiString& path);

// Reads FilePath() now, so that a change of the file counts at the next login.
Settings Load();
Settings LoadFrom(const AnsiString& path);
Settings Parse(const AnsiString& text);

// Whether `entered` is the master password: not empty, and crypt(entered, hash) gives the
// stored hash back. An empty or broken hash matches nothing.
bool MasterPasswordMatches(const Settings& settings, const AnsiString& entered);

// A new salted hash of `password` with the system's preferred method (yescrypt); empty when
// the system cannot make one.
AnsiString HashPassword(const AnsiString& password);

// The file holds the master password's hash, so it is readable by its owner and one group
// only: the group of the operators who run the program.
inline constexpr mode_t kSettingsFileMode = 0640;

// The lock file of the settings file at `path`, beside it: "." + its name + ".lock", as
// /etc/corvane/.corvane.conf.lock (the package's purge removes it by that name).
AnsiString LockFilePath(const AnsiString& path);

using Values = std::vector<std::pair<AnsiString, AnsiString>>;
// Sets each key to its value in the file at `path`, keeping its other lines, and creates the
// file (and its folder) when missing. The file is replaced as a whole, so a reader never sees
// half of it; it is left with mode 0640 and the group `group`, or without one the group it had
// (a new file: the process's). The read, the change and the write hold the lock of the file's
// lock file (LockFilePath; waited for as long as another run holds it), so that two runs at once
// lose neither's keys; only the user who writes the file can hold that lock. A lock file that
// others could open is refused. On failure returns false with the reason in `error`, and the file
// is as it was.
bool WriteValues(const AnsiString& path, const Values& values, AnsiString& error,
                 std::optional<gid_t> group = std::nullopt);

}  // namespace InstallSettings
