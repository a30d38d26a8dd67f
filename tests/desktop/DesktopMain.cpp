// The main of the desktop test: the tests run on Qt's X platform, on an X server of their own
// with a window manager, where a window manager owns, places and decorates the windows. The
// window manager is openbox, or the one that --window-manager=NAME names.
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "TestDesktop.h"
#include "TestRun.h"
#include "pictures/Pictures.h"

namespace {

std::string WindowManager(int argc, char** argv) {
    constexpr std::string_view kOption = "--window-manager=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.substr(0, kOption.size()) == kOption) {
            return std::string(argument.substr(kOption.size()));
        }
    }
    return "openbox";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    std::optional<TestDesktop> desktop;
    try {
        desktop.emplace(WindowManager(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no desktop for the test: %s\n", e.what());
        return 1;
    }
    qputenv("DISPLAY", desktop->Display().c_str());
    // The windows carry the programs' icon; the programs' names are their entries' own.
    return RunTests("xcb", {.Icon = DrawProgramIcon});
}
