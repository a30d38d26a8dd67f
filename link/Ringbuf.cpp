#include "Ringbuf.h"

#include <cstring>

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
    // The append overflows when WritePoint reaches ReadPoint: at its `room`-th byte.
    const int room = ReadPoint == WritePoint ? kRingBytes : Distance(WritePoint, ReadPoint);
    const bool overflowed = count >= room;
    if (overflowed) {
        CopyIn(bytes, room - 1);
        WritePoint = Next(WritePoint);
        OnOverflow(kOverflowCode);
        Buffer[WritePoint] = bytes[room - 1];
        CopyIn(bytes + room, count - room);
    } else if (count > 0) {
        CopyIn(bytes, count);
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
    if (ReadPoint == WritePoint || count <= 0) {
        return ReadPoint == WritePoint ? 0 : count;
    }
    const int taken = count < DataCount() ? count : DataCount();
    CopyOut(destination, taken);
    ReadPoint = Advance(ReadPoint, taken);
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
    if (ReadPoint == WritePoint || count <= 0) {
        return 0;
    }
    // The newest byte is never copied.
    const int copied = count < DataCount() - 1 ? count : DataCount() - 1;
    CopyOut(destination, copied);
    return copied;
}

int csRingBuffer::FindHeader(const unsigned char* pattern, int length) {
    if (ReadPoint == WritePoint) {
        return 0;
    }
    for (;;) {
        ReadPoint = Next(ReadPoint);
        if (ReadPoint == WritePoint) {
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

void csRingBuffer::CopyIn(const unsigned char* bytes, int count) {
    const int first = Next(WritePoint);
    const int beforeEnd = count < kRingBytes - first ? count : kRingBytes - first;
    std::memcpy(Buffer + first, bytes, static_cast<std::size_t>(beforeEnd));
    std::memcpy(Buffer, bytes + beforeEnd, static_cast<std::size_t>(count - beforeEnd));
    WritePoint = Advance(WritePoint, count);
}

void csRingBuffer::CopyOut(unsigned char* destination, int count) const {
    const int first = Next(ReadPoint);
    const int beforeEnd = count < kRingBytes - first ? count : kRingBytes - first;
    std::memcpy(destination, Buffer + first, static_cast<std::size_t>(beforeEnd));
    std::memcpy(destination + beforeEnd, Buffer, static_cast<std::size_t>(count - beforeEnd));
}
