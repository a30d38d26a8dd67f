// The installation's settings file: how it is read, the master password's hash, and how the
// installer's tool writes it.
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FileSaveSeams.h"
#include "InstallSettings.h"
#include "PasswordFolder.h"
#include "SaveHeldInChild.h"
#include "Wait.h"

extern char** environ;

namespace {

using InstallSettings::Settings;

class InstallSettingsTest : public PasswordFolder {
  protected:
    static gid_t GroupOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_gid;
    }
    // Runs the installer's tool with `input` on its standard input; returns its exit code.
    static int RunTool(const std::vector<std::string>& arguments, const std::string& input) {
        return ExitCodeOf(StartTool(arguments, input));
    }
    // Starts the tool, which gets `input` on its standard input; its process, or -1.
    static pid_t StartTool(const std::vector<std::string>& arguments, const std::string& input) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return -1;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> words = {CORVANE_SETTINGS_TOOL};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, CORVANE_SETTINGS_TOOL, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[0]);
        if (spawned == 0) {
            [[maybe_unused]] const ssize_t written =
                ::write(pipeFds[1], input.data(), input.size());
        }
        ::close(pipeFds[1]);
        return spawned == 0 ? pid : -1;
    }
    // The exit code of a child that has ended or ends, or -1.
    static int ExitCodeOf(pid_t pid, int options = 0) {
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, options) != pid || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
    }
    // Whether process `pid` waits for a file lock (the kernel lists such a request with "->").
    static bool WaitsForALock(pid_t pid) {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            std::istringstream words(line);
            std::string number, arrow, kind, mode, access, owner;
            words >> number >> arrow >> kind >> mode >> access >> owner;
            if (arrow == "->" && owner == std::to_string(pid)) {
                return true;
            }
        }
        return false;
    }
};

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

    const Settings later =
        InstallSettings::Parse("default_password = 1111\ndefault_password = 2222\n");
    EXPECT_EQ(later.DefaultPassword, "2222");
}

TEST_F(InstallSettingsTest, MissingOrUnreadableFileGivesEmptySettings) {
    for (const std::string& path : {PathOf("absent.conf"), WorkDir()}) {
        const Settings settings = InstallSettings::LoadFrom(path);
        EXPECT_EQ(settings.MasterPasswordHash, "") << path;
        EXPECT_EQ(settings.DefaultPassword, "") << path;
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, kMasterPassword));
    }
}

TEST_F(InstallSettingsTest, HashIsSaltedYescryptAndChecksOnlyTheRightPassword) {
    const std::string hash = InstallSettings::HashPassword(kMasterPassword);
    ASSERT_EQ(hash.rfind("$y$", 0), 0u) << hash;
    EXPECT_EQ(hash.find(kMasterPassword), std::string::npos);
    EXPECT_NE(InstallSettings::HashPassword(kMasterPassword), hash);

    Settings settings;
    settings.MasterPasswordHash = hash;
    EXPECT_TRUE(InstallSettings::MasterPasswordMatches(settings, kMasterPassword));
    for (const std::string entry : {"", "master#9x", "Master#9", "Master#9xy", " Master#9x"}) {
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, entry)) << entry;
    }
}

TEST_F(InstallSettingsTest, EmptyOrBrokenHashMatchesNothing) {
    for (const std::string stored : {"", "$y$j9T$", "not-a-hash", "*"}) {
        Settings settings;
        settings.MasterPasswordHash = stored;
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, "")) << stored;
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, stored)) << stored;
        EXPECT_FALSE(InstallSettings::MasterPasswordMatches(settings, kMasterPassword)) << stored;
    }
}

TEST_F(InstallSettingsTest, WritingKeepsOtherLinesAndReplacesTheKey) {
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
    const std::string path = PathOf("etc/corvane/corvane.conf");
    std::string error;
    ASSERT_TRUE(InstallSettings::WriteValues(path, {{"default_password", "ab12"}}, error)) << error;
    EXPECT_EQ(InstallSettings::LoadFrom(path).DefaultPassword, "ab12");
    EXPECT_EQ(ModeOf(path), InstallSettings::kSettingsFileMode);
}

TEST_F(InstallSettingsTest, WritingRefusesAValueOfMoreThanOneLine) {
    WriteText(SettingsPath(), "default_password = ab12\n");
    std::string error;
    EXPECT_FALSE(InstallSettings::WriteValues(
        SettingsPath(), {{"default_password", "ab12\nmaster_password_hash = x"}}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadText(SettingsPath()), "default_password = ab12\n");
}

TEST_F(InstallSettingsTest, ToolWritesTheHashAndTheDefaultPassword) {
    const std::string path = PathOf("conf/corvane.conf");
    ASSERT_EQ(RunTool({"--file", path, "--master-password", "--default-password", "w0rk"},
                      std::string(kMasterPassword) + "\n"),
              0);

    const Settings settings = InstallSettings::LoadFrom(path);
    EXPECT_EQ(settings.DefaultPassword, "w0rk");
    EXPECT_TRUE(InstallSettings::MasterPasswordMatches(settings, kMasterPassword));
    EXPECT_EQ(ReadText(path).find(kMasterPassword), std::string::npos);
    EXPECT_EQ(ModeOf(path), InstallSettings::kSettingsFileMode);

    ASSERT_EQ(RunTool({"--file", path, "--master-password"}, "\n"), 0);
    const Settings cleared = InstallSettings::LoadFrom(path);
    EXPECT_EQ(cleared.MasterPasswordHash, "");
    EXPECT_EQ(cleared.DefaultPassword, "w0rk");
}

// A group the test may give a file to: as root any group but root's own, else the process's.
std::optional<std::pair<std::string, gid_t>> GroupToGive() {
    if (::geteuid() != 0) {
        const group* own = ::getgrgid(::getegid());
        return own != nullptr ? std::optional(std::pair(std::string(own->gr_name), own->gr_gid))
                              : std::nullopt;
    }
    std::optional<std::pair<std::string, gid_t>> found;
    ::setgrent();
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
    SaveHeldInChild first("before write", [&] {
        std::string error;
        return InstallSettings::WriteValues(
            path, {{InstallSettings::kMasterPasswordKey, "$y$first"}}, error);
    });
    ASSERT_TRUE(first.Held());

    const pid_t second = StartTool({"--file", path, "--default-password", "ab12"}, "");
    ASSERT_GT(second, 0);
    int secondCode = -1;
    EXPECT_TRUE(WaitUntil([&] {
        secondCode = ExitCodeOf(second, WNOHANG);
        return secondCode >= 0 || WaitsForALock(second);
    })) << "the second run neither ended nor waited";
    EXPECT_TRUE(first.Release());
    if (secondCode < 0) {
        secondCode = ExitCodeOf(second);
    }
    EXPECT_EQ(secondCode, 0);

    const Settings settings = InstallSettings::LoadFrom(path);
    EXPECT_EQ(settings.MasterPasswordHash, "$y$first");
    EXPECT_EQ(settings.DefaultPassword, "ab12");
    EXPECT_EQ(ReadText(path).rfind("# installed\n", 0), 0u);
}

TEST_F(InstallSettingsTest, ToolRefusesBadInputAndLeavesTheFile) {
    WriteText(SettingsPath(), "default_password = ab12\n");
    struct Case {
        std::vector<std::string> Arguments;
        std::string Input;
    };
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
        EXPECT_NE(RunTool(c.Arguments, c.Input), 0) << c.Arguments.back();
        EXPECT_EQ(ReadText(SettingsPath()), "default_password = ab12\n");
    }
}

}  // namespace
