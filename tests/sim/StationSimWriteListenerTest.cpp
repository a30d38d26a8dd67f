// The simulator's report of its writes: what went out, whole, and when the send returned.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "SimFixture.h"

namespace {

using namespace simtest;
using stationsim::Clock;

constexpr const char* kGetPortStatus = "7F AA 5A 00 02 02 FF 01 55 00";
constexpr std::size_t kPortStatusReplyBytes = 43;

class WriteListener : public SimFixture {
  protected:
    void SetUp() override {
        SimFixture::SetUp();
        sim.SetWriteListener([this](const Bytes& bytes, Clock::time_point sent) {
            std::lock_guard lock(mutex_);
            writes_.emplace_back(bytes, sent);
            reported_.notify_all();
        });
    }

    // The listener runs on the simulator's thread: it must be gone before the record is.
    void TearDown() override { sim.SetWriteListener({}); }

    std::vector<std::pair<Bytes, Clock::time_point>> Writes() {
        std::lock_guard lock(mutex_);
        return writes_;
    }

    // The client can hold a write's bytes before the simulator has reported that write.
    std::vector<std::pair<Bytes, Clock::time_point>> WaitForWrites(std::size_t count) {
        std::unique_lock lock(mutex_);
        reported_.wait_for(lock, 5s, [&] { return writes_.size() >= count; });
        return writes_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable reported_;
    std::vector<std::pair<Bytes, Clock::time_point>> writes_;
};

TEST_F(WriteListener, ReportsAReplyWholeBetweenTheRequestAndItsArrival) {
    const Clock::time_point asked = Clock::now();
    const std::string answer = Ask(kGetPortStatus, kPortStatusReplyBytes);
    const Clock::time_point arrived = Clock::now();

    const auto writes = WaitForWrites(1);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(ToHex(writes[0].first), answer);
    EXPECT_GE(writes[0].second, asked);
    EXPECT_LE(writes[0].second, arrived);
}

TEST_F(WriteListener, ReportsEachPartOfASplitReplyInOrder) {
    sim.SplitNextReply(2, 1ms);
    const std::string answer = Ask(kGetPortStatus, kPortStatusReplyBytes);

    const auto writes = WaitForWrites(2);
    ASSERT_EQ(writes.size(), 2u);
    Bytes joined = writes[0].first;
    joined.insert(joined.end(), writes[1].first.begin(), writes[1].first.end());
    EXPECT_EQ(ToHex(joined), answer);
    EXPECT_LE(writes[0].second, writes[1].second);
}

TEST_F(WriteListener, AnEmptyListenerEndsTheReports) {
    sim.SetWriteListener({});
    EXPECT_EQ(Ask(kGetPortStatus, kPortStatusReplyBytes).size(), kPortStatusReplyBytes * 3 - 1);
    EXPECT_TRUE(Writes().empty());
}

}  // namespace
