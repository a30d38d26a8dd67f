// A working folder for the login and password dialogs: pasw.psw in a fresh folder and an
// installation settings file of the test's own.
#pragma once

#include <sys/stat.h>

#include <string>

#include "InstallSettings.h"
#include "PageTestFolder.h"

class PasswordFolder : public PageTestFolder {
  protected:
    static constexpr const char* kMasterPassword = "Master#9x";
    static constexpr const char* kDefaultPassword = "f1rs";

    void SetUp() override {
        PageTestFolder::SetUp();
        InstallSettings::UseFile(SettingsPath());
    }
    void TearDown() override {
        InstallSettings::UseFile(PathOf("no-settings.conf"));
        PageTestFolder::TearDown();
    }

    std::string WorkDir() const { return folder_.string(); }
    std::string PswPath() const { return PathOf("pasw.psw"); }
    std::string SettingsPath() const { return PathOf("corvane.conf"); }

    // The settings as the installer's tool writes them; an empty master leaves it unset.
    void WriteSettings(const std::string& master, const std::string& defaultPassword) {
        std::string text = "# test installation\n";
        if (!master.empty()) {
            text += std::string(InstallSettings::kMasterPasswordKey) + " = " +
                    InstallSettings::HashPassword(master) + "\n";
        }
        text += std::string(InstallSettings::kDefaultPasswordKey) + " = " + defaultPassword + "\n";
        WriteText(SettingsPath(), text);
    }

    // Three 10-byte records, each the text, a NUL and zeros.
    static Bytes Records(const std::string& p1, const std::string& p2, const std::string& p3) {
        Bytes bytes(30, 0);
        const std::string texts[] = {p1, p2, p3};
        for (std::size_t i = 0; i < 3; ++i) {
            std::copy(texts[i].begin(), texts[i].end(), bytes.begin() + 10 * i);
        }
        return bytes;
    }
    void WriteRecords(const std::string& p1, const std::string& p2, const std::string& p3) {
        WriteBytes(PswPath(), Records(p1, p2, p3));
    }

    static unsigned ModeOf(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            return 0;
        }
        return info.st_mode & 0777;
    }
};
