// The receive ring of one station: the bytes that came in from the station and wait for the
// reply parser. A fixed array of 600 bytes with a read and a write position; it holds at most
// 599 waiting bytes.
//
// Positions, which the parser's behaviour depends on:
//  - ReadPoint is the position of the last byte taken, WritePoint that of the last byte
//    stored; the waiting bytes are those after ReadPoint up to and including WritePoint.
//  - After Reset both are 0, so the first byte appended lands at position 1.
//  - Peek never copies the newest byte, and FindHeader never examines it.
//  - MatchHeader compares array positions without regard to WritePoint.
//  - An overflowing append calls OnOverflow(-2), then OnDataIn with the old ReadPoint, and only
//    afterwards moves ReadPoint so that the newest 599 bytes wait.
#pragma once

#include <cstring>

class csRingBuffer {
  public:
    static constexpr int kRingBytes = 600;
    static constexpr int kOverflowCode = -2;

    csRingBuffer();
    virtual ~csRingBuffer() = default;

    // Called during an append that overflows the ring, with kOverflowCode. Does nothing here.
    virtual void OnOverflow(int code);
    // Called at the end of every append that is not refused, with the count appended (also 0,
    // also after an overflow). Does nothing here.
    virtual void OnDataIn(int count);

    // Empties the ring: both positions 0, array positions 0 and 1 set to 0xFF.
    void Reset();
    // Appends count bytes; -1 (nothing stored, no hook) when count is over 600, else count.
    int Write(const unsigned char* bytes, int count);
    // Takes up to count waiting bytes; -1 when count is over 600, else the number taken.
    int Read(unsigned char* destination, int count);
    // Takes one byte: 1, or -2 when the ring is empty.
    int ReadByte(unsigned char* destination);
    // Takes count waiting bytes (1..DataCount()) as Read does and returns where they can be
    // read until the next append: in the array when they lie in one run, else copied to
    // `spill`, which must hold count bytes.
    const unsigned char* TakeInPlace(int count, unsigned char* spill);
    // Copies up to count waiting bytes without taking them, never the newest one; -1 when
    // count is over 600, else the number copied (0 on an empty ring).
    int Peek(unsigned char* destination, int count) const;
    // Skips to the next occurrence of the pattern and leaves it unread: 1 when found. When not
    // found, 0, and every waiting byte but the newest counts as taken.
    int FindHeader(const unsigned char* pattern, int length);
    // 1 when the length - 1 array positions after `position` (in ring order) hold the
    // pattern's bytes 2..length, else 0.
    int MatchHeader(int position, const unsigned char* pattern, int length) const;
    // The number of waiting bytes, 0..599.
    int DataCount() const { return Distance(ReadPoint, WritePoint); }
    int GetReadPoint() const { return ReadPoint; }
    int GetWritePoint() const { return WritePoint; }

  protected:
    unsigned char Buffer[kRingBytes] = {};  // positions no append has reached hold 0
    int ReadPoint = 0;
    int WritePoint = 0;

  private:
    static int Next(int position) { return position + 1 == kRingBytes ? 0 : position + 1; }
    // `steps` 0..600 positions on.
    static int Advance(int position, int steps) {
        const int to = position + steps;
        return to >= kRingBytes ? to - kRingBytes : to;
    }
    // Steps from `from` forward to `to`, 0..599.
    static int Distance(int from, int to) {
        const int steps = to - from;
        return steps < 0 ? steps + kRingBytes : steps;
    }
    // Stores `count` (0..600) bytes after WritePoint and moves WritePoint to the last of them.
    void CopyIn(const unsigned char* bytes, int count);
    // The first position from `from` on, before WritePoint, that holds `byte`; WritePoint when
    // there is none.
    int Seek(int from, unsigned char byte) const;
    // Copies `count` bytes from the positions after ReadPoint; count is at most DataCount().
    void CopyOut(unsigned char* destination, int count) const;
    static int Previous(int position) { return position == 0 ? kRingBytes - 1 : position - 1; }
};

// The operations that the parser runs on every frame, here so that they can be inlined into it.

inline const unsigned char* csRingBuffer::TakeInPlace(int count, unsigned char* spill) {
    const int first = Next(ReadPoint);
    const unsigned char* bytes = Buffer + first;
    if (count > kRingBytes - first) {
        CopyOut(spill, count);
        bytes = spill;
    }
    ReadPoint = Advance(ReadPoint, count);
    return bytes;
}

inline int csRingBuffer::Peek(unsigned char* destination, int count) const {
    if (count > kRingBytes) {
        return -1;
    }
    // The newest byte is never copied.
    const int copyable = DataCount() - 1;
    if (copyable <= 0 || count <= 0) {
        return 0;
    }
    // Two calls, so that a count known where Peek is inlined stays known to the copy.
    if (count <= copyable) {
        CopyOut(destination, count);
        return count;
    }
    CopyOut(destination, copyable);
    return copyable;
}

// The candidates are the waiting bytes but the newest; each is looked at once, and only a
// byte equal to the pattern's first is compared further.
inline int csRingBuffer::FindHeader(const unsigned char* pattern, int length) {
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

inline int csRingBuffer::MatchHeader(int position, const unsigned char* pattern, int length) const {
    if (position + length <= kRingBytes) {  // no wrap: compare straight along the array
        for (int i = 1; i < length; ++i) {
            if (Buffer[position + i] != pattern[i]) {
                return 0;
            }
        }
        return 1;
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
inline int csRingBuffer::Seek(int from, unsigned char byte) const {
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

inline void csRingBuffer::CopyOut(unsigned char* destination, int count) const {
    const int first = Next(ReadPoint);
    const int beforeEnd = kRingBytes - first;
    if (count <= beforeEnd) {
        std::memcpy(destination, Buffer + first, static_cast<std::size_t>(count));
    } else {
        std::memcpy(destination, Buffer + first, static_cast<std::size_t>(beforeEnd));
        std::memcpy(destination + beforeEnd, Buffer, static_cast<std::size_t>(count - beforeEnd));
    }
}
