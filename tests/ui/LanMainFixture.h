// A main window in a working folder of its own: the station list, the password file and the
// installation settings are the test's, and the window is driven as an operator would.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InstallSettings.h"
#include "LanMain.h"
#include "Syslogin.h"
#include "TestFolder.h"
#include "TestSeams.h"

struct StationRow {
    std::string Name;
    std::string Address;
    std::string Port;
};

class LanMainFixture : public ::testing::Test {
  protected:
    static constexpr const char* kPassword = "opera";

    void SetUp() override {
        folder_.emplace("corvane-ui");
        InstallSettings::UseFile(Path("no-settings.conf").string());
        WritePasswordFile(kPassword);
    }

    void TearDown() override {
        window.reset();
        folder_.reset();
    }

    std::filesystem::path Path(const std::string& name) const { return *folder_ / name; }

    // pasw.psw with one password in its first record.
    void WritePasswordFile(const std::string& password) const {
        std::string bytes(30, '\0');
        bytes.replace(0, password.size(), password);
        std::ofstream(Path("pasw.psw"), std::ios::binary) << bytes;
    }

    void WriteStationList(const std::vector<StationRow>& rows) const {
        std::ofstream file(Path("NetCfg.cfg"), std::ios::binary);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            file << "Station: " << i + 1 << "\r\nStName: " << rows[i].Name
                 << "\r\nAddress: " << rows[i].Address << "\r\nPort: " << rows[i].Port << "\r\n";
        }
    }

    TFormLanMain& Open() {
        window = std::make_unique<TFormLanMain>(nullptr);
        return *window;
    }

    // Answers the next login dialog with `password`; the dialog closes as by its close box
    // when the password is refused.
    static void QueueLogin(const std::string& password) {
        TestSeams::QueueModalAction([password](TForm& form) {
            auto& login = dynamic_cast<TFormLogin&>(form);
            login.PSW->SetText(password);
            login.Button1->Click();
        });
    }

    void LogIn() {
        QueueLogin(kPassword);
        Choose(window->Login1);
        ASSERT_TRUE(window->gui1->Visible()) << "the login was not accepted";
    }

    // Acts only as an operator could: the entry or control must be reachable.
    static void Choose(TMenuItem* item) {
        ASSERT_TRUE(item->Reachable()) << item->Caption();
        item->Click();
    }
    template <class Control>
    static void Press(Control* control) {
        ASSERT_TRUE(control->Reachable());
        control->Click();
    }

    // Picks item `index` of the combo box with the arrow keys, one item at a time.
    static void ChooseItem(TComboBox* combo, int index) {
        ASSERT_TRUE(combo->Reachable());
        const Qt::Key key = index < combo->ItemIndex() ? Qt::Key_Up : Qt::Key_Down;
        for (int step = 0; step < combo->count() && combo->ItemIndex() != index; ++step) {
            QTest::keyClick(combo, key);
        }
        ASSERT_EQ(combo->ItemIndex(), index);
    }
    // Replaces the combo box's text by typing `text`.
    static void TypeInto(TComboBox* combo, const char* text) {
        ASSERT_TRUE(combo->Reachable());
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
    }

    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        for (int i = 0; i < window->MemoStatus->Lines.Count(); ++i) {
            lines.push_back(window->MemoStatus->Lines[i]);
        }
        return lines;
    }
    bool Logged(const std::string& line) const {
        const auto lines = Log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Runs the poll timer on the virtual clock until its next visit of `slot`.
    static void VisitSlot(int slot) {
        constexpr unsigned kStepMs = 10;
        constexpr int kMaxSteps = 1000;
        for (int step = 0; step < kMaxSteps; ++step) {
            const int before = PollStation;
            TestSeams::AdvanceTime(kStepMs);
            if (PollStation != before && PollStation == slot) {
                return;
            }
        }
        FAIL() << "the poll timer never visited slot " << slot;
    }

    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : TestSeams::MessageBoxes()) {
            texts.push_back(box.Text);
        }
        return texts;
    }

    std::unique_ptr<TFormLanMain> window;

  private:
    std::optional<CurrentTestFolder> folder_;
};
