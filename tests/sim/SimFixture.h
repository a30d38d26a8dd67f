// One simulator and one client connected to it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LoopbackClient.h"
#include "StationSim.h"

namespace simtest {

// The trailer of a station in its default state.
inline const std::string kDefaultTrailer = "00 00 00 00 00 00 80 CB 05 00";
inline const std::string kGetBoardStatus = "7F AA 5A 00 01 07 07 55 00";
inline const std::string kBoardStatusReply =
    "7F AA 5A 00 0E A7 00 FF FF FF FF FF FF F0 F0 F0 F0 F0 F0 " + kDefaultTrailer + " 41 55";

// Names a parameterised case after the `name` field of its parameter.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& caseInfo) const {
        return caseInfo.param.name;
    }
};

class SimFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        client = std::make_unique<LoopbackClient>(sim.Port());
        ASSERT_TRUE(client->Connected());
        ASSERT_TRUE(sim.WaitForConnection(5000ms));
    }

    // Sends a request and reads `replyBytes` bytes of answer.
    std::string Ask(const std::string& request, std::size_t replyBytes) {
        client->Send(request);
        return ToHex(client->Read(replyBytes));
    }

    stationsim::StationSim sim;
    std::unique_ptr<LoopbackClient> client;
};

}  // namespace simtest
