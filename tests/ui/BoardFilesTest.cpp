/*
 * Checks the board data file and the SysInfo file against their byte formats. Expected bytes are
 * built by hand with AppendLe32 and compared with what WriteBoardFile and WriteSysInfo leave on
 * disk and what ReadBoardFile and ReadSysInfo take from it. Each test works in its own folder from
 * PageTestFolder, reached through PathOf, and ReadBytes and WriteBytes move whole files in and
 * out. The board record is checked for its refusal rules on size and magic and for what a write
 * does to the bytes around the record. The SysInfo tests check how missing, short, long and
 * out-of-range entries become module types.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "BoardFiles.h"
#include "PageTestFolder.h"

namespace {

using Ports = std::array<int, 24>;

// Modes with the unselected -1 and an out-of-range 7 that a file may carry unchecked.
constexpr Ports kModes = {0, 1, 2, -1, 1, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 1, 1, 1, 1, 0, 0, 2, 7};
// These flags give the fields checked at fixed offsets below values that can be told apart: port 1
// AC 1, port 1 DC 0, port 2 DC 1 and port 23 DC 1.
constexpr Ports kAc = {1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1};
constexpr Ports kDc = {0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0};

// PageTestFolder supplies the folder and the byte helpers; this fixture adds builders for a record
// in the file format and in memory.
class BoardFilesTest : public PageTestFolder {
  protected:
    // A board data file built from the format: magic BE FE 00 00, then the three arrays.
    static Bytes BoardFileBytes(const Ports& modes, const Ports& ac, const Ports& dc) {
        // Read as a little-endian 32-bit integer the magic is 0xFEBE, and the whole record is 4 +
        // 3 × 24 × 4 = 292 bytes.
        Bytes bytes = {0xBE, 0xFE, 0x00, 0x00};
        // The loop follows the file's order: all 24 modes, then all AC flags, then all DC flags,
        // not port by port.
        for (const Ports* values : {&modes, &ac, &dc}) {
            for (int v : *values) {
                AppendLe32(bytes, v);
            }
        }
        return bytes;
    }
    static Bytes GoodFile() { return BoardFileBytes(kModes, kAc, kDc); }

    static BoardFileRecord RecordOf(const Ports& modes, const Ports& ac, const Ports& dc) {
        BoardFileRecord rec;
        // A record's Magic of 0 makes the writer supply the magic itself; the refusal test also
        // relies on a failed read leaving it 0.
        rec.Magic = 0;  // the writer fills it in
        std::copy(modes.begin(), modes.end(), rec.PortMode);
        std::copy(ac.begin(), ac.end(), rec.AcDisconnect);
        std::copy(dc.begin(), dc.end(), rec.DcDisconnect);
        return rec;
    }
    // Takes exactly 24 ints from `values`, the length of each record array.
    static Ports AsPorts(const int* values) {
        Ports ports{};
        std::copy(values, values + 24, ports.begin());
        return ports;
    }
};

// The format: the magic at offset 0, then the 24 modes, the 24 AC and the 24 DC flags, each a
// little-endian 32-bit integer.
TEST_F(BoardFilesTest, WrittenFileHoldsEachFieldAtTheFormatsOffset) {
    const std::string path = PathOf("layout.dat");
    ASSERT_EQ(WriteBoardFile(path, RecordOf(kModes, kAc, kDc)), BoardFileResult::Ok);
    const Bytes bytes = ReadBytes(path);
    // 292 bytes means 4 of magic and 72 fields of 4 each; a newly made file holds nothing more.
    ASSERT_EQ(bytes.size(), 292u);
    const auto at = [&](std::size_t offset) {
        return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4));
    };
    EXPECT_EQ(at(0), (Bytes{0xBE, 0xFE, 0x00, 0x00}));
    // Offsets are 4 + 4 × (port − 1) for modes, 100 + 4 × (port − 1) for AC and 196 + 4 × (port −
    // 1) for DC, so port 4's mode lies at 16 and port 23's DC at 196 + 88 = 284; -1 is stored as
    // FF FF FF FF.
    EXPECT_EQ(at(16), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));   // port 4's mode -1
    EXPECT_EQ(at(96), (Bytes{0x07, 0x00, 0x00, 0x00}));   // port 24's mode 7
    EXPECT_EQ(at(100), (Bytes{0x01, 0x00, 0x00, 0x00}));  // port 1's AC Disconnect
    EXPECT_EQ(at(196), (Bytes{0x00, 0x00, 0x00, 0x00}));  // port 1's DC Disconnect
    EXPECT_EQ(at(200), (Bytes{0x01, 0x00, 0x00, 0x00}));  // port 2's DC Disconnect
    EXPECT_EQ(at(284), (Bytes{0x01, 0x00, 0x00, 0x00}));  // port 23's DC Disconnect
}

TEST_F(BoardFilesTest, ReadsAGoodFileUnchecked) {
    WriteBytes(PathOf("good.dat"), GoodFile());
    // Starting from all zeros, every value checked below must come from the file.
    BoardFileRecord rec = RecordOf({}, {}, {});
    ASSERT_EQ(ReadBoardFile(PathOf("good.dat"), rec), BoardFileResult::Ok);
    // The magic is kept as read, and the modes -1 and 7 come through unchanged, since the read
    // does not check values.
    EXPECT_EQ(rec.Magic, 0xFEBE);
    EXPECT_EQ(AsPorts(rec.PortMode), kModes);
    EXPECT_EQ(AsPorts(rec.AcDisconnect), kAc);
    EXPECT_EQ(AsPorts(rec.DcDisconnect), kDc);
}

TEST_F(BoardFilesTest, ReadIgnoresBytesAfterTheRecord) {
    Bytes bytes = GoodFile();
    // Five bytes past offset 292 are neither read nor a reason to refuse the file.
    bytes.insert(bytes.end(), {0x01, 0x02, 0x03, 0x04, 0x05});
    WriteBytes(PathOf("long.dat"), bytes);
    BoardFileRecord rec;
    ASSERT_EQ(ReadBoardFile(PathOf("long.dat"), rec), BoardFileResult::Ok);
    EXPECT_EQ(AsPorts(rec.DcDisconnect), kDc);
}

// One file that ReadBoardFile must refuse; with `create` false no file exists and `bytes` goes
// unused.
struct RefusedFile {
    const char* name;
    bool create;
    Bytes bytes;
    BoardFileResult expected;
};

TEST_F(BoardFilesTest, ReadRefusesWithoutChangingTheRecord) {
    Bytes wrongMagic = GoodFile();
    wrongMagic[0] = 0xBF;
    Bytes highByteSet = GoodFile();
    // Only the highest byte differs, so the read must compare all four bytes of the magic, not
    // just the two low ones.
    highByteSet[3] = 0x01;
    Bytes shortByOne = GoodFile();
    shortByOne.pop_back();
    const RefusedFile cases[] = {
        {"missing", false, {}, BoardFileResult::OpenFailed},
        {"empty", true, {}, BoardFileResult::NotPoeData},
        {"magic only", true, {0xBE, 0xFE, 0x00, 0x00}, BoardFileResult::NotPoeData},
        {"291 bytes", true, shortByOne, BoardFileResult::NotPoeData},
        {"wrong magic", true, wrongMagic, BoardFileResult::NotPoeData},
        {"magic with a high byte", true, highByteSet, BoardFileResult::NotPoeData},
    };
    for (const RefusedFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("refused.dat");
        // Every case uses the same path, so the previous case's file is removed first; remove does
        // nothing when there is none.
        std::filesystem::remove(path);
        if (c.create) {
            WriteBytes(path, c.bytes);
        }
        // The arrays are swapped and Magic is 0, so any field a failed read touches shows up as a
        // mismatch below.
        BoardFileRecord rec = RecordOf(kAc, kDc, kModes);
        EXPECT_EQ(ReadBoardFile(path, rec), c.expected);
        EXPECT_EQ(rec.Magic, 0);
        EXPECT_EQ(AsPorts(rec.PortMode), kAc);
        EXPECT_EQ(AsPorts(rec.AcDisconnect), kDc);
        EXPECT_EQ(AsPorts(rec.DcDisconnect), kModes);
    }
}

TEST_F(BoardFilesTest, WriteCreatesExactlyOneRecord) {
    const std::string path = PathOf("new.dat");
    EXPECT_EQ(WriteBoardFile(path, RecordOf(kModes, kAc, kDc)), BoardFileResult::Ok);
    EXPECT_EQ(ReadBytes(path), GoodFile());
}

TEST_F(BoardFilesTest, WriteReplacesAnExistingRecordInPlace) {
    const std::string path = PathOf("old.dat");
    // The file already holds an old record with other values; the write replaces it without
    // changing the size of 292.
    WriteBytes(path, BoardFileBytes(kAc, kDc, kAc));
    EXPECT_EQ(WriteBoardFile(path, RecordOf(kModes, kAc, kDc)), BoardFileResult::Ok);
    EXPECT_EQ(ReadBytes(path), GoodFile());
}

TEST_F(BoardFilesTest, WriteKeepsTheTailOfALongerFile) {
    const std::string path = PathOf("long.dat");
    const Bytes tail = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x0A};
    Bytes before = BoardFileBytes(kDc, kDc, kDc);
    before.insert(before.end(), tail.begin(), tail.end());
    WriteBytes(path, before);
    // The write changes only the first 292 bytes, so the six tail bytes after the old record
    // survive.
    EXPECT_EQ(WriteBoardFile(path, RecordOf(kModes, kAc, kDc)), BoardFileResult::Ok);
    Bytes expected = GoodFile();
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(BoardFilesTest, WriteOverwritesAShorterFileFromItsStart) {
    const std::string path = PathOf("short.dat");
    WriteBytes(path, Bytes(100, 0x55));  // no magic, but no complete record either
    // A file shorter than 292 bytes gets no magic check and ends as exactly one record.
    EXPECT_EQ(WriteBoardFile(path, RecordOf(kModes, kAc, kDc)), BoardFileResult::Ok);
    EXPECT_EQ(ReadBytes(path), GoodFile());
}

TEST_F(BoardFilesTest, WriteRefusesAFullRecordWithoutTheMagic) {
    // 292 bytes is just enough for a record and 400 is more; in either case the missing magic
    // makes the write refuse and leave the file byte for byte as it was.
    for (std::size_t size : {292u, 400u}) {
        SCOPED_TRACE(size);
        const std::string path = PathOf("other.dat");
        const Bytes before(size, 0x20);
        WriteBytes(path, before);
        EXPECT_EQ(WriteBoardFile(path, RecordOf(kModes, kAc, kDc)), BoardFileResult::NotPoeData);
        EXPECT_EQ(ReadBytes(path), before);
    }
}

TEST_F(BoardFilesTest, WriteIntoAMissingFolderFails) {
    // The write makes no folders: it fails and "no" never appears.
    EXPECT_EQ(WriteBoardFile(PathOf("no/such/folder.dat"), RecordOf(kModes, kAc, kDc)),
              BoardFileResult::WriteFailed);
    EXPECT_FALSE(std::filesystem::exists(PathOf("no")));
}

TEST_F(BoardFilesTest, SavedFileReadsBackTheSameRecord) {
    const std::string path = PathOf("round.dat");
    ASSERT_EQ(WriteBoardFile(path, RecordOf(kModes, kAc, kDc)), BoardFileResult::Ok);
    BoardFileRecord rec = RecordOf({}, {}, {});
    ASSERT_EQ(ReadBoardFile(path, rec), BoardFileResult::Ok);
    EXPECT_EQ(AsPorts(rec.PortMode), kModes);
    EXPECT_EQ(AsPorts(rec.AcDisconnect), kAc);
    EXPECT_EQ(AsPorts(rec.DcDisconnect), kDc);
}

using ModuleTypes = std::array<int, 8>;

// Each entry is prefilled with 9, so an entry that ReadSysInfo did not set would stand out in the
// comparison.
ModuleTypes ReadTypes(const std::string& path) {
    int types[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ReadSysInfo(path, types);
    ModuleTypes result{};
    std::copy(types, types + 8, result.begin());
    return result;
}

TEST_F(BoardFilesTest, SysInfoPathLiesInTheWorkingFolder) {
    // The folder and the file name are joined with a single slash.
    EXPECT_EQ(SysInfoPath("/some/dir"), "/some/dir/SysInfo.inf");
}

TEST_F(BoardFilesTest, SysInfoReadsAndCorrectsModuleTypes) {
    struct Case {
        const char* name;
        bool create;
        Bytes bytes;
        ModuleTypes expected;
    };
    Bytes all;
    // Eight little-endian entries make 32 bytes; the 0, 4 and -1 among them lie outside 1 to 3.
    for (int v : {1, 2, 3, 0, 4, -1, 2, 1}) {
        AppendLe32(all, v);
    }
    Bytes longer = all;
    AppendLe32(longer, 1);
    // A missing or empty file gives 3 for every entry, and any entry outside 1 to 3 becomes 3. A
    // trailing partial entry counts too: its bytes 02 01, more than 3 as a little-endian value,
    // also give 3.
    const Case cases[] = {
        {"missing", false, {}, {3, 3, 3, 3, 3, 3, 3, 3}},
        {"empty", true, {}, {3, 3, 3, 3, 3, 3, 3, 3}},
        {"0, 4 and -1 become 3", true, all, {1, 2, 3, 3, 3, 3, 2, 1}},
        {"longer than 32 bytes", true, longer, {1, 2, 3, 3, 3, 3, 2, 1}},
        // Two whole entries and one byte of the third: it holds 1 from that byte alone.
        {"short", true, {0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x01}, {2, 1, 1, 3, 3, 3, 3, 3}},
        {"a partial entry over 3", true, {0x01, 0, 0, 0, 0x02, 0x01}, {1, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("SysInfo.inf");
        // Every case uses the same path, so the previous case's file is removed first.
        std::filesystem::remove(path);
        if (c.create) {
            WriteBytes(path, c.bytes);
        }
        EXPECT_EQ(ReadTypes(path), c.expected);
    }
}

TEST_F(BoardFilesTest, SysInfoWritesTheEntriesAsTheyAre) {
    const std::string path = PathOf("SysInfo.inf");
    WriteBytes(path, Bytes(40, 0x77));  // emptied first
    // 0 and -1 are written as they are; only the reader corrects them.
    const int types[8] = {1, 2, 3, 3, 2, 1, 0, -1};
    ASSERT_TRUE(WriteSysInfo(path, types));
    const Bytes expected = {0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0, 0, 0, 0x03, 0,    0,    0,
                            0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // Exactly 32 bytes remain, so the 40 bytes of 0x77 are gone: this write truncates, unlike
    // WriteBoardFile on a longer file.
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(BoardFilesTest, SysInfoThatCannotBeCreatedReportsFailure) {
    const int types[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // No folder named "missing" exists, so the file cannot be made and WriteSysInfo returns false.
    EXPECT_FALSE(WriteSysInfo(PathOf("missing/SysInfo.inf"), types));
}

}  // namespace
