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
//  - An overflowing append calls OnOverflow(-2) once, as its first byte that finds the ring full
//    is about to be stored; from then on the oldest bytes drop, so that when OnDataIn runs the
//    newest 599 bytes wait and what the parser takes of them stays taken.
#pragma once

class csRingBuffer {
  public:
    static constexpr int kRingBytes = 600;
    static constexpr int kOverflowCode = -2;

    csRingBuffer();
    virtual ~csRingBuffer() = default;

    // Called during an append that overflows the ring, with kOverflowCode. Does nothing here.
    virtual void OnOverflow(int code);
    // Called at the end of every append that is not refused, with the count appended (also 0,
    // also after an overflow), once all its bytes are stored. Does nothing here.
    virtual void OnDataIn(int count);

    // Empties the ring: both positions 0, array positions 0 and 1 set to 0xFF.
    void Reset();
    // Appends count bytes; -1 (nothing stored, no hook) when count is over 600, else count.
    int Write(const unsigned char* bytes, int count);
    // Takes up to count waiting bytes; -1 when count is over 600, else the number taken (a
    // count of 0 or less on a ring that is not empty takes nothing and is returned).
    int Read(unsigned char* destination, int count);
    // Takes one byte: 1, or -2 when the ring is empty.
    int ReadByte(unsigned char* destination);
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
    int DataCount() const {
        const int count = WritePoint - ReadPoint;
        return count < 0 ? count + kRingBytes : count;
    }
    int GetReadPoint() const { return ReadPoint; }
    int GetWritePoint() const { return WritePoint; }

  protected:
    unsigned char Buffer[kRingBytes] = {};  // positions no append has reached hold 0
    int ReadPoint = 0;
    int WritePoint = 0;

  private:
    // Stores `count` (0..600) bytes at the positions after `last`; returns the position of the
    // last one stored (`last` for none).
    int StoreAfter(int last, const unsigned char* bytes, int count);
    // Copies the `count` bytes at the positions after `last`; returns the position of the last
    // one copied (`last` for none).
    int CopyAfter(int last, unsigned char* destination, int count) const;
};
