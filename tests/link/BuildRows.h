// The two builds' station sides, each with what it must do where the builds differ, for tables
// with a row per build. The numbers and texts are written out here, never read from the
// variants, so that a changed variant fails its row.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Generalfun.h"
#include "SampleLink.h"

struct BuildRow {
    const char* name;
    LinkVariant Link;
    int AllowedSends;  // sends without any received data before the one that drops
    int FactoryTries;
    int BoardSetTries;
    int ShownBoardStatusTries;
    // What showing a connected station of module type 2 calls, in order, on the pages and the
    // module type box.
    std::vector<std::string> ShowingCalls;
    std::string Prefix;            // of station 3's message lines
    std::string TransmitFailLine;  // of station 3
    std::string WatchdogLine;      // of station 5
    bool KeepsErrorRecord;
};

inline void PrintTo(const BuildRow& row, std::ostream* os) {
    *os << row.name;
}

inline std::vector<BuildRow> BuildRows() {
    return {
        {"Release",
         LinkVariant{},
         10,
         5,
         5,
         10,
         {"port ClearDisplay", "board SetBoardData", "port SetBoardData", "port SetModuleType 2",
          "board SetModuleType 2", "window ShowModuleItem 1"},
         "Station3: ",
         "Station3: Transmitting is fail!",
         "Station5: Timer is Over",
         false},
        {"Sample",
         SampleLinkVariant(),
         30,
         8,
         8,
         8,
         {"port ClearDisplay", "port SetModuleType 2", "board SetModuleType 2",
          "window ShowModuleItem 1", "board SetBoardData", "port SetBoardData"},
         "",
         "Station 3 Transmitting is fail!",
         "Station 5 Timer is Over",
         true},
    };
}
