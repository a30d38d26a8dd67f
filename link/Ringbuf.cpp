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

int csRingBuffer::Peek(unsigned char* destination, int count) const {
    if (count > kRingBytes) {
        return -1;
    }
    // The newest byte is never copied.
    const int copyable = DataCount() - 1;
    if (copyable <= 0 || count <= 0) {
        return 0;
    }
    const int copied = count < copyable ? count : copyable;
    CopyOut(destination, copied);
    return copied;
}

// The candidates are the waiting bytes but the newest; each is looked at once, and only a
// byte equal to the pattern's first is compared further.
int csRingBuffer::FindHeader(const unsigned char* pattern, int length) {
    if (ReadPoint == WritePoint) {
        return 0;
    }
    for (int candidate = Seek(Next(ReadPoint), pattern[0]); candidate != WritePoint;
         candidate = Seek(Next(candidate), pattern[0])) {
        if (MatchHeader(candidate, pattern, length) == 1) {
            ReadPoint = Previous(candidate);
            return 1;
        }
    }
    ReadPoint = Previous(WritePoint);
    return 0;
}

int csRingBuffer::MatchHeader(int position, const unsigned char* pattern, int length) const {
    if (length > 1 && position + length <= kRingBytes) {
        return std::memcmp(Buffer + position + 1, pattern + 1,
                           static_cast<std::size_t>(length - 1)) == 0
                   ? 1
                   : 0;
    }
    for (int i = 1; i < length; ++i) {
        position = Next(position);
        if (Buffer[position] != pattern[i]) {
            return 0;
        }
    }
    return 1;
}

// The byte after a frame is most often the next header, so `from` itself is looked at before
// the rest is searched in at most two runs of the array.
int csRingBuffer::Seek(int from, unsigned char byte) const {
    while (from != WritePoint) {
        if (Buffer[from] == byte) {
            return from;
        }
        from = Next(from);
        const int runEnd = from <= WritePoint ? WritePoint : kRingBytes;
        const void* hit = std::memchr(Buffer + from, byte, static_cast<std::size_t>(runEnd - from));
        if (hit != nullptr) {
            return static_cast<int>(static_cast<const unsigned char*>(hit) - Buffer);
        }
        from = runEnd == kRingBytes ? 0 : runEnd;
    }
    return WritePoint;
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

void csRingBuffer::CopyOut(unsigned char* destination, int count) const {
    const int first = Next(ReadPoint);
    const int beforeEnd = kRingBytes - first;
    if (count <= beforeEnd) {
        std::memcpy(destination, Buffer + first, static_cast<std::size_t>(count));
    } else {
        std::memcpy(destination, Buffer + first, static_cast<std::size_t>(beforeEnd));
        std::memcpy(destination + beforeEnd, Buffer, static_cast<std::size_t>(count - beforeEnd));
    }
}
