// Every file that the operator side writes, each through the way the program writes it: a save
// while every write fails leaves the old bytes and no temporary file and is reported; a good
// save replaces the file whole and keeps its mode and owner (pasw.psw always ends 0600).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "BoardFiles.h"
#include "FailingWrites.h"
#include "InstallSettings.h"
#include "LanMain.h"
#include "LockFile.h"
#include "PasswordChg.h"
#include "PasswordFolder.h"
#include "Syslogin.h"
#include "TestSeams.h"
#include "fmClientStatus.h"

namespace {

constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4343;
constexpr mode_t kOldMode = 0640;
constexpr int kModuleTypes[8] = {1, 2, 1, 2, 3, 3, 2, 1};

std::string AsText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The board setting of one record: every port Auto with AC Disconnect, the `dc` flag for DC.
BoardFileRecord BoardRecord(int dc) {
    BoardFileRecord record;
    for (int port = 0; port < kBoardFilePorts; ++port) {
        record.PortMode[port] = 1;
        record.AcDisconnect[port] = 1;
        record.DcDisconnect[port] = dc;
    }
    return record;
}

std::string BoardBytes(int dc, const std::string& tail) {
    std::string content;
    EXPECT_EQ(BoardFileContent(BoardRecord(dc), "", content), BoardFileResult::Ok);
    return content + tail;
}

std::string StationList(const char* firstName) {
    StationRecords records;
    records[0] = {firstName, "10.0.0.1", "5000"};
    return StationListContent(records);
}

class FileWritersTest;

// The save itself, after everything before it has happened; it gives what the program reported
// (message box texts or a function's failure), empty when it reported nothing.
using Save = std::function<std::string()>;

struct Writer {
    const char* name;
    std::string file;                   // in the working folder
    std::optional<std::string> before;  // none: the file is missing before the save
    std::string after;                  // the whole file after a good save
    std::string failureReport;          // what a failed save's report begins with
    mode_t modeAfter;                   // of a file that was kOldMode
    std::function<Save(FileWritersTest&)> prepare;
};

class FileWritersTest : public PasswordFolder {
  protected:
    void TearDown() override {
        CloseForms();
        PasswordFolder::TearDown();
    }

    // The writer's old file in place (none when it has none), and no report of an earlier
    // writer left; gives the file's path.
    std::string PlaceOldFile(const Writer& writer) {
        TestSeams::Reset();
        const std::string path = PathOf(writer.file);
        std::filesystem::remove(path);
        if (writer.before) {
            WriteText(path, *writer.before);
        }
        return path;
    }

    void CloseForms() {
        window.reset();
        host.reset();
    }

    TFrameClientStatus& BuildPage() {
        host = std::make_unique<QWidget>();
        return *new TFrameClientStatus(host.get());
    }

    // Every message box text shown so far, one per line: empty when nothing was reported.
    static std::string Boxes() {
        std::string texts;
        for (const auto& box : TestSeams::MessageBoxes()) {
            texts += box.Text + "\n";
        }
        return texts;
    }

    // The writers, each with its files and its way of saving, in the working folder `folder`.
    static std::vector<Writer> Writers(const std::string& folder);

