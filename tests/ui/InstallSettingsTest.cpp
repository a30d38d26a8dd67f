// The installation's settings file: how it is read, the master password's hash, and how the
// installer's tool writes it.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "FileSaveSeams.h"
#include "InstallSettings.h"
#include "PasswordFolder.h"
#include "SaveHeldInChild.h"
#include "Wait.h"

namespace {

using InstallSettings::Settings;

// Fixture for the settings tests: it inspects the files that writes leave behind and runs the
// installer's tool as a child process, so that the tool is tested through its real command line
// and standard input.
class InstallSettingsTest : public PasswordFolder {
  protected:
    // If stat fails, the EXPECT marks the test failed, and the zeroed struct then gives group 0. A
    // later comparison against the expected group fails as well rather than passing by chance.
    static gid_t GroupOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_gid;
    }
    // Runs the installer's tool with `input` on its standard input; returns its exit code.
    static int RunTool(const std::vector<std::string>& arguments, const std::string& input) {
        // Starting and collecting are split so that tests which must watch a run while it is in
        // progress can call StartTool themselves and poll its exit code.
        return ExitCodeOf(StartTool(arguments, input));
    }
    // Starts the tool, which gets `input` on its standard input; its process, or -1.
    static pid_t StartTool(std::vector<std::string> arguments, const std::string& input) {
        // The tool's path goes in front, so the list becomes a whole command line. Callers pass
        // only the options, for example {"--file", path, "--default-password", "ab12"}.
        arguments.insert(arguments.begin(), CORVANE_SETTINGS_TOOL);
        return StartChild(arguments, {}, input);
    }
    // Whether process `pid` waits for a file lock (the kernel lists such a request with "->").
    static bool WaitsForALock(pid_t pid) {
        // Each line of /proc/locks lists one lock. A request that is still blocked has an extra
        // "->" word after the number, for example "2: -> FLOCK ADVISORY WRITE 1235 ...". Such a
        // line splits into number "2:", arrow "->" and owner "1235".
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            std::istringstream words(line);
            std::string number, arrow, kind, mode, access, owner;
            words >> number >> arrow >> kind >> mode >> access >> owner;
            // On a lock that is held rather than awaited, the second word is the lock kind, so the
            // arrow test fails first. The owner word is then misaligned there, but it is never
            // used.
            if (arrow == "->" && owner == std::to_string(pid)) {
                return true;
            }
        }
        return false;
    }
};

// Comments (indented ones too), blank lines, unknown keys and lines without '=' are all skipped.
// Keys and values lose surrounding spaces and the trailing \r. A '#' inside a value stays part of
// it.
TEST_F(InstallSettingsTest, ParsesKeyValueLinesAndSkipsTheRest) {
    const Settings settings = InstallSettings::Parse(
        "# a comment line\n"
        "   # an indented comment = not a setting\n"
        "\n"
        "unknown_key = whatever\n"
        "a line without an equals sign\n"
        "  master_password_hash   =   $y$abc#def  \r\n"
        "default_password=ab#c\n");
    EXPECT_EQ(settings.MasterPasswordHash, "$y$abc#def");
    EXPECT_EQ(settings.DefaultPassword, "ab#c");

    // When a key appears twice, the later line wins.
    const Settings later =
        InstallSettings::Parse("default_password = 1111\ndefault_password = 2222\n");
    EXPECT_EQ(later.DefaultPassword, "2222");
}

TEST_F(InstallSettingsTest, MissingOrUnreadableFileGivesEmptySettings) {
    // A missing path and a path that names a folder both read as empty settings. An empty hash
    // then matches no password, not even the real one.
    for (const std::string& path : {PathOf("absent.conf"), WorkDir()}) {
        const Settings settings = InstallSettings::LoadFrom(path);
        EXPECT_EQ(settings.MasterPasswordHash, "") << path;
        EXPECT_EQ(settings.DefaultPassword, "") << path;
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, kMasterPassword));
    }
}

