// Whole-file saves: a save replaces the file whole and keeps its owner, group and mode; a save
// that fails at any step leaves the old file as it was and no temporary file beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "FailingWrites.h"
#include "FileSave.h"
#include "PageTestFolder.h"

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
};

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