    std::unique_ptr<QWidget> host;
    std::unique_ptr<TFormLanMain> window;
};

std::vector<Writer> FileWritersTest::Writers(const std::string& folder) {
    const std::string settingsBefore = "# installed\ndefault_password = old1\n";
    return {
        {"NetCfg.cfg on View", "NetCfg.cfg", StationList("OldStationName") + "# more\r\n",
         StationList("North"), "Cannot save " + folder + "/NetCfg.cfg!!\n", kOldMode,
         [](FileWritersTest& t) -> Save {
             TFrameClientStatus& page = t.BuildPage();
             page.bnEditClick(page.bnEdit);
             page.NameEd[0]->SetText("North");
             return [&page] {
                 page.bnViewClick(page.bnView);
                 return FileWritersTest::Boxes();
             };
         }},
        {"IEPATH.log on Chang Browse", "IEPATH.log", "/usr/lib/an/old/browser/path",
         "/usr/bin/new-browser", "Cannot save " + folder + "/IEPATH.log!!\n", kOldMode,
         [](FileWritersTest& t) -> Save {
             TFrameClientStatus& page = t.BuildPage();
             TestSeams::QueueFileDialogAnswer("/usr/bin/new-browser");
             return [&page] {
                 page.Button1Click(page.Button1);
                 return FileWritersTest::Boxes();
             };
         }},
        {"SysInfo.inf on exit", "SysInfo.inf", SysInfoContent(kModuleTypes) + "longer",
         SysInfoContent(kModuleTypes), "Cannot save " + folder + "/SysInfo.inf!!\n", kOldMode,
         [](FileWritersTest& t) -> Save {
             t.window = std::make_unique<TFormLanMain>(nullptr);
             return [&t] {
                 t.window->Close();
                 return FileWritersTest::Boxes();
             };
         }},
        {"pasw.psw on save of Modify PSW", "pasw.psw",
         AsText(PasswordFolder::Records("alpha", "beta", "gamma")),
         AsText(PasswordFolder::Records("new1", "beta", "")),
         "Cannot save " + folder + "/pasw.psw!!\n", 0600,
         [](FileWritersTest& t) -> Save {
             return [&t] {
                 TFormPassword dialog(nullptr, t.WorkDir());
                 TestSeams::QueueModalAction([](TForm& form) {
                     auto& password = static_cast<TFormPassword&>(form);
                     password.psw1->SetText("new1");
                     password.psw3->SetText("");
                     password.Button1->Click();
                 });
                 dialog.ShowModal();
                 return FileWritersTest::Boxes();
             };
         }},
        {"pasw.psw on the first enter", "pasw.psw", std::nullopt,
         AsText(PasswordFolder::Records(kDefaultPassword, "", "")),
         "Cannot save " + folder + "/pasw.psw!!\n", 0600,
         [](FileWritersTest& t) -> Save {
             t.WriteSettings("", kDefaultPassword);
             return [&t] {
                 bool accepted = false;
                 TFormLogin login(nullptr, &accepted, t.WorkDir());
                 TestSeams::QueueModalAction([](TForm& form) {
                     auto& dialog = static_cast<TFormLogin&>(form);
                     dialog.PSW->SetText(kDefaultPassword);
                     dialog.Button1->Click();
                 });
                 login.ShowModal();
                 EXPECT_TRUE(accepted) << "the login goes on with the records in memory";
                 return FileWritersTest::Boxes();
             };
         }},
        {"a board data file", "board.dat", BoardBytes(0, "tail kept"), BoardBytes(1, "tail kept"),
         "not saved", kOldMode,
         [](FileWritersTest& t) -> Save {
             return [&t] {
                 const BoardFileResult result =
                     WriteBoardFile(t.PathOf("board.dat"), BoardRecord(1));
                 return result == BoardFileResult::Ok ? std::string() : std::string("not saved");
             };
         }},
        {"the installation settings", "corvane.conf", settingsBefore,
         "# installed\ndefault_password = new2\n",
         "cannot write " + folder + "/corvane.conf: File too large",
         InstallSettings::kSettingsFileMode,
         [](FileWritersTest& t) -> Save {
             // The lock file beside the settings, which the run that wrote them left in place.
             const LockFile earlierRun(InstallSettings::LockFilePath(t.SettingsPath()));
             return [&t] {
                 std::string error;
                 InstallSettings::WriteValues(
                     t.SettingsPath(), {{InstallSettings::kDefaultPasswordKey, "new2"}}, error);
                 return error;
             };
         }},
    };
}

TEST_F(FileWritersTest, AFailedWriteKeepsTheOldFileLeavesNoTemporaryFileAndIsReported) {
    for (const Writer& writer : Writers(WorkDir())) {
        SCOPED_TRACE(writer.name);
        const std::string path = PlaceOldFile(writer);
        const Save save = writer.prepare(*this);
        const std::set<std::string> entries = FolderEntries();
        std::string report;
        {
            FailingWrites failing;
            ASSERT_TRUE(failing.Active());
            report = save();
        }
        EXPECT_EQ(report.rfind(writer.failureReport, 0), 0u) << report;
        if (writer.before) {
            EXPECT_EQ(ReadText(path), *writer.before);
        }
        EXPECT_EQ(FolderEntries(), entries) << "no temporary file, no new file";
        CloseForms();
    }
}

TEST_F(FileWritersTest, AGoodSaveReplacesTheFileWholeAndKeepsModeAndOwner) {
    const bool root = ::geteuid() == 0;
    for (const Writer& writer : Writers(WorkDir())) {
        SCOPED_TRACE(writer.name);
        const std::string path = PlaceOldFile(writer);
        if (writer.before) {
            ASSERT_EQ(::chmod(path.c_str(), kOldMode), 0);
            if (root) {
                ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
            }
        }
        const Save save = writer.prepare(*this);

        EXPECT_EQ(save(), "");

        EXPECT_EQ(ReadText(path), writer.after);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, writer.modeAfter);
        if (writer.before && root) {
            EXPECT_EQ(info.st_uid, kOtherUser);
            EXPECT_EQ(info.st_gid, kOtherGroup);
        }
        CloseForms();
    }
}

}  // namespace