TEST_F(InstallSettingsTest, HashIsSaltedYescryptAndChecksOnlyTheRightPassword) {
    // The "$y$" prefix is how crypt(3) marks yescrypt. The plaintext must not appear in the hash.
    // Two hashes of the same password must differ, which shows that each call draws a fresh salt.
    const std::string hash = InstallSettings::HashPassword(kMasterPassword);
    ASSERT_EQ(hash.rfind("$y$", 0), 0u) << hash;
    EXPECT_EQ(hash.find(kMasterPassword), std::string::npos);
    EXPECT_NE(InstallSettings::HashPassword(kMasterPassword), hash);

    Settings settings;
    settings.MasterPasswordHash = hash;
    EXPECT_TRUE(InstallSettings::MasterPasswordMatches(settings, kMasterPassword));
    // Near misses: empty, a changed case, one character more, and a leading space. Each must be
    // refused.
    for (const std::string entry : {"", "master#9x", "Master#9", "Master#9xy", " Master#9x"}) {
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, entry)) << entry;
    }
}

TEST_F(InstallSettingsTest, EmptyOrBrokenHashMatchesNothing) {
    // The stored values are empty, a prefix with no hash part, plain text and "*". Trying each
    // stored string as the entry checks that a broken hash is never compared as plain text.
    for (const std::string stored : {"", "$y$j9T$", "not-a-hash", "*"}) {
        Settings settings;
        settings.MasterPasswordHash = stored;
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, "")) << stored;
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, stored)) << stored;
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, kMasterPassword)) << stored;
    }
}

TEST_F(InstallSettingsTest, WritingKeepsOtherLinesAndReplacesTheKey) {
    // Two lines carry the key. After the write there is one line with the new value, and the
    // comment and the other key keep their order ahead of it.
    WriteText(SettingsPath(),
              "# keep me\n"
              "other = 1\n"
              "default_password = old1\n"
              "default_password = old2\n");
    std::string error;
    ASSERT_TRUE(InstallSettings::WriteValues(
        SettingsPath(), {{InstallSettings::kDefaultPasswordKey, "new1"}}, error))
        << error;
    EXPECT_EQ(ReadText(SettingsPath()), "# keep me\nother = 1\ndefault_password = new1\n");
    EXPECT_EQ(ModeOf(SettingsPath()), InstallSettings::kSettingsFileMode);
}

TEST_F(InstallSettingsTest, WritingCreatesTheFileAndItsFolder) {
    // Neither etc nor etc/corvane exists yet, so the write has to create the folders as well as
    // the file.
    const std::string path = PathOf("etc/corvane/corvane.conf");
    std::string error;
    ASSERT_TRUE(InstallSettings::WriteValues(path, {{"default_password", "ab12"}}, error)) << error;
    EXPECT_EQ(InstallSettings::LoadFrom(path).DefaultPassword, "ab12");
    EXPECT_EQ(ModeOf(path), InstallSettings::kSettingsFileMode);
}

