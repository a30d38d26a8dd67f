// The one way a test makes a folder: a fresh, empty folder under the temporary folder (TMPDIR
// when set, else /tmp), removed with everything in it when the object goes. mkdtemp picks a
// name that no other test or process holds, one level deep whatever the test is called, so
// tests that run in parallel processes never share a folder and nothing is left behind.
// Needs nothing of the test framework, so that the fuzz targets use it too.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

class TestFolder {
  public:
    // The folder is named `prefix` and six random characters. Throws std::system_error when
    // no folder can be made.
    explicit TestFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX"));
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "no test folder " + pattern);
        }
        path_ = pattern;
    }
    virtual ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// A test folder that is the current folder for the object's life; the previous current
// folder comes back before the folder is removed.
class CurrentTestFolder : public TestFolder {
  public:
    explicit CurrentTestFolder(const std::string& prefix)
        : TestFolder(prefix), previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(Path());
    }
    ~CurrentTestFolder() override {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

  private:
    std::filesystem::path previous_;
};
