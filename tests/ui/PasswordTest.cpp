// The password dialog: what it loads from pasw.psw, what "save" writes and what "close" keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PasswordChg.h"
#include "PasswordFolder.h"
#include "TestSeams.h"

namespace {

// What the dialog's three edits held when the queued action ran, and whether it had no modal
// result after `operate`; OpenAfterAction keeps its default true only if the action never runs.
struct Shown {
    std::string Psw1, Psw2, Psw3;
    bool OpenAfterAction = true;
};

class PasswordTest : public PasswordFolder {
  protected:
    // Builds and runs the dialog in `workDir`; `operate` types and presses. Returns what the
    // edits showed when the dialog opened and whether it was still open after `operate`.
    Shown RunDialog(const std::function<void(TFormPassword&)>& operate,
                    const std::string& workDir) {
        // The lambda captures `shown` and `operate` by reference, so it must run while this call
        // is still on the stack, which the test relies on ShowModal doing.
        Shown shown;
        TFormPassword dialog(nullptr, workDir);
        TestSeams::QueueModalAction([&](TForm& form) {
            // The static_cast assumes the only modal form opened here is this TFormPassword.
            auto& password = static_cast<TFormPassword&>(form);
            // The edits are read before `operate` types anything, so they hold what the dialog
            // loaded from pasw.psw.
            shown.Psw1 = password.psw1->Text();
            shown.Psw2 = password.psw2->Text();
            shown.Psw3 = password.psw3->Text();
            operate(password);
            // A dialog that asked to close has its modal result.
            shown.OpenAfterAction = password.ModalResult() == mrNone;
        });
        dialog.ShowModal();
        return shown;
    }
    // Runs the dialog in the fixture's own folder, where PswPath() points.
    Shown RunDialog(const std::function<void(TFormPassword&)>& operate) {
        return RunDialog(operate, WorkDir());
    }

    static void Type(TFormPassword& dialog, const std::string& p1, const std::string& p2,
                     const std::string& p3) {
        dialog.psw1->SetText(p1);
        dialog.psw2->SetText(p2);
        dialog.psw3->SetText(p3);
    }
};

// The middle record is empty, and the third holds nine characters, which fill its 10 bytes up to
// the closing NUL.
TEST_F(PasswordTest, ShowsTheThreeStoredRecords) {
    WriteRecords("alpha", "", "123456789");
    const Shown shown = RunDialog([](TFormPassword&) {});
    EXPECT_EQ(shown.Psw1, "alpha");
    EXPECT_EQ(shown.Psw2, "");
    EXPECT_EQ(shown.Psw3, "123456789");
}

// The whole 30-byte file must match, so every record is rewritten with zero padding, and an empty
// edit stays an all-zero record; a good save shows no message box.
TEST_F(PasswordTest, SaveWritesTheEditsAndCloses) {
    WriteRecords("alpha", "beta", "gamma");
    const Shown shown = RunDialog([](TFormPassword& dialog) {
        Type(dialog, "New1", "", "123456789");
        dialog.Button1->Click();
    });
    EXPECT_FALSE(shown.OpenAfterAction);
    EXPECT_EQ(ReadBytes(PswPath()), Records("New1", "", "123456789"));
    EXPECT_TRUE(TestSeams::MessageBoxes().empty());
}

// Sixteen characters typed into the first edit give "012345678", nine characters plus the NUL;
// 0600 is owner read and write only.
TEST_F(PasswordTest, SaveKeepsAtMostNineCharactersOfARecord) {
    RunDialog([](TFormPassword& dialog) {
        Type(dialog, "0123456789ABCDEF", "x", "");
        dialog.Button1->Click();
    });
    EXPECT_EQ(ReadBytes(PswPath()), Records("012345678", "x", ""));
    EXPECT_EQ(ModeOf(PswPath()), 0600u);
}

TEST_F(PasswordTest, CloseLeavesTheFileUntouched) {
    WriteRecords("alpha", "beta", "gamma");
    const Shown shown = RunDialog([](TFormPassword& dialog) {
        Type(dialog, "changed", "changed", "changed");
        dialog.Button2->Click();
    });
    EXPECT_FALSE(shown.OpenAfterAction);
    EXPECT_EQ(ReadBytes(PswPath()), Records("alpha", "beta", "gamma"));
}

// The first run loads alpha/beta/gamma and closes. After the file is removed, the second run still
// shows those records and recreates the file from them.
TEST_F(PasswordTest, MissingFileIsWrittenAgainFromTheRecordsLastLoaded) {
    WriteRecords("alpha", "beta", "gamma");
    RunDialog([](TFormPassword& dialog) { dialog.Button2->Click(); });
    std::filesystem::remove(PswPath());

    const Shown shown = RunDialog([](TFormPassword& dialog) { dialog.Button2->Click(); });

    EXPECT_EQ(shown.Psw1, "alpha");
    EXPECT_EQ(shown.Psw3, "gamma");
    EXPECT_EQ(ReadBytes(PswPath()), Records("alpha", "beta", "gamma"));
    EXPECT_EQ(ModeOf(PswPath()), 0600u);
}

// Truncating to 12 bytes keeps record one whole, leaves only "xy" of record two and drops record
// three; the missing part shows as an empty edit.
TEST_F(PasswordTest, ShortFileShowsTheMissingPartEmpty) {
    WriteRecords("alpha", "beta", "gamma");
    RunDialog([](TFormPassword& dialog) { dialog.Button2->Click(); });
    Bytes bytes = Records("abc", "xy", "");
    bytes.resize(12);
    WriteBytes(PswPath(), bytes);

    const Shown shown = RunDialog([](TFormPassword& dialog) { dialog.Button2->Click(); });

    EXPECT_EQ(shown.Psw1, "abc");
    EXPECT_EQ(shown.Psw2, "xy");
    EXPECT_EQ(shown.Psw3, "");
}

// The file cannot be created when the dialog opens, nor written on "save": each time the
// operator is told, and "save" still closes the dialog.
TEST_F(PasswordTest, UnwritableFolderIsReportedAndStillCloses) {
    // "missing" is never created, so the dialog can write neither on opening nor on "save".
    const std::string missingFolder = PathOf("missing");
    const Shown shown = RunDialog(
        [](TFormPassword& dialog) {
            Type(dialog, "alpha", "", "");
            dialog.Button1->Click();
        },
        missingFolder);
    EXPECT_FALSE(shown.OpenAfterAction);
    const auto& boxes = TestSeams::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        // rfind with position 0 returns 0 only when the text starts with the given prefix.
        EXPECT_EQ(box.Text.rfind("Cannot save " + missingFolder + "/pasw.psw!!\n", 0), 0u)
            << box.Text;
        EXPECT_EQ(box.Caption, "Error");
    }
    // Neither the failed open nor the failed save may create the folder.
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

}  // namespace
