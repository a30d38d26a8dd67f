// Whole-file saves: a save replaces the file whole and keeps its owner, group and mode; a save
// that fails at any step leaves the old file as it was and no temporary file beside it; a save
// killed at any step leaves the old or the new file, and what it left is gone after the next,
// while nothing else is removed and nobody else can make a save wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FailingWrites.h"
#include "FileSave.h"
#include "FileSaveSeams.h"
#include "PageTestFolder.h"
#include "SaveHeldInChild.h"

namespace {

constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4343;

class FileSaveTest : public PageTestFolder {
  protected:
    static struct stat StatOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info;
    }
    static bool Root() { return ::geteuid() == 0; }

    void TearDown() override {
        FileSaveSeams::OnStep({});
        FileSaveSeams::UseNamedTempFiles(false);
        FileSaveSeams::FailUnnamedFiles(FileSaveSeams::UnnamedFileCall::Open, 0);
        PageTestFolder::TearDown();
    }

    // Whether the test folder's file system offers unnamed files.
    bool UnnamedFilesOffered() const {
        const int fd = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        ::close(fd);
        return true;
    }

    // The names in the folder that are not `name`.
    std::set<std::string> OthersThan(const std::string& name) const {
        std::set<std::string> names = FolderEntries();
        names.erase(name);
        return names;
    }

    // The wait status of a child that saves `content` into `path`, running `atStep` at each
    // step; the child ends with 0 once its save succeeded.
    static int SaveInChild(const std::string& path, const std::string& content, bool named,
                           const std::function<void(const char* step)>& atStep) {
        const pid_t child = ForkChild([&] {
            FileSaveSeams::UseNamedTempFiles(named);
            FileSaveSeams::OnStep(atStep);
            ::_exit(SaveWholeFile(path, content) ? 0 : 1);
        });
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return status;
    }
};

struct SaveWay {
    const char* name;
    bool named;
    std::vector<const char*> steps;
};

const SaveWay kSaveWays[] = {
    {"unnamed temporary file",
     false,
     {"before write", "after write", "before fsync", "after fsync", "before link", "after link",
      "before rename", "after rename"}},
    {"named temporary file",
     true,
     {"after create", "before write", "after write", "before fsync", "after fsync", "before rename",
      "after rename"}},
};

// A kill at any step leaves the file whole, old up to the rename and new from then on; an
// unnamed temporary file leaves nothing before its link; the next save leaves no temporary
// file behind.
TEST_F(FileSaveTest, ASaveKilledAtAnyStepLeavesTheFileWholeAndTheNextSaveNoTemporaryFile) {
    const std::string path = PathOf("pasw.psw");
    const std::string oldContent(3000, 'o');
    const std::string newContent(5000, 'n');
    for (const SaveWay& way : kSaveWays) {
        SCOPED_TRACE(way.name);
        if (!way.named && !UnnamedFilesOffered()) {
            ADD_FAILURE() << "the test folder's file system offers no unnamed files";
            continue;
        }
        bool renamed = false;
        bool linked = false;
        for (const char* step : way.steps) {
            SCOPED_TRACE(step);
            WriteText(path, oldContent);
            const int status = SaveInChild(path, newContent, way.named, [step](const char* at) {
                if (std::strcmp(at, step) == 0) {
                    ::kill(::getpid(), SIGKILL);
                }
            });
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the save did not reach the step";
            renamed = renamed || std::strcmp(step, "after rename") == 0;
            linked = linked || std::strcmp(step, "after link") == 0;
            EXPECT_EQ(ReadText(path), renamed ? newContent : oldContent);
            if (!way.named && !linked) {
                EXPECT_EQ(OthersThan("pasw.psw"), std::set<std::string>{});
            }

            FileSaveSeams::UseNamedTempFiles(way.named);
            ASSERT_TRUE(SaveWholeFile(path, "the next save"));
            EXPECT_EQ(ReadText(path), "the next save");
            EXPECT_EQ(OthersThan("pasw.psw"), std::set<std::string>{});
        }
    }
}

