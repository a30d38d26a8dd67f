#include "Ringbuf.h"

#include <algorithm>

namespace {

// The position after `position` in ring order: 599 is followed by 0.
int Next(int position) {
    return position + 1 == csRingBuffer::kRingBytes ? 0 : position + 1;
}

// `steps` (0..600) positions on from `position`.
int Advance(int position, int steps) {
    const int to = position + steps;
    return to >= csRingBuffer::kRingBytes ? to - csRingBuffer::kRingBytes : to;
}

int Previous(int position) {
    return position == 0 ? csRingBuffer::kRingBytes - 1 : position - 1;
}

}  // namespace

csRingBuffer::csRingBuffer() {
    Reset();
}

void csRingBuffer::OnOverflow(int) {}

void csRingBuffer::OnDataIn(int) {}

void csRingBuffer::Reset() {
    ReadPoint = 0;
    WritePoint = 0;
    Buffer[0] = 0xFF;
    Buffer[1] = 0xFF;
}

int csRingBuffer::Write(const unsigned char* bytes, int count) {
    if (count > kRingBytes) {
        return -1;
    }
    // Byte number `room` of the append is the first that finds the ring full.
    const int room = kRingBytes - DataCount();
    if (count >= room) {
        WritePoint = StoreAfter(WritePoint, bytes, room - 1);
        OnOverflow(kOverflowCode);
        // From here on each byte stored drops the oldest one, so the parse below sees the
        // newest 599 bytes. Were ReadPoint moved only after the parse, whatever the parser took
        // would be given back: the ring would stay full, and every later append would overflow
        // at its first byte and hide that byte (a reply's 0x7F) from the parser for good.
        WritePoint = StoreAfter(WritePoint, bytes + room - 1, count - room + 1);
        ReadPoint = Next(WritePoint);
    } else if (count > 0) {
        WritePoint = StoreAfter(WritePoint, bytes, count);
    }
    OnDataIn(count);
    return count;
}

int csRingBuffer::Read(unsigned char* destination, int count) {
    if (count > kRingBytes) {
        return -1;
    }
    if (ReadPoint == WritePoint) {
        return 0;
    }
    if (count <= 0) {
        return count;
    }
    const int taken = std::min(count, DataCount());
    ReadPoint = CopyAfter(ReadPoint, destination, taken);
    return taken;
}

int csRingBuffer::ReadByte(unsigned char* destination) {
    if (ReadPoint == WritePoint) {
        return -2;
    }
    ReadPoint = Next(ReadPoint);
    *destination = Buffer[ReadPoint];
    return 1;
}

int csRingBuffer::Peek(unsigned char* destination, int count) const {
    if (count > kRingBytes) {
        return -1;
    }
    // The newest byte is never copied.
    const int copied = std::min(count, DataCount() - 1);
    if (copied <= 0) {
        return 0;
    }
    CopyAfter(ReadPoint, destination, copied);
    return copied;
}

int csRingBuffer::FindHeader(const unsigned char* pattern, int length) {
    if (ReadPoint == WritePoint) {
        return 0;
    }
    for (;;) {
        ReadPoint = Next(ReadPoint);
        if (ReadPoint == WritePoint) {
            // The newest byte stays unread: it may be the start of a header still to come.
            ReadPoint = Previous(ReadPoint);
            return 0;
        }
        if (Buffer[ReadPoint] == pattern[0] && MatchHeader(ReadPoint, pattern, length) == 1) {
            ReadPoint = Previous(ReadPoint);
            return 1;
        }
    }
}

int csRingBuffer::MatchHeader(int position, const unsigned char* pattern, int length) const {
    for (int i = 1; i < length; ++i) {
        position = Next(position);
        if (Buffer[position] != pattern[i]) {
            return 0;
        }
    }
    return 1;
}

// Bytes go in and out in at most two runs: up to the end of the array, then on from position 0.
int csRingBuffer::StoreAfter(int last, const unsigned char* bytes, int count) {
    const int first = Next(last);
    const int beforeEnd = std::min(count, kRingBytes - first);
    std::copy(bytes, bytes + beforeEnd, Buffer + first);
    std::copy(bytes + beforeEnd, bytes + count, Buffer);
    return Advance(last, count);
}

int csRingBuffer::CopyAfter(int last, unsigned char* destination, int count) const {
    const int first = Next(last);
    const int beforeEnd = std::min(count, kRingBytes - first);
    std::copy(Buffer + first, Buffer + first + beforeEnd, destination);
    std::copy(Buffer, Buffer + (count - beforeEnd), destination + beforeEnd);
    return Advance(last, count);
}
