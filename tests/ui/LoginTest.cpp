// The login dialog: which entries it accepts, what it tells the operator, and the pasw.psw it
// reads again on every "enter" and creates when missing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PasswordChg.h"
#include "PasswordFolder.h"
#include "Syslogin.h"
#include "TestSeams.h"

namespace {

class LoginTest : public PasswordFolder {
  protected:
    void SetUp() override {
        PasswordFolder::SetUp();
        WriteSettings(kMasterPassword, kDefaultPassword);
    }

    // Runs the login modally in `workDir`; `operate` types and presses as the operator would.
    // Returns the caller's flag, which starts true so that the dialog must clear it.
    bool RunLogin(const std::function<void(TFormLogin&)>& operate, const std::string& workDir) {
        bool result = true;
        TFormLogin login(nullptr, &result, workDir);
        TestSeams::QueueModalAction([&](TForm& form) { operate(static_cast<TFormLogin&>(form)); });
        login.ShowModal();
        return result;
    }
    bool RunLogin(const std::function<void(TFormLogin&)>& operate) {
        return RunLogin(operate, WorkDir());
    }
    // One "enter" with `entry`; the flag after the dialog has closed.
    bool LoginWith(const std::string& entry) {
        return RunLogin([&](TFormLogin& login) { Enter(login, entry); });
    }