// Only the save's own left-overs go: regular files of the temporary form of the same file (a
// dot, its name, a dot, the program's mark "corvane-save-" and six letters or digits) that
// nobody holds. The form without the mark is also that of the operator's own copies and of
// other tools' temporary files, which stay; so do a link of the form and the file it points to,
// and a file of the form that someone holds locked.
TEST_F(FileSaveTest, ASaveRemovesOnlyItsOwnLeftOvers) {
    const std::string path = PathOf("NetCfg.cfg");
    WriteText(path, "old");
    const std::set<std::string> otherFiles = {".NetCfg.cfg.backup",
                                              ".NetCfg.cfg.old123",
                                              ".NetCfg.cfg.Ab12Cd",
                                              ".NetCfg.cfg.corvane-save-Ab3xY",
                                              ".NetCfg.cfg.corvane-save-Ab3xYz7",
                                              ".NetCfg.cfg.corvane-save-Ab-xYz",
                                              ".NetCfg.cfg.corvane-save-",
                                              ".NetCfg.cfg.corvane-saveAb3xYz",
                                              ".other.cfg.corvane-save-Ab3xYz",
                                              "NetCfg.cfg.corvane-save-Ab3xYz",
                                              "NetCfg.cfg~",
                                              "elsewhere"};
    for (const std::string& name : otherFiles) {
        WriteText(PathOf(name), "kept");
    }
    std::filesystem::create_directory(PathOf(".NetCfg.cfg.corvane-save-folder"));
    ASSERT_EQ(::mkfifo(PathOf(".NetCfg.cfg.corvane-save-pipeAB").c_str(), 0600), 0);
    std::filesystem::create_symlink("elsewhere", folder_ / ".NetCfg.cfg.corvane-save-linkAB");
    WriteText(PathOf(".NetCfg.cfg.corvane-save-Held01"), "held by a save that runs");
    const int held = ::open(PathOf(".NetCfg.cfg.corvane-save-Held01").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    WriteText(PathOf(".NetCfg.cfg.corvane-save-Zq81kP"), "a complete record left over");
    WriteText(PathOf(".NetCfg.cfg.corvane-save-000000"), "");

    const bool saved = SaveWholeFile(path, "new").Saved;
    ::close(held);

    EXPECT_TRUE(saved);
    std::set<std::string> kept = otherFiles;
    kept.insert({"NetCfg.cfg", ".NetCfg.cfg.corvane-save-folder", ".NetCfg.cfg.corvane-save-pipeAB",
                 ".NetCfg.cfg.corvane-save-linkAB", ".NetCfg.cfg.corvane-save-Held01"});
    EXPECT_EQ(FolderEntries(), kept);
    EXPECT_EQ(ReadText(PathOf("elsewhere")), "kept");
}

// In a folder that others may write, a file of the form may be another user's: it is not the
// save's to remove, whoever saves.
TEST_F(FileSaveTest, ASaveLeavesAFileOfTheFormThatAnotherUserOwns) {
    if (!Root()) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    const std::string path = PathOf("NetCfg.cfg");
    const std::string others = PathOf(".NetCfg.cfg.corvane-save-Ab12Cd");
    WriteText(path, "old");
    WriteText(others, "another user's");
    ASSERT_EQ(::chown(others.c_str(), kOtherUser, kOtherGroup), 0);

    ASSERT_TRUE(SaveWholeFile(path, "new"));
    EXPECT_EQ(FolderEntries(),
              (std::set<std::string>{"NetCfg.cfg", ".NetCfg.cfg.corvane-save-Ab12Cd"}));
    EXPECT_EQ(ReadText(others), "another user's");
}

// The unnamed temporary file where the file system offers it. The named one where the file
// system answers that it has none (EOPNOTSUPP, EISDIR, EINVAL) and where the unnamed file cannot
// be linked to its name (EXDEV, ENOENT, EACCES and the like); any other failure of the unnamed
// file is the save's, and the old file stays.
TEST_F(FileSaveTest, TheNamedTemporaryFileServesWhereTheUnnamedOneIsRefused) {
    if (!UnnamedFilesOffered()) {
        GTEST_SKIP() << "the test folder's file system offers no unnamed files";
    }
    using FileSaveSeams::UnnamedFileCall;
    enum class Way { Unnamed, Named, Fails };
    const struct {
        const char* name;
        UnnamedFileCall call;
        int error;
        Way way;
        const char* reason;
    } cases[] = {
        {"nothing refused", UnnamedFileCall::Open, 0, Way::Unnamed, ""},
        {"open: EOPNOTSUPP", UnnamedFileCall::Open, EOPNOTSUPP, Way::Named, ""},
        {"open: EISDIR", UnnamedFileCall::Open, EISDIR, Way::Named, ""},
        {"open: EINVAL", UnnamedFileCall::Open, EINVAL, Way::Named, ""},
        {"link: EXDEV", UnnamedFileCall::Link, EXDEV, Way::Named, ""},
        {"link: ENOENT", UnnamedFileCall::Link, ENOENT, Way::Named, ""},
        {"link: EACCES", UnnamedFileCall::Link, EACCES, Way::Named, ""},
        {"open: ENOSPC", UnnamedFileCall::Open, ENOSPC, Way::Fails, "No space left on device"},
        {"open: EACCES", UnnamedFileCall::Open, EACCES, Way::Fails, "Permission denied"},
    };
    const std::string path = PathOf("NetCfg.cfg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        std::set<std::string> steps;
        FileSaveSeams::OnStep([&steps](const char* step) { steps.insert(step); });
        FileSaveSeams::FailUnnamedFiles(c.call, c.error);

        const FileSaveResult saved = SaveWholeFile(path, "new");

        EXPECT_EQ(saved.Saved, c.way != Way::Fails);
        EXPECT_EQ(saved.Reason, c.reason);
        EXPECT_EQ(ReadText(path), c.way == Way::Fails ? "old" : "new");
        EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
        EXPECT_EQ(steps.count("after create"), c.way == Way::Named ? 1u : 0u);
        EXPECT_EQ(steps.count("after link"), c.way == Way::Unnamed ? 1u : 0u);
        EXPECT_EQ(FolderEntries(), std::set<std::string>{"NetCfg.cfg"});
    }
}

// Between the creation of a named temporary file and the save's lock, anyone who may read the
// folder can open the file and lock it first. That holds no save: the save gives the name up for
// a fresh one; where every fresh name is so taken, it gives up after 100 names with its error,
// and the old file stays. No name given up is left. (A lock through another open of the file
// stands for another process's: flock tells the two apart the same way.)
TEST_F(FileSaveTest, ANamedTemporaryFileLockedBySomeoneElseFirstHoldsNoSave) {
    const std::string path = PathOf("NetCfg.cfg");
    const struct {
        const char* name;
        int namesLocked;
        const char* result;  // the save's, and the names it tried
        const char* content;
    } cases[] = {
        {"the first name", 1, "saved after 2 names", "new"},
        {"every name", 1000, "Resource temporarily unavailable after 100 names", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(path, "old");
        const std::optional<std::string> result = OutputOfChild([&] {
            FileSaveSeams::UseNamedTempFiles(true);
            int tried = 0;
            FileSaveSeams::OnStep([&](const char* step) {
                if (std::strcmp(step, "after create") != 0 || ++tried > c.namesLocked) {
                    return;
                }
                // The fresh file is the only one of the form: every name given up went.
                for (const std::string& name : OthersThan("NetCfg.cfg")) {
                    const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
                    (void)::flock(fd, LOCK_EX | LOCK_NB);  // held until the child ends
                }
            });
            const FileSaveResult saved = SaveWholeFile(path, "new");
            return (saved ? std::string("saved") : saved.Reason) + " after " +
                   std::to_string(tried) + " names";
        });
        ASSERT_TRUE(result) << "the save waited for the lock";
        EXPECT_EQ(*result, c.result);
        EXPECT_EQ(ReadText(path), c.content);
        EXPECT_EQ(OthersThan("NetCfg.cfg"), std::set<std::string>{});
    }
}

// Another program whose save of the same file runs holds its temporary file: a save meanwhile
// leaves it, and the other save then ends as it would have.
TEST_F(FileSaveTest, ASaveLeavesTheTemporaryFileOfASaveThatStillRunsInAnotherProgram) {
    const std::string path = PathOf("corvane.conf");
    const struct {
        bool named;
        const char* heldAt;  // the first step at which the other save's file has its name
    } cases[] = {{true, "after write"}, {false, "after link"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heldAt);
        if (!c.named && !UnnamedFilesOffered()) {
            ADD_FAILURE() << "the test folder's file system offers no unnamed files";
            continue;
        }
        WriteText(path, "old");
        SaveHeldInChild other(c.heldAt, [&] {
            FileSaveSeams::UseNamedTempFiles(c.named);
            return SaveWholeFile(path, "the other program's").Saved;
        });
        ASSERT_TRUE(other.Held());
        const std::set<std::string> running = OthersThan("corvane.conf");
        EXPECT_EQ(running.size(), 1u);

        const bool saved = SaveWholeFile(path, "this program's").Saved;
        EXPECT_TRUE(saved);
        EXPECT_EQ(OthersThan("corvane.conf"), running);

        EXPECT_TRUE(other.Release()) << "the other save failed";
        EXPECT_EQ(ReadText(path), "the other program's");
        EXPECT_EQ(OthersThan("corvane.conf"), std::set<std::string>{});
    }
}

TEST_F(FileSaveTest, ReplacesALongerFileWholeAndKeepsItsMode) {
    const std::string path = PathOf("data.cfg");
    WriteText(path, std::string(500, 'o'));
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);

    const FileSaveResult saved = SaveWholeFile(path, std::string("new\0bytes\xff", 10));

    EXPECT_TRUE(saved) << saved.Reason;
    EXPECT_TRUE(saved.Reason.empty());
    EXPECT_EQ(ReadText(path), std::string("new\0bytes\xff", 10));
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"data.cfg"}));
}

