#include "Ringbuf.h"

namespace {

// The position after `position` in ring order: 599 is followed by 0.
int Next(int position) {
    return position + 1 == csRingBuffer::kRingBytes ? 0 : position + 1;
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
    // ReadPoint stays put during the loop, so an append of at most 600 bytes meets it once.
    bool overflowed = false;
    for (int i = 0; i < count; ++i) {
        WritePoint = Next(WritePoint);
        if (WritePoint == ReadPoint) {
            OnOverflow(kOverflowCode);
            overflowed = true;
        }
        Buffer[WritePoint] = bytes[i];
    }
    // The hook sees the ring before an overflow moves ReadPoint: it then finds only the bytes
    // stored after the old ReadPoint, and the move below wins over whatever it took.
    OnDataIn(count);
    if (overflowed) {
        ReadPoint = Next(WritePoint);
    }
    return count;
}

int csRingBuffer::Read(unsigned char* destination, int count) {
    if (count > kRingBytes) {
        return -1;
    }
    if (ReadPoint == WritePoint) {
        return 0;
    }
    int taken = 0;
    while (taken < count && ReadPoint != WritePoint) {
        ReadPoint = Next(ReadPoint);
        destination[taken++] = Buffer[ReadPoint];
    }
    return count <= 0 ? count : taken;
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
    if (ReadPoint == WritePoint) {
        return 0;
    }
    int copied = 0;
    for (int at = Next(ReadPoint); copied < count && at != WritePoint; at = Next(at)) {
        destination[copied++] = Buffer[at];
    }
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

int csRingBuffer::DataCount() const {
    const int count = WritePoint - ReadPoint;
    return count < 0 ? count + kRingBytes : count;
}
