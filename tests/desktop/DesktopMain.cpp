// The main of the desktop test: the tests run on Qt's X platform, on an X server of their own
// with a window manager, where a window manager owns, places and decorates the windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "TestDesktop.h"
#include "TestRun.h"
#include "pictures/Pictures.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    std::optional<TestDesktop> desktop;
    try {
        desktop.emplace();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no desktop for the test: %s\n", e.what());
        return 1;
    }
    qputenv("DISPLAY", desktop->Display().c_str());
    // The windows carry the programs' icon; the programs' names are their entries' own.
    return RunTests("xcb", {.Icon = DrawProgramIcon});
}