    static void Enter(TFormLogin& login, const std::string& entry) {
        login.PSW->SetText(entry);
        login.Button1->Click();
    }
    // A dialog that asked to close has its modal result; one that stays open has none.
    static bool StaysOpen(const TForm& form) { return form.ModalResult() == mrNone; }
    static bool ShowedPasswordError() {
        const auto& boxes = TestSeams::MessageBoxes();
        return boxes.size() == 1 && boxes[0].Text == "Password Error" &&
               boxes[0].Caption == "Error" && (boxes[0].Flags & MB_ICONERROR) == MB_ICONERROR;
    }
};

// No pasw.psw exists yet, so the first enter refuses "nothing" but writes a 30-byte file: the
// first four bytes of kDefaultPassword, then zeros for the rest.
TEST_F(LoginTest, FirstEnterCreatesTheFileWithTheDefaultFirstPassword) {
    EXPECT_FALSE(LoginWith("nothing"));

    // The file is three ten-byte records; only the first record gets the default password.
    Bytes expected(30, 0);
    std::copy_n(kDefaultPassword, 4, expected.begin());
    EXPECT_EQ(ReadBytes(PswPath()), expected);
    // The new file may be read and written by its owner only.
    EXPECT_EQ(ModeOf(PswPath()), 0600u);

    // Once the file exists, both the default first password and the master password get in.
    EXPECT_TRUE(LoginWith(kDefaultPassword));
    EXPECT_TRUE(LoginWith(kMasterPassword));
}

// Both entries are made inside one modal run, so the dialog can be inspected between the refusal
// and the acceptance.
TEST_F(LoginTest, RefusalShowsTheErrorEmptiesTheFieldAndKeepsTheDialogOpen) {
    WriteRecords("alpha", "beta", "gamma");
    std::string fieldAfterRefusal = "unchanged";
    bool openAfterRefusal = false;
    // Each flag starts opposite to the outcome the test expects, so the queued action must really
    // set it.
    bool openAfterAcceptance = true;

    const bool accepted = RunLogin([&](TFormLogin& login) {
        Enter(login, "delta");
        fieldAfterRefusal = login.PSW->Text();
        openAfterRefusal = StaysOpen(login);
        Enter(login, "alpha");
        openAfterAcceptance = StaysOpen(login);
    });

    // Only the refused "delta" may bring a box; the accepted "alpha" adds none, so exactly one box
    // is expected.
    EXPECT_TRUE(ShowedPasswordError());
    EXPECT_EQ(fieldAfterRefusal, "");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(openAfterAcceptance);
}

TEST_F(LoginTest, AcceptsTheMasterPasswordAndEachStoredRecord) {
    // A record of two blanks is stored as it is and must be accepted as typed, without trimming.
    WriteRecords("alpha", "  ", "Gamma-123");
    for (const std::string entry : {"alpha", "  ", "Gamma-123", kMasterPassword}) {
        // Boxes are cleared each round, so an empty list proves that this entry, accepted, brought
        // no message.
        TestSeams::ClearMessageBoxes();
        EXPECT_TRUE(LoginWith(entry)) << '"' << entry << '"';
        EXPECT_TRUE(TestSeams::MessageBoxes().empty()) << '"' << entry << '"';
    }
}

TEST_F(LoginTest, RefusesWhatNoRecordHoldsComparedWithCase) {
    // Records two and three are empty, yet an empty entry is refused. The other entries show an
    // exact match: case, a missing last character, one blank before or after, a prefix of the
    // master password, and the default password while a file exists.
    WriteRecords("Alpha", "", "");
    const std::string master = kMasterPassword;
    const std::vector<std::string> entries = {"",
                                              "alpha",
                                              "ALPHA",
                                              "Alph",
                                              "Alpha ",
                                              " Alpha",
                                              "   ",
                                              master.substr(0, 8),
                                              kDefaultPassword};
    for (const std::string& entry : entries) {
        TestSeams::ClearMessageBoxes();
        EXPECT_FALSE(LoginWith(entry)) << '"' << entry << '"';
        EXPECT_TRUE(ShowedPasswordError()) << '"' << entry << '"';
    }
}

// Unlike three blanks, one blank is refused without any box and stays in the field; the missing
// file is still created at its full 30 bytes.
TEST_F(LoginTest, SingleBlankBringsNoMessageAndStillCreatesTheFile) {
    std::string field;
    const bool accepted = RunLogin([&](TFormLogin& login) {
        Enter(login, " ");
        field = login.PSW->Text();
    });

    EXPECT_FALSE(accepted);
    EXPECT_TRUE(TestSeams::MessageBoxes().empty());
    EXPECT_EQ(field, " ");
    EXPECT_EQ(ReadBytes(PswPath()).size(), 30u);
}

// With no queued action the dialog ends as by its close box. The constructor has already cleared
// the caller's flag, and the close leaves it false.
TEST_F(LoginTest, CloseBoxLeavesTheFlagFalse) {
    WriteRecords("alpha", "", "");
    bool result = true;
    TFormLogin login(nullptr, &result, WorkDir());
    EXPECT_FALSE(result);

    EXPECT_EQ(login.ShowModal(), mrCancel);
    EXPECT_FALSE(result);
    EXPECT_TRUE(TestSeams::MessageBoxes().empty());
}

// Records start at offsets 0, 10 and 20. The first ends at its NUL after nine characters, the
// second fills bytes 10 to 19 with no NUL and still reads as ten characters, and byte 20 starts
// the third, "x". "0123456789x" is refused, so the second record never runs on into the third.
TEST_F(LoginTest, RecordTextEndsAtItsNulOrAfterTenBytes) {
    Bytes bytes = Records("123456789", "", "");
    const std::string tenWithoutNul = "0123456789";
    std::copy(tenWithoutNul.begin(), tenWithoutNul.end(), bytes.begin() + 10);
    bytes[20] = 'x';
    WriteBytes(PswPath(), bytes);

    EXPECT_TRUE(LoginWith("123456789"));
    EXPECT_TRUE(LoginWith("0123456789"));
    EXPECT_TRUE(LoginWith("x"));
    EXPECT_FALSE(LoginWith("12345678"));
    EXPECT_FALSE(LoginWith("0123456789x"));
}

TEST_F(LoginTest, NoMasterPasswordWithoutAUsableHash) {
    WriteRecords("alpha", "", "");
    // In each case the master password is refused while the stored record "alpha" still gets in:
    // no settings file, an empty value, plain text, and a value that is not a valid hash.
    const std::string key = InstallSettings::kMasterPasswordKey;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing file", ""},
        {"empty setting", key + " =\n"},
        {"plain text in place of a hash", key + " = " + kMasterPassword + "\n"},
        {"broken hash", key + " = $y$j9T$broken\n"},
    };
    for (const auto& [label, settings] : cases) {
        // The settings file is removed first so that the "missing file" case has none; removing a
        // path that is absent does no harm.
        std::filesystem::remove(SettingsPath());
        if (!settings.empty()) {
            WriteText(SettingsPath(), settings);
        }
        EXPECT_FALSE(LoginWith(kMasterPassword)) << label;
        EXPECT_TRUE(LoginWith("alpha")) << label;
    }
}