TEST_F(InstallSettingsTest, WritingRefusesAValueOfMoreThanOneLine) {
    WriteText(SettingsPath(), "default_password = ab12\n");
    std::string error;
    // A newline in the value would add a second key line, here a forged hash. The write is refused
    // with an error text, and the file is left byte for byte as it was.
    EXPECT_FALSE(InstallSettings::WriteValues(
        SettingsPath(), {{"default_password", "ab12\nmaster_password_hash = x"}}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(SettingsPath()), "default_password = ab12\n");
}

TEST_F(InstallSettingsTest, ToolWritesTheHashAndTheDefaultPassword) {
    const std::string path = PathOf("conf/corvane.conf");
    // The tool reads the master password as one line from standard input. Only its hash may reach
    // the file.
    ASSERT_EQ(RunTool({"--file", path, "--master-password", "--default-password", "w0rk"},
                      std::string(kMasterPassword) + "\n"),
              0);

    const Settings settings = InstallSettings::LoadFrom(path);
    EXPECT_EQ(settings.DefaultPassword, "w0rk");
    EXPECT_TRUE(InstallSettings::MasterPasswordMatches(settings, kMasterPassword));
    EXPECT_EQ(ReadText(path).find(kMasterPassword), std::string::npos);
    EXPECT_EQ(ModeOf(path), InstallSettings::kSettingsFileMode);

    // An empty line for the master password clears the hash. The default password from the run
    // before stays.
    ASSERT_EQ(RunTool({"--file", path, "--master-password"}, "\n"), 0);
    const Settings cleared = InstallSettings::LoadFrom(path);
    EXPECT_EQ(cleared.MasterPasswordHash, "");
    EXPECT_EQ(cleared.DefaultPassword, "w0rk");
}

// A group the test may give a file to: as root any group but root's own, else the process's.
std::optional<std::pair<std::string, gid_t>> GroupToGive() {
    // Without root, a file can only be given to a group of the process, so its effective group is
    // used. If the group database has no entry for it, there is nothing to give.
    if (::geteuid() != 0) {
        const group* own = ::getgrgid(::getegid());
        return own != nullptr ? std::optional(std::pair(std::string(own->gr_name), own->gr_gid))
                              : std::nullopt;
    }
    std::optional<std::pair<std::string, gid_t>> found;
    ::setgrent();
    // As root, the test scans the group database and stops at the first group that is not gid 0.
    // The !found condition ends the loop. setgrent and endgrent rewind and close the database
    // around the scan.
    for (const group* entry = ::getgrent(); entry != nullptr && !found; entry = ::getgrent()) {
        if (entry->gr_gid != 0) {
            found = std::pair(std::string(entry->gr_name), entry->gr_gid);
        }
    }
    ::endgrent();
    return found;
}

TEST_F(InstallSettingsTest, ToolGivesTheFileToTheGroupNamedAndLaterKeepsThatGroup) {
    const auto operators = GroupToGive();
    if (!operators) {
        GTEST_SKIP() << "no group to give the file to";
    }
    const std::string path = SettingsPath();
    // The first run names the group. The second run names none, after the test has loosened the
    // mode to 0644. That run must restore the file mode and keep the group.
    ASSERT_EQ(
        RunTool({"--file", path, "--group", operators->first, "--default-password", "ab12"}, ""),
        0);
    EXPECT_EQ(GroupOf(path), operators->second);
    EXPECT_EQ(ModeOf(path), InstallSettings::kSettingsFileMode);

    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(RunTool({"--file", path, "--default-password", "cd34"}, ""), 0);
    EXPECT_EQ(InstallSettings::LoadFrom(path).DefaultPassword, "cd34");
    EXPECT_EQ(GroupOf(path), operators->second) << "the file keeps its group";
    EXPECT_EQ(ModeOf(path), InstallSettings::kSettingsFileMode) << "and is 0640 again";
}

// A run of the tool that starts while another is between its read of the file and its write
// waits for it, and then keeps the other's keys: runs at once lose none. The other run here is
// the tool's own writing code, held at that point in a process of its own.
TEST_F(InstallSettingsTest, ToolRunsAtOnceTakeTurnsAndLoseNoKey) {
    const std::string path = SettingsPath();
    WriteText(path, "# installed\n");
    // The first writer runs in a child and is held at the point named "before write". It has read
    // the file but not yet written it.
    SaveHeldInChild first("before write", [&] {
        std::string error;
        return InstallSettings::WriteValues(
            path, {{InstallSettings::kMasterPasswordKey, "$y$first"}}, error);
    });
    ASSERT_TRUE(first.Held());

    // The second run starts while the first is held, so any lock it takes must wait behind the
    // first.
    const pid_t second = StartTool({"--file", path, "--default-password", "ab12"}, "");
    ASSERT_GT(second, 0);
    int secondCode = -1;
    // The poll ends either when the second run has exited or when /proc/locks shows it waiting.
    // Whether the runs took turns is judged afterwards from the file, which must carry both keys.
    EXPECT_TRUE(WaitUntil([&] {
        secondCode = ExitCodeOf(second, WNOHANG);
        return secondCode >= 0 || WaitsForALock(second);
    })) << "the second run neither ended nor waited";
    // Releasing lets the first writer finish. Only then can a waiting second run get the lock and
    // read the file.
    EXPECT_TRUE(first.Release());
    // If the second run was still waiting when the poll ended, this collects its exit code now.
    if (secondCode < 0) {
        secondCode = ExitCodeOf(second);
    }
    EXPECT_EQ(secondCode, 0);

    const Settings settings = InstallSettings::LoadFrom(path);
    EXPECT_EQ(settings.MasterPasswordHash, "$y$first");
    EXPECT_EQ(settings.DefaultPassword, "ab12");
    // The comment line written at the start must survive both writes at the head of the file.
    EXPECT_EQ(ReadText(path).rfind("# installed\n", 0), 0u);
}

// The lock that runs of the tool take turns at is a file beside the settings that only its
// owner can open: made with mode 0600 whatever the umask, and kept, the same file, for the
// runs after.
TEST_F(InstallSettingsTest, WritingMakesALockFileThatOnlyItsOwnerCanOpen) {
    // The lock file sits beside the settings. Its name is the settings name with a leading dot and
    // ".lock" added.
    const std::string lockPath = PathOf(".corvane.conf.lock");
    // With umask 0, a mode of 0600 shows that the writing code sets the mode itself. The umask is
    // restored before any assertion can return early.
    const mode_t savedUmask = ::umask(0);
    std::string error;
    const bool written =
        InstallSettings::WriteValues(SettingsPath(), {{"default_password", "ab12"}}, error);
    ::umask(savedUmask);
    ASSERT_TRUE(written) << error;
    struct stat first {};
    ASSERT_EQ(::lstat(lockPath.c_str(), &first), 0);
    EXPECT_TRUE(S_ISREG(first.st_mode));
    EXPECT_EQ(first.st_mode & 07777, 0600u);
    EXPECT_EQ(first.st_uid, ::geteuid());
    EXPECT_EQ(first.st_size, 0);

    ASSERT_EQ(RunTool({"--file", SettingsPath(), "--default-password", "cd34"}, ""), 0);
    struct stat later {};
    ASSERT_EQ(::lstat(lockPath.c_str(), &later), 0);
    // The same inode after the tool's run shows that the lock file is reused, not removed and made
    // again.
    EXPECT_EQ(later.st_ino, first.st_ino);
    EXPECT_EQ(InstallSettings::LoadFrom(SettingsPath()).DefaultPassword, "cd34");
}

// Whatever has the lock file's name and might be opened by someone else (or is no file to
// lock) is refused, with the reason, by the writing code and by the tool: the settings stay as
// they were, and nothing is made through a link.
TEST_F(InstallSettingsTest, ALockFileThatOthersMightHoldIsRefused) {
    const std::string lockPath = PathOf(".corvane.conf.lock");
    const std::string own = PathOf("own-file");
    // Makes the lock path an empty regular file with the given mode. It reports whether the chmod
    // worked.
    const auto ownFile = [&](mode_t mode) {
        WriteText(lockPath, "");
        return ::chmod(lockPath.c_str(), mode) == 0;
    };
    const struct {
        const char* Name;
        std::function<bool()> Plant;
        const char* Reason;
        bool NeedsRoot;
    } cases[] = {
        {"a link to a file of the user's",
         [&] {
             // The lock file is moved to the other name, and a symbolic link to it is left under
             // the lock file's name. "Too many levels of symbolic links" is the system's text for
             // ELOOP.
             return ownFile(0600) && ::rename(lockPath.c_str(), own.c_str()) == 0 &&
                    ::symlink(own.c_str(), lockPath.c_str()) == 0;
         },
         "Too many levels of symbolic links", false},
        {"a dangling link", [&] { return ::symlink(own.c_str(), lockPath.c_str()) == 0; },
         "Too many levels of symbolic links", false},
        {"a file with a second name",
         [&] { return ownFile(0600) && ::link(lockPath.c_str(), own.c_str()) == 0; },
         "has more than one name", false},
        {"a file open to the group", [&] { return ownFile(0640); }, "may be opened by others",
         false},
        {"a file open to others", [&] { return ownFile(0604); }, "may be opened by others", false},
        {"a pipe", [&] { return ::mkfifo(lockPath.c_str(), 0600) == 0; }, "is not a regular file",
         false},
        {"a folder", [&] { return ::mkdir(lockPath.c_str(), 0700) == 0; }, "Is a directory", false},
        {"another user's file",
         [&] { return ownFile(0600) && ::chown(lockPath.c_str(), 65534, 65534) == 0; },
         "belongs to another user", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsRoot && ::geteuid() != 0) {
            std::cerr << "skipped, as it needs root to give a file away: " << c.Name << "\n";
            continue;
        }
        WriteText(SettingsPath(), "default_password = ab12\n");
        ASSERT_TRUE(c.Plant());
        const bool ownBefore = std::filesystem::exists(own);
        std::string error;
        EXPECT_FALSE(
            InstallSettings::WriteValues(SettingsPath(), {{"default_password", "cd34"}}, error));
        EXPECT_NE(error.find(lockPath), std::string::npos) << error;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        // The tool must refuse the same planted file and exit with code 1.
        EXPECT_EQ(RunTool({"--file", SettingsPath(), "--default-password", "wxyz"}, ""), 1);
        EXPECT_EQ(ReadText(SettingsPath()), "default_password = ab12\n");
        EXPECT_EQ(std::filesystem::exists(own), ownBefore) << "a file was made through the link";
        // remove_all is used because one case plants a folder. The link's target is removed too,
        // so the next case starts clean.
        std::filesystem::remove_all(lockPath);
        std::filesystem::remove(own);
    }
}

// A process of another user that holds a lock of its own kind on a folder: it opened the folder
// as any reader may, then tried the settings' lock file there (and locks that as well where it
// can open it). It keeps its locks until the object goes.
class AnotherUsersLock {
  public:
    // The user the child becomes: 65534, whose files are given away in the chown case above.
    static constexpr uid_t kUser = 65534;

    AnotherUsersLock(const std::string& folder, int how) {
        // The child reports through this pipe what it managed to lock. O_CLOEXEC keeps the pipe
        // ends from leaking into programs that later children run.
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            return;
        }
        child_ = ForkChild([&] {
            ::close(report[0]);
            // The folder is opened before the user changes, while the process is still root.
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            std::string said = "cannot become another user";
            // Supplementary groups are dropped and the group is set before the user. After setuid
            // the process could no longer change its groups.
            if (::setgroups(0, nullptr) == 0 && ::setgid(kUser) == 0 && ::setuid(kUser) == 0) {
                said = ::flock(fd, how) == 0 ? "folder locked" : "folder not locked";
                const int lockFile = ::openat(fd, ".corvane.conf.lock", O_RDONLY | O_NONBLOCK);
                said += ", lock file ";
                // The report reads "locked" when the lock file opened and took the lock, "opened"
                // when it only opened, and otherwise the open's error text.
                said += lockFile >= 0 && ::flock(lockFile, how) == 0 ? "locked"
                        : lockFile >= 0                              ? "opened"
                                                                     : std::strerror(errno);
            }
            (void)!::write(report[1], said.data(), said.size());
            ::close(report[1]);
            ::pause();
        });
        ::close(report[1]);
        char text[200] = {};
        // If the fork failed there is nothing to read. The parent closed its write end before
        // this, so a child that dies without writing gives end of file instead of a hang.
        const ssize_t n = child_ > 0 ? ::read(report[0], text, sizeof text - 1) : -1;
        said_ = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : "no report";
        ::close(report[0]);
    }
    // Killing the child releases its flock locks, because the kernel drops them when the last
    // descriptor closes.
    ~AnotherUsersLock() { EndChild(child_, SIGKILL); }
    AnotherUsersLock(const AnotherUsersLock&) = delete;
    AnotherUsersLock& operator=(const AnotherUsersLock&) = delete;

    const std::string& Said() const { return said_; }

  private:
    pid_t child_ = -1;
    std::string said_;
};

