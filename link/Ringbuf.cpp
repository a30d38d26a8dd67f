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
    const int waiting = DataCount();
    if (waiting == 0 || count <= 0) {
        return waiting == 0 ? 0 : count;
    }
    const int taken = count < waiting ? count : waiting;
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

void csRingBuffer::CopyIn(const unsigned char* bytes, int count) {
    const int first = Next(WritePoint);
    const int beforeEnd = kRingBytes - first;
    if (count <= beforeEnd) {
        std::memcpy(Buffer + first, bytes, static_cast<std::size_t>(count));
    } else {
        std::memcpy(Buffer + first, bytes, static_cast<std::size_t>(beforeEnd));
        std::memcpy(Buffer, bytes + beforeEnd, static_cast<std::size_t>(count - beforeEnd));
    }
    WritePoint = Advance(WritePoint, count);
}
