#include <gtest/gtest.h>

#include <numeric>

#include "ProtocolDoubles.h"

namespace {

const Bytes kHeader = Hex("7F AA 5A");

// A ring that records its hooks, with what the ring looked like when OnDataIn ran.
class RecordingRing : public csRingBuffer {
  public:
    struct DataIn {
        int Count;
        int ReadPoint;
        int WritePoint;
    };

    void OnOverflow(int code) override { Overflows.push_back(code); }
    void OnDataIn(int count) override {
        DataIns.push_back({count, ReadPoint, WritePoint});
        if (TakenInHook > 0) {
            Take(TakenInHook);
        }
    }

    int Append(const Bytes& bytes) { return Write(bytes.data(), static_cast<int>(bytes.size())); }
    // `count` bytes 1, 2, 3 ... (mod 256), none of them a header byte for counts below 0x7F.
    int AppendCounting(int count, int first = 1) {
        Bytes bytes(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(first + i);
        }
        return Append(bytes);
    }
    Bytes Take(int count) {
        Bytes bytes(static_cast<std::size_t>(count) + 1);
        const int taken = Read(bytes.data(), count);
        bytes.resize(static_cast<std::size_t>(taken < 0 ? 0 : taken));
        return bytes;
    }
    int FindHeader() { return csRingBuffer::FindHeader(kHeader.data(), 3); }
    unsigned char At(int position) const { return Buffer[position]; }
    void Poke(int position, unsigned char value) { Buffer[position] = value; }