// The file is rewritten between two enters of the same dialog. The first "new" is refused with a
// box and the second is accepted, so each enter reads the file again.
TEST_F(LoginTest, ReadsTheFileAgainOnEveryEnter) {
    WriteRecords("old", "", "");
    const bool accepted = RunLogin([&](TFormLogin& login) {
        Enter(login, "new");
        WriteRecords("new", "", "");
        Enter(login, "new");
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(ShowedPasswordError());
}

// The working folder does not exist, so the file cannot be written. The default password still
// gets in, the folder is not created, and the single box starts with "Cannot save " and the folder
// path; rfind at position 0 checks that prefix.
TEST_F(LoginTest, UncreatableFileLeavesTheDefaultPasswordInMemory) {
    const std::string missingFolder = PathOf("missing");
    EXPECT_TRUE(
        RunLogin([&](TFormLogin& login) { Enter(login, kDefaultPassword); }, missingFolder));
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
    ASSERT_EQ(TestSeams::MessageBoxes().size(), 1u);
    EXPECT_EQ(TestSeams::MessageBoxes()[0].Text.rfind("Cannot save " + missingFolder, 0), 0u);
}

// Cut to 12 bytes, the file holds the whole first record and "xy" of the second; the missing bytes
// read as empty.
TEST_F(LoginTest, ShortFileReadsTheMissingPartAsEmpty) {
    Bytes bytes = Records("abc", "xy", "");
    bytes.resize(12);
    WriteBytes(PswPath(), bytes);
    EXPECT_TRUE(LoginWith("abc"));
    EXPECT_TRUE(LoginWith("xy"));

    // An empty file that exists is neither refilled nor rewritten, so only the master password
    // gets in.
    WriteBytes(PswPath(), {});
    EXPECT_FALSE(LoginWith(kDefaultPassword));
    EXPECT_TRUE(LoginWith(kMasterPassword));
    EXPECT_TRUE(ReadBytes(PswPath()).empty());
}

TEST_F(LoginTest, AllRecordsSavedEmptyAcceptNothingUntilTheFileIsRemoved) {
    // The master password is empty here, and the password editor then saves all three records
    // empty. Nothing is accepted, not even an empty entry, until the file is removed and the next
    // enter creates it again with the default password.
    WriteSettings("", kDefaultPassword);
    WriteRecords("alpha", "beta", "gamma");
    TFormPassword editor(nullptr, WorkDir());
    TestSeams::QueueModalAction([](TForm& form) {
        auto& dialog = static_cast<TFormPassword&>(form);
        dialog.psw1->SetText("");
        dialog.psw2->SetText("");
        dialog.psw3->SetText("");
        dialog.Button1->Click();
    });
    editor.ShowModal();

    for (const std::string entry : {"", "alpha", "beta", "gamma", kDefaultPassword}) {
        EXPECT_FALSE(LoginWith(entry)) << '"' << entry << '"';
    }
    std::filesystem::remove(PswPath());
    EXPECT_TRUE(LoginWith(kDefaultPassword));
}

}  // namespace