TEST_F(FileSaveTest, ANewFileGetsTheModeThatFopenWouldGiveIt) {
    const mode_t previous = ::umask(027);
    const FileSaveResult saved = SaveWholeFile(PathOf("fresh.cfg"), "x");
    ::umask(previous);
    ASSERT_TRUE(saved) << saved.Reason;
    EXPECT_EQ(StatOf(PathOf("fresh.cfg")).st_mode & 07777, 0640u);
}

TEST_F(FileSaveTest, AskedModeAndGroupWinOverTheOldFiles) {
    const std::string path = PathOf("settings.conf");
    WriteText(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    FileSaveOptions options;
    options.Mode = 0640;
    options.Group = StatOf(path).st_gid;
    ASSERT_TRUE(SaveWholeFile(path, "new", options));
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
    if (Root()) {
        options.Group = kOtherGroup;
        ASSERT_TRUE(SaveWholeFile(path, "newer", options));
        EXPECT_EQ(StatOf(path).st_gid, kOtherGroup);
    }
}

TEST_F(FileSaveTest, KeepsTheOwnerAndGroupOfTheOldFile) {
    if (!Root()) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    const std::string path = PathOf("shared.cfg");
    WriteText(path, "old");
    ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    ASSERT_TRUE(SaveWholeFile(path, "new"));
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_uid, kOtherUser);
    EXPECT_EQ(info.st_gid, kOtherGroup);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
}

