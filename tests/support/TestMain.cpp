// The main of every test program but the desktop test: the tests on the offscreen platform.
#include <gtest/gtest.h>

#include "TestRun.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RunTests("offscreen");
}
