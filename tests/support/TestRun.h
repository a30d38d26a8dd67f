// The run of a test program: a headless application object with virtual time and scripted
// modal answers, so that no test waits for the clock or for an operator.
#pragma once

#include "Forms.h"

// Runs the tests that InitGoogleTest has chosen with Qt's platform `platform` ("offscreen", or
// "xcb" on an X server) and an application of `identity`, the test seams reset before each
// test. Returns what RUN_ALL_TESTS returns.
int RunTests(const char* platform, const DesktopIdentity& identity = {});