TEST_F(FileSaveTest, ALinkKeepsPointingAtTheSavedFile) {
    std::filesystem::create_directory(folder_ / "real");
    const std::string target = PathOf("real/NetCfg.cfg");
    WriteText(target, "old");
    std::filesystem::create_symlink(target, folder_ / "NetCfg.cfg");
    ASSERT_TRUE(SaveWholeFile(PathOf("NetCfg.cfg"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "NetCfg.cfg"));
    EXPECT_EQ(ReadText(target), "new");
}

TEST_F(FileSaveTest, AFailingWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    const std::string path = PathOf("file.cfg");
    WriteText(path, "the old content");
    FileSaveResult saved;
    {
        FailingWrites failing;
        ASSERT_TRUE(failing.Active());
        saved = SaveWholeFile(path, "the new content, longer than the old");
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.Reason, "File too large");
    EXPECT_EQ(ReadText(path), "the old content");
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"file.cfg"}));
}

TEST_F(FileSaveTest, WithoutWritePermissionTheOldFileStays) {
    if (Root()) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const std::string& folder)> deny;
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::string& path, const std::string&) { ::chmod(path.c_str(), 0444); }},
        {"folder without write permission",
         [](const std::string&, const std::string& folder) { ::chmod(folder.c_str(), 0555); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = PathOf(c.name);
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/file.cfg";
        WriteText(path, "the old content");
        c.deny(path, folder);
        const FileSaveResult saved = SaveWholeFile(path, "the new content");
        ::chmod(folder.c_str(), 0755);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.Reason, "Permission denied");
        EXPECT_EQ(ReadText(path), "the old content");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(FileSaveTest, WhatCannotBeReplacedIsRefused) {
    std::filesystem::create_directory(folder_ / "a folder");
    EXPECT_FALSE(SaveWholeFile(PathOf("a folder"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "a folder"));
    const FileSaveResult missing = SaveWholeFile(PathOf("no/such/folder.cfg"), "x");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.Reason, "No such file or directory");
}

TEST_F(FileSaveTest, ReadsWholeFilesOrTheirStart) {
    WriteText(PathOf("file"), "0123456789");
    std::string content = "stale";
    EXPECT_EQ(ReadWholeFile(PathOf("file"), content), FileReadResult::Read);
    EXPECT_EQ(content, "0123456789");
    EXPECT_EQ(ReadWholeFile(PathOf("file"), content, 4), FileReadResult::Read);
    EXPECT_EQ(content, "0123");

    EXPECT_EQ(ReadWholeFile(PathOf("missing"), content), FileReadResult::Missing);
    EXPECT_EQ(content, "");
    std::filesystem::create_directory(folder_ / "folder");
    EXPECT_EQ(ReadWholeFile(PathOf("folder"), content), FileReadResult::Failed);
    // A pipe without a writer would block a reader for ever.
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
    EXPECT_EQ(ReadWholeFile(PathOf("pipe"), content), FileReadResult::Failed);
}

}  // namespace