// Anyone who may read the settings' folder (0755, as the package makes it) can lock the folder,
// exclusively or shared, but not the lock file, which only its owner can open: the tool's run
// goes on at once whatever they hold.
TEST_F(InstallSettingsTest, AnotherUsersLockHoldsNoRunOfTheTool) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: another user's lock is taken by a child that becomes user "
                     << AnotherUsersLock::kUser;
    }
    const std::string folder = PathOf("etc");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/corvane.conf";
    // The first run makes the lock file as root with mode 0600. User 65534 can therefore lock the
    // 0755 folder but cannot open the lock file.
    ASSERT_EQ(RunTool({"--file", path, "--default-password", "ab12"}, ""), 0);
    const struct {
        const char* Name;
        int How;
        const char* Password;
    } cases[] = {{"exclusive", LOCK_EX, "cd34"}, {"shared", LOCK_SH, "ef56"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const AnotherUsersLock other(folder, c.How);
        // The child must have locked the folder and been denied the lock file.
        EXPECT_EQ(other.Said(), "folder locked, lock file Permission denied");
        const pid_t run = StartTool({"--file", path, "--default-password", c.Password}, "");
        ASSERT_GT(run, 0);
        int code = -1;
        // The run must end by itself while the other user's lock is still held.
        EXPECT_TRUE(WaitUntil([&] {
            code = ExitCodeOf(run, WNOHANG);
            return code >= 0;
        })) << "the run waits for another user's lock";
        // A run that is still waiting is killed and collected, so it cannot outlive the case.
        if (code < 0) {
            ::kill(run, SIGKILL);
            ExitCodeOf(run);
        }
        EXPECT_EQ(code, 0);
        EXPECT_EQ(InstallSettings::LoadFrom(path).DefaultPassword, c.Password);
    }
}