    std::vector<int> Overflows;
    std::vector<DataIn> DataIns;
    int TakenInHook = 0;  // bytes the data hook takes, as a parser would
};

TEST(RingBuffer, NewRingIsEmptyAndTheFirstByteLandsAtPositionOne) {
    RecordingRing ring;
    unsigned char byte = 0;
    EXPECT_EQ(ring.DataCount(), 0);
    EXPECT_EQ(ring.Read(&byte, 5), 0);
    EXPECT_EQ(ring.ReadByte(&byte), -2);
    EXPECT_EQ(ring.FindHeader(), 0);
    EXPECT_EQ(ring.At(0), 0xFF);
    EXPECT_EQ(ring.At(1), 0xFF);

    ASSERT_EQ(ring.Append(Hex("42")), 1);
    EXPECT_EQ(ring.GetReadPoint(), 0);
    EXPECT_EQ(ring.GetWritePoint(), 1);
    EXPECT_EQ(ring.At(1), 0x42);
    EXPECT_EQ(ring.DataCount(), 1);
}

TEST(RingBuffer, ResetEmptiesTheRingAndMarksOnlyPositionsZeroAndOne) {
    RecordingRing ring;
    ring.AppendCounting(10);
    ring.Take(4);
    ring.Reset();

    EXPECT_EQ(ring.GetReadPoint(), 0);
    EXPECT_EQ(ring.GetWritePoint(), 0);
    EXPECT_EQ(ring.DataCount(), 0);
    EXPECT_EQ(ring.At(0), 0xFF);
    EXPECT_EQ(ring.At(1), 0xFF);
    EXPECT_EQ(ring.At(2), 2);  // older bytes stay in the array
    EXPECT_EQ(ring.At(10), 10);

    ring.Append(Hex("99"));
    EXPECT_EQ(ring.GetWritePoint(), 1);
    EXPECT_EQ(ring.Take(5), Hex("99"));
}

TEST(RingBuffer, AppendRunsTheHookWithTheCountAndRefusesMoreThanTheRing) {
    RecordingRing ring;
    EXPECT_EQ(ring.Append({}), 0);
    ASSERT_EQ(ring.DataIns.size(), 1u);
    EXPECT_EQ(ring.DataIns[0].Count, 0);

    EXPECT_EQ(ring.AppendCounting(601), -1);
    EXPECT_EQ(ring.DataIns.size(), 1u);  // no parse for a refused append
    EXPECT_EQ(ring.DataCount(), 0);
    EXPECT_EQ(ring.GetWritePoint(), 0);
    EXPECT_EQ(ring.At(1), 0xFF);

    EXPECT_EQ(ring.AppendCounting(7), 7);
    ASSERT_EQ(ring.DataIns.size(), 2u);
    EXPECT_EQ(ring.DataIns[1].Count, 7);
    EXPECT_EQ(ring.DataIns[1].WritePoint, 7);  // all bytes are stored before the hook runs
    EXPECT_TRUE(ring.Overflows.empty());
}

TEST(RingBuffer, HoldsAtMost599BytesAndTheOverflowDropsTheOldest) {
    RecordingRing ring;
    ASSERT_EQ(ring.AppendCounting(599), 599);
    EXPECT_TRUE(ring.Overflows.empty());
    EXPECT_EQ(ring.DataCount(), 599);

    ASSERT_EQ(ring.Append(Hex("EE")), 1);
    EXPECT_EQ(ring.Overflows, std::vector<int>{-2});
    // The oldest byte is dropped before the hook runs: the newest 599 bytes wait for it.
    ASSERT_EQ(ring.DataIns.size(), 2u);
    EXPECT_EQ(ring.DataIns[1].ReadPoint, 1);
    EXPECT_EQ(ring.DataIns[1].WritePoint, 0);
    EXPECT_EQ(ring.DataCount(), 599);
    const Bytes rest = ring.Take(600);
    ASSERT_EQ(rest.size(), 599u);
    EXPECT_EQ(rest.front(), 2);  // the oldest byte (1) is gone
    EXPECT_EQ(rest.back(), 0xEE);
}

TEST(RingBuffer, AnOverflowEndingAtTheLastPositionSetsReadPointToZero) {
    RecordingRing ring;
    ring.AppendCounting(599);
    ring.Take(598);  // ReadPoint 598, one byte waiting
    ASSERT_EQ(ring.AppendCounting(600, 0), 600);

    EXPECT_EQ(ring.Overflows.size(), 1u);  // at most one overflow per append
    ASSERT_EQ(ring.DataIns.size(), 2u);
    EXPECT_EQ(ring.DataIns[1].ReadPoint, 0);
    EXPECT_EQ(ring.DataIns[1].WritePoint, 599);
    EXPECT_EQ(ring.GetWritePoint(), 599);
    EXPECT_EQ(ring.GetReadPoint(), 0);
    EXPECT_EQ(ring.DataCount(), 599);
    unsigned char byte = 0;
    ASSERT_EQ(ring.ReadByte(&byte), 1);
    EXPECT_EQ(byte, ring.At(1));
    EXPECT_EQ(byte, 1);  // the second byte of the append
}

// Were ReadPoint to move only after the hook, what the hook took would be given back and the
// ring would stay full: every later append would overflow again.
TEST(RingBuffer, WhatTheHookTakesOfAnOverflowingAppendStaysTaken) {
    const struct {
        const char* Name;
        int Waiting;  // before the overflowing append
        int Count;
    } cases[] = {{"600 into an empty ring", 0, 600},
                 {"the free room exactly", 20, 580},
                 {"600 onto 20 waiting", 20, 600},
                 {"one byte into a full ring", 599, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingRing ring;
        ring.AppendCounting(c.Waiting);
        ring.TakenInHook = 598;
        ASSERT_EQ(ring.AppendCounting(c.Count, 0x40), c.Count);
        EXPECT_EQ(ring.Overflows, std::vector<int>{-2});
        EXPECT_EQ(ring.DataCount(), 1);
        const Bytes newest = ring.Take(5);
        ASSERT_EQ(newest.size(), 1u);
        EXPECT_EQ(newest[0], static_cast<unsigned char>(0x40 + c.Count - 1));

        ring.TakenInHook = 0;
        ring.Overflows.clear();
        EXPECT_EQ(ring.AppendCounting(10), 10);
        EXPECT_TRUE(ring.Overflows.empty());
        EXPECT_EQ(ring.Take(20).size(), 10u);
    }
}

TEST(RingBuffer, ReadsFollowTheWritePositionAcrossTheEndOfTheArray) {
    RecordingRing ring;
    ring.AppendCounting(597);
    ring.Take(597);
    ring.AppendCounting(5, 0x10);  // positions 598, 599, 0, 1, 2
    EXPECT_EQ(ring.GetWritePoint(), 2);
    EXPECT_EQ(ring.DataCount(), 5);
    unsigned char first = 0;
    ASSERT_EQ(ring.ReadByte(&first), 1);
    EXPECT_EQ(first, 0x10);
    EXPECT_EQ(ring.Take(10), Hex("11 12 13 14"));
    EXPECT_EQ(ring.GetReadPoint(), 2);
    EXPECT_EQ(ring.DataCount(), 0);
}

struct CountCase {
    const char* name;
    int waiting;
    int count;
    int expectedRead;
    int expectedPeek;
};

class RingBufferCounts : public ::testing::TestWithParam<CountCase> {};

// Peek never copies the newest byte; both refuse a count over the ring's size.
TEST_P(RingBufferCounts, ReadAndPeekReturnWhatTheyCopied) {
    const CountCase& c = GetParam();
    RecordingRing peeked;
    RecordingRing taken;
    peeked.AppendCounting(c.waiting);
    taken.AppendCounting(c.waiting);

    Bytes buffer(700, 0);
    EXPECT_EQ(peeked.Peek(buffer.data(), c.count), c.expectedPeek);
    for (int i = 0; i < c.expectedPeek; ++i) {
        EXPECT_EQ(buffer[static_cast<std::size_t>(i)], i + 1);
    }
    EXPECT_EQ(peeked.DataCount(), c.waiting);  // nothing taken

    EXPECT_EQ(taken.Read(buffer.data(), c.count), c.expectedRead);
    const int left = c.expectedRead > 0 ? c.waiting - c.expectedRead : c.waiting;
    EXPECT_EQ(taken.DataCount(), left);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, RingBufferCounts,
    ::testing::Values(CountCase{"AllOfFive", 5, 5, 5, 4}, CountCase{"ThreeOfFive", 5, 3, 3, 3},
                      CountCase{"MoreThanWaiting", 5, 9, 5, 4},
                      CountCase{"TheWholeRing", 5, 600, 5, 4},
                      CountCase{"OverTheRing", 5, 601, -1, -1}, CountCase{"None", 5, 0, 0, 0},
                      CountCase{"Negative", 5, -3, -3, 0}, CountCase{"EmptyRing", 0, 5, 0, 0},
                      CountCase{"OneWaiting", 1, 5, 1, 0}),
    CaseName());

TEST(RingBuffer, FindHeaderDropsTheBytesBeforeAHeaderAndLeavesItUnread) {
    RecordingRing ring;
    ring.Append(Hex("01 7F 02 7F AA 5A 00 01"));
    ASSERT_EQ(ring.FindHeader(), 1);
    EXPECT_EQ(ring.GetReadPoint(), 3);  // the position before the header
    EXPECT_EQ(ring.Take(3), kHeader);
}

TEST(RingBuffer, AHeaderAcrossTheEndOfTheArrayIsFound) {
    RecordingRing ring;
    ring.AppendCounting(598);
    ring.Take(598);
    ring.Append(Hex("7F AA 5A 00"));  // positions 599, 0, 1, 2
    ASSERT_EQ(ring.FindHeader(), 1);
    EXPECT_EQ(ring.GetReadPoint(), 598);
    EXPECT_EQ(ring.Take(3), kHeader);
}

TEST(RingBuffer, AFailedSearchTakesAllButTheNewestByteWhichCanStillStartAHeader) {
    RecordingRing ring;
    ring.Append(Hex("01 02 03 7F"));
    EXPECT_EQ(ring.FindHeader(), 0);
    EXPECT_EQ(ring.DataCount(), 1);
    EXPECT_EQ(ring.GetReadPoint(), 3);

    ring.Append(Hex("AA 5A 07"));
    ASSERT_EQ(ring.FindHeader(), 1);
    EXPECT_EQ(ring.Take(4), Hex("7F AA 5A 07"));
}

// ReadPoint 590: the next 9 bytes go to positions 591..599, the rest from position 0 on.
TEST(RingBuffer, ASearchGoesOnAcrossTheEndOfTheArray) {
    RecordingRing found;
    found.AppendCounting(590);
    found.Take(590);
    // No candidate up to the end, a broken header at 0, 1, 2, then the header at 5, 6, 7.
    found.Append(Hex(HexRun("01", 9) + "7F AA 00 02 02 7F AA 5A 00"));
    ASSERT_EQ(found.FindHeader(), 1);
    EXPECT_EQ(found.GetReadPoint(), 4);
    EXPECT_EQ(found.Take(4), Hex("7F AA 5A 00"));

    RecordingRing none;
    none.AppendCounting(590);
    none.Take(590);
    none.Append(Hex(HexRun("01", 9) + "7F AA 00 02 02 7F"));  // the last one at 5
    EXPECT_EQ(none.FindHeader(), 0);
    EXPECT_EQ(none.GetReadPoint(), 4);
    EXPECT_EQ(none.Take(2), Hex("7F"));
}

// A search looks past WritePoint at the older bytes the array holds there.
TEST(RingBuffer, AHeaderCutAfterItsSecondByteIsComparedWithTheOlderByteBehindIt) {
    RecordingRing lost;
    lost.Append(Hex("7F AA"));  // position 3 holds 0 from construction
    EXPECT_EQ(lost.FindHeader(), 0);
    EXPECT_EQ(lost.DataCount(), 1);  // the 0x7F counts as taken
    lost.Append(Hex("5A 00"));
    EXPECT_EQ(lost.FindHeader(), 0);

    RecordingRing kept;
    kept.Poke(3, 0x5A);
    kept.Append(Hex("7F AA"));
    ASSERT_EQ(kept.FindHeader(), 1);
    EXPECT_EQ(kept.DataCount(), 2);
    EXPECT_EQ(kept.MatchHeader(1, kHeader.data(), 3), 1);
    kept.Poke(3, 0x5B);
    EXPECT_EQ(kept.MatchHeader(1, kHeader.data(), 3), 0);
}

TEST(RingBuffer, MatchHeaderComparesTheFollowingPositionsInRingOrder) {
    RecordingRing ring;
    ring.Poke(599, 0x7F);
    ring.Poke(0, 0xAA);
    ring.Poke(1, 0x5A);
    EXPECT_EQ(ring.MatchHeader(599, kHeader.data(), 3), 1);
    EXPECT_EQ(ring.MatchHeader(598, kHeader.data(), 3), 0);
    EXPECT_EQ(ring.MatchHeader(0, kHeader.data(), 1),
              1);  // only the first byte: nothing to compare
}

}  // namespace
