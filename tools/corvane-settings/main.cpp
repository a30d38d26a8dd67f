// corvane-settings: writes the installation's settings file for the login.
//
//   corvane-settings [--file PATH] [--group NAME] --master-password
//                        reads the password from standard input (without echo on a terminal)
//   corvane-settings [--file PATH] [--group NAME] --default-password XXXX
//   corvane-settings [--file PATH] --group NAME
//
// The options may be given together. The master password is stored only as a salted hash;
// an empty entry stores an empty setting, which accepts no master password. The file is left
// with mode 0640: its owner writes it, and the group NAME (without --group: the group the file
// already has) reads it, which is how the operators' accounts get to read it. Runs at once take
// turns at the file, each waiting for the one before, through a lock file beside it that only
// the file's owner can open (InstallSettings::WriteValues): nobody else can make a run wait. A
// lock file that others might open is refused, with the reason and exit status 1.
#include <grp.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "InstallSettings.h"

namespace {

constexpr int kUsageError = 2;

struct Options {
    AnsiString File = InstallSettings::FilePath();
    bool MasterPassword = false;
    std::optional<AnsiString> DefaultPassword;
    std::optional<AnsiString> Group;
};

void PrintUsage() {
    std::cerr << "usage: corvane-settings [--file PATH] [--group NAME] [--master-password]"
                 " [--default-password XXXX]\n"
                 "  --file PATH           the settings file (default "
              << InstallSettings::FilePath()
              << ")\n"
                 "  --group NAME          the group that may read the file (the operators'"
                 " group)\n"
                 "  --master-password     read the master password from standard input\n"
                 "  --default-password    the four-character first password of a new"
                 " pasw.psw\n";
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--file" && i + 1 < argc) {
            options.File = argv[++i];
        } else if (arg == "--master-password") {
            options.MasterPassword = true;
        } else if (arg == "--default-password" && i + 1 < argc) {
            options.DefaultPassword = argv[++i];
        } else if (arg == "--group" && i + 1 < argc) {
            options.Group = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    const bool anything = options.MasterPassword || options.DefaultPassword || options.Group;
    if (options.File.empty() || !anything) {
        return std::nullopt;
    }
    return options;
}

// Bytes from 0x80 up belong to characters beyond ASCII and are taken as they are.
bool OnlyCharacters(const AnsiString& text, bool blanksAllowed) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool allowed = byte >= 0x80 || std::isgraph(byte) != 0 || (blanksAllowed && c == ' ');
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// One line of standard input; on a terminal it is asked for and not echoed.
std::optional<AnsiString> ReadSecretLine() {
    termios saved{};
    const bool terminal = ::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::cerr << "Master password: " << std::flush;
    }
    AnsiString line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << "\n";
    }
    if (!read && line.empty() && std::cin.bad()) {
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

bool AddMasterPassword(InstallSettings::Values& values) {
    const std::optional<AnsiString> password = ReadSecretLine();
    if (!password) {
        std::cerr << "corvane-settings: cannot read the master password\n";
        return false;
    }
    if (password->size() > kPasswordMaxChars || !OnlyCharacters(*password, true)) {
        std::cerr << "corvane-settings: the master password takes at most " << kPasswordMaxChars
                  << " characters, no control characters\n";
        return false;
    }
    AnsiString hash;
    if (!password->empty()) {
        hash = InstallSettings::HashPassword(*password);
        if (hash.empty()) {
            std::cerr << "corvane-settings: the system cannot hash the password\n";
            return false;
        }
    }
    values.emplace_back(InstallSettings::kMasterPasswordKey, hash);
    return true;
}

bool AddDefaultPassword(const AnsiString& password, InstallSettings::Values& values) {
    if (password.size() != InstallSettings::kDefaultPasswordChars ||
        !OnlyCharacters(password, false)) {
        std::cerr << "corvane-settings: the default password is "
                  << InstallSettings::kDefaultPasswordChars << " characters, without blanks\n";
        return false;
    }
    values.emplace_back(InstallSettings::kDefaultPasswordKey, password);
    return true;
}

// The number of the group called `name`.
std::optional<gid_t> GroupId(const AnsiString& name) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(16 * 1024);
    if (::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return std::nullopt;
    }
    return found->gr_gid;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        PrintUsage();
        return kUsageError;
    }
    std::optional<gid_t> group;
    if (options->Group) {
        group = GroupId(*options->Group);
        if (!group) {
            std::cerr << "corvane-settings: no such group: " << *options->Group << "\n";
            return 1;
        }
    }
    InstallSettings::Values values;
    if (options->MasterPassword && !AddMasterPassword(values)) {
        return 1;
    }
    if (options->DefaultPassword && !AddDefaultPassword(*options->DefaultPassword, values)) {
        return 1;
    }
    AnsiString error;
    if (!InstallSettings::WriteValues(options->File, values, error, group)) {
        std::cerr << "corvane-settings: " << error << "\n";
        return 1;
    }
    return 0;
}