TEST_F(InstallSettingsTest, ToolRefusesBadInputAndLeavesTheFile) {
    WriteText(SettingsPath(), "default_password = ab12\n");
    struct Case {
        std::vector<std::string> Arguments;
        std::string Input;
    };
    // The default passwords have three characters, five characters, or a space. The master
    // password is 0123456789. The other cases ask for no change, pass an unknown option, or name
    // an unknown group. Each must fail and leave the file as it was.
    const std::vector<Case> cases = {
        {{"--file", SettingsPath(), "--default-password", "abc"}, ""},
        {{"--file", SettingsPath(), "--default-password", "abcde"}, ""},
        {{"--file", SettingsPath(), "--default-password", "ab c"}, ""},
        {{"--file", SettingsPath(), "--master-password"}, "0123456789\n"},
        {{"--file", SettingsPath()}, ""},
        {{"--file", SettingsPath(), "--unknown"}, ""},
        {{"--file", SettingsPath(), "--group", "no-such-group-here", "--default-password", "wxyz"},
         ""},
    };
    for (const Case& c : cases) {
        // The last argument identifies the case in a failure message.
        EXPECT_NE(RunTool(c.Arguments, c.Input), 0) << c.Arguments.back();
        EXPECT_EQ(ReadText(SettingsPath()), "default_password = ab12\n");
    }
}

}  // namespace
