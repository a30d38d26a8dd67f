// The error record file ErrorRec.err in the current folder: the block of a run (a line end,
// the start time, a line end, an empty line, then the texts run together), the emptying of a
// grown file at start, texts that cannot be written, and programs that append to the file at
// once.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildRows.h"
#include "ChildProcess.h"
#include "ErrorRecord.h"
#include "FailingWrites.h"
#include "PageTestFolder.h"
#include "ProtocolDoubles.h"
#include "Wait.h"

namespace {

constexpr std::size_t kTimeLineChars = 24;
// Line end, time line, line end, empty line.
constexpr std::size_t kHeaderBytes = 2 + kTimeLineChars + 2 + 2;

class ErrorRecordTest : public PageTestFolder {
  protected:
    // The sample build's error-log routines, as its station side selects them.
    void ErrorLogStart() const { sample_.ErrorLogStart(); }
    void ErrorLog(const char* text) const { sample_.ErrorLog(text); }

    std::string Record() const { return ReadText(PathOf(kErrorRecordFile)); }
    bool RecordExists() const { return std::filesystem::exists(PathOf(kErrorRecordFile)); }

    // The header of a run at `at`: it begins where the block begins.
    static void ExpectHeaderAt(const std::string& record, std::size_t at) {
        ASSERT_GE(record.size(), at + kHeaderBytes);
        EXPECT_EQ(record.substr(at, 2), "\r\n");
        const std::string timeLine = record.substr(at + 2, kTimeLineChars);
        EXPECT_TRUE(LooksLikeTimeLine(timeLine)) << timeLine;
        EXPECT_EQ(record.substr(at + 2 + kTimeLineChars, 4), "\r\n\r\n");
    }

    // "Www Mmm dd hh:mm:ss yyyy".
    static bool LooksLikeTimeLine(const std::string& line) {
        const std::string shape = "Aaa Aaa 00 00:00:00 0000";
        if (line.size() != shape.size()) {
            return false;
        }
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            const bool fits = shape[i] == '0'   ? std::isdigit(c) != 0
                              : shape[i] == 'A' ? std::isupper(c) != 0
                              : shape[i] == 'a' ? std::islower(c) != 0
                                                : line[i] == shape[i];
            if (!fits) {
                return false;
            }
        }
        return true;
    }

    const LinkVariant sample_ = SampleLinkVariant();
};

TEST_F(ErrorRecordTest, FirstTextOfARunCreatesTheFileWithTheHeaderAndTheNextFollowsDirectly) {
    ErrorLogStart();
    EXPECT_FALSE(RecordExists()) << "nothing is created before the first text";

    ErrorLog("Error: StationLED(), nStation= 9");
    std::string record = Record();
    ExpectHeaderAt(record, 0);
    EXPECT_EQ(record.substr(kHeaderBytes), "Error: StationLED(), nStation= 9");

    ErrorLog("Error: SystemPowerLED() Mode=7");
    record = Record();
    ExpectHeaderAt(record, 0);
    EXPECT_EQ(record.substr(kHeaderBytes),
              "Error: StationLED(), nStation= 9Error: SystemPowerLED() Mode=7");
}

// The file is a text file whose line ends are CR LF, also for one inside a text.
TEST_F(ErrorRecordTest, LineEndInATextReachesTheFileAsCrLf) {
    ErrorLogStart();
    ErrorLog("first\nsecond");
    const std::string record = Record();
    ExpectHeaderAt(record, 0);
    EXPECT_EQ(record.substr(kHeaderBytes), "first\r\nsecond");
}

TEST_F(ErrorRecordTest, ARunThatLogsNothingCreatesNoFile) {
    ErrorLogStart();
    ErrorLogStart();
    EXPECT_FALSE(RecordExists());
}

// The limit applies once, at start: a file over 4000 bytes is emptied, whether or not the run
// logs anything; one of 4000 or less stays, and the new block follows what it holds.
TEST_F(ErrorRecordTest, StartEmptiesOnlyAFileOverFourThousandBytes) {
    const struct {
        std::size_t Bytes;
        bool Kept;
    } cases[] = {{1, true}, {3999, true}, {4000, true}, {4001, false}, {9000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        const std::string old(c.Bytes, 'x');
        WriteText(PathOf(kErrorRecordFile), old);

        ErrorLogStart();
        EXPECT_EQ(Record(), c.Kept ? old : "");

        ErrorLog("Error: DispPowerLED() PwLED=0x0");
        const std::string record = Record();
        const std::size_t blockAt = c.Kept ? old.size() : 0;
        EXPECT_EQ(record.substr(0, blockAt), c.Kept ? old : "");
        ExpectHeaderAt(record, blockAt);
        EXPECT_EQ(record.substr(blockAt + kHeaderBytes), "Error: DispPowerLED() PwLED=0x0");
    }
}

TEST_F(ErrorRecordTest, AFileThatGrewPastTheLimitDuringARunIsEmptiedAtTheNextStart) {
    WriteText(PathOf(kErrorRecordFile), std::string(4000, 'x'));
    ErrorLogStart();
    ErrorLog("Error: BoardDataSetting(),Group= 4");
    EXPECT_GT(Record().size(), 4000u);

    ErrorLogStart();
    EXPECT_EQ(Record(), "");
}

// A text that cannot be written is lost without a word; the header then goes with the next
// text that reaches the file.
TEST_F(ErrorRecordTest, TextThatCannotBeWrittenIsDroppedAndTheHeaderWaitsForTheNext) {
    ErrorLogStart();
    std::filesystem::create_directory(PathOf(kErrorRecordFile));
    ErrorLog("lost");
    std::filesystem::remove(PathOf(kErrorRecordFile));

    ErrorLog("kept");
    const std::string record = Record();
    ExpectHeaderAt(record, 0);
    EXPECT_EQ(record.substr(kHeaderBytes), "kept");
}

// A pipe under the record's name is neither waited on nor replaced, at start or by a text.
TEST_F(ErrorRecordTest, ARecordThatIsAPipeIsLeftAlone) {
    ASSERT_EQ(::mkfifo(PathOf(kErrorRecordFile).c_str(), 0600), 0);
    ErrorLogStart();
    ErrorLog("lost");
    EXPECT_TRUE(std::filesystem::is_fifo(PathOf(kErrorRecordFile)));
}

// A write that fails (a full disk, a spent quota), also part way, leaves the record as it was,
// without half a text or half a header at its end and without a temporary file; the header
// still goes with the next text.
TEST_F(ErrorRecordTest, AFailingWriteLeavesTheRecordWholeAndTheHeaderWaits) {
    const std::string old = "\r\nThu Jun 10 14:05:09 2010\r\n\r\nError: an older run";
    const struct {
        const char* Name;
        std::size_t BytesThatFit;
    } cases[] = {{"nothing fits", 0},
                 {"part of the header fits", 5},
                 {"the header and part of the text fit", kHeaderBytes + 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(PathOf(kErrorRecordFile), old);
        ErrorLogStart();
        {
            FailingWrites failing(old.size() + c.BytesThatFit);
            ASSERT_TRUE(failing.Active());
            ErrorLog("Error: lost");
        }
        EXPECT_EQ(Record(), old);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                                std::filesystem::directory_iterator()),
                  1);

        ErrorLog("kept");
        const std::string record = Record();
        EXPECT_EQ(record.substr(0, old.size()), old);
        ExpectHeaderAt(record, old.size());
        EXPECT_EQ(record.substr(old.size() + kHeaderBytes), "kept");
    }
}

// Another process that holds the lock of the record's folder, as anyone who may read the folder
// can take it, until the object goes: it waits meanwhile, or is frozen (SIGSTOP) holding it.
class FolderLockHolder {
  public:
    enum class Kind { None, Exclusive, Shared, Frozen };

    explicit FolderLockHolder(Kind kind) {
        int ready[2];
        if (kind == Kind::None || ::pipe(ready) != 0) {
            return;
        }
        child_ = ForkChild([&] {
            ::close(ready[0]);
            const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
            const bool locked = ::flock(folder, kind == Kind::Shared ? LOCK_SH : LOCK_EX) == 0;
            (void)!::write(ready[1], locked ? "l" : "-", 1);
            if (kind == Kind::Frozen) {
                ::raise(SIGSTOP);
            }
            ::pause();
        });
        ::close(ready[1]);
        char byte = 0;
        locked_ = child_ > 0 && ::read(ready[0], &byte, 1) == 1 && byte == 'l';
        ::close(ready[0]);
        int status = 0;
        if (locked_ && kind == Kind::Frozen) {
            locked_ = ::waitpid(child_, &status, WUNTRACED) == child_ && WIFSTOPPED(status);
        }
    }
    ~FolderLockHolder() { EndChild(child_, SIGKILL); }
    FolderLockHolder(const FolderLockHolder&) = delete;
    FolderLockHolder& operator=(const FolderLockHolder&) = delete;

    // Whether the lock is held as asked (always so where none is asked for).
    bool Holds() const { return child_ < 0 || locked_; }

  private:
    pid_t child_ = -1;
    bool locked_ = false;
};

// Four programs in one folder, each starting its run and then appending its texts while the
// others do, whatever another process does with the folder's lock: the old record that grew past
// the limit is gone for good, every text of every program reaches the file once and whole, the
// first right after its program's header, and nothing else does; none of them waits for the
// lock.
TEST_F(ErrorRecordTest, ProgramsAppendingAtOnceLoseNoTextWhateverAnotherDoesWithTheLock) {
    using Kind = FolderLockHolder::Kind;
    constexpr int kTextsEach = 100;
    const std::string programs[] = {"A", "B", "C", "D"};
    const struct {
        const char* Name;
        Kind Holder;
    } cases[] = {{"no other process", Kind::None},
                 {"another holds the folder lock", Kind::Exclusive},
                 {"another holds it shared", Kind::Shared},
                 {"another is frozen holding it", Kind::Frozen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(PathOf(kErrorRecordFile), std::string(4001, 'x'));
        const FolderLockHolder holder(c.Holder);
        ASSERT_TRUE(holder.Holds());
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (const std::string& program : programs) {
            const pid_t child = ForkChild([&] {
                ::close(go[1]);
                ErrorLogStart();
                char byte = 0;
                (void)!::read(go[0], &byte, 1);  // all go on when the test closes the pipe
                for (int i = 0; i < kTextsEach; ++i) {
                    ErrorLog(("Error: " + program + std::to_string(i) + ";").c_str());
                }
            });
            ASSERT_GT(child, 0);
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);
        std::size_t ended = 0;
        const auto allEnded = [&] {
            int status = 0;
            while (ended < children.size() &&
                   ::waitpid(children[ended], &status, WNOHANG) == children[ended]) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                ++ended;
            }
            return ended == children.size();
        };
        EXPECT_TRUE(WaitUntil(allEnded)) << "the programs waited for the lock";
        for (std::size_t i = ended; i < children.size(); ++i) {
            EndChild(children[i], SIGKILL);
        }

        const std::string record = Record();
        std::size_t textBytes = 0;
        for (const std::string& program : programs) {
            std::size_t last = 0;
            for (int i = 0; i < kTextsEach; ++i) {
                SCOPED_TRACE(program + std::to_string(i));
                const std::string text = "Error: " + program + std::to_string(i) + ";";
                const std::size_t at = record.find(text);
                ASSERT_NE(at, std::string::npos) << "lost";
                EXPECT_EQ(record.find(text, at + 1), std::string::npos) << "twice";
                EXPECT_GE(at, last) << "out of order";
                if (i == 0) {
                    ASSERT_GE(at, kHeaderBytes);
                    ExpectHeaderAt(record, at - kHeaderBytes);
                }
                last = at;
                textBytes += text.size();
            }
        }
        EXPECT_EQ(record.size(), std::size(programs) * kHeaderBytes + textBytes);
    }
}

// A program that has opened the record to append, and is held up before its write (frozen, say),
// while another program's start empties the grown file and logs: its text still reaches the
// file, after the other's, and the old content stays gone.
TEST_F(ErrorRecordTest, AnAppendUnderWayWhileTheStartEmptiesTheFileKeepsItsText) {
    WriteText(PathOf(kErrorRecordFile), std::string(4001, 'x'));
    const int underWay = ::open(PathOf(kErrorRecordFile).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(underWay, 0);

    ErrorLogStart();
    EXPECT_EQ(Record(), "");
    ErrorLog("Error: StationLED(), nStation= 9");
    const std::string late = "Error: SystemPowerLED() Mode=7";
    EXPECT_EQ(::write(underWay, late.data(), late.size()), static_cast<ssize_t>(late.size()));
    ::close(underWay);

    const std::string record = Record();
    ExpectHeaderAt(record, 0);
    EXPECT_EQ(record.substr(kHeaderBytes), "Error: StationLED(), nStation= 9" + late);
}

TEST(ErrorRecordTimeLine, IsEnglishWithTheDayInTwoDigits) {
    const struct {
        int Year, Month, Day, Hour, Minute, Second;
        const char* Line;
    } cases[] = {
        {2010, 6, 10, 14, 5, 9, "Thu Jun 10 14:05:09 2010"},
        {2026, 3, 9, 7, 8, 1, "Mon Mar 09 07:08:01 2026"},
        {1999, 12, 31, 23, 59, 59, "Fri Dec 31 23:59:59 1999"},
        {2024, 2, 1, 0, 0, 0, "Thu Feb 01 00:00:00 2024"},
    };
    for (const auto& c : cases) {
        std::tm local{};
        local.tm_year = c.Year - 1900;
        local.tm_mon = c.Month - 1;
        local.tm_mday = c.Day;
        local.tm_hour = c.Hour;
        local.tm_min = c.Minute;
        local.tm_sec = c.Second;
        local.tm_isdst = -1;
        std::mktime(&local);  // works out the weekday
        EXPECT_EQ(ErrorRecordTimeLine(local), c.Line);
    }
}

// Only the sample build keeps the record: a board setting of a group outside 1..3 is a text
// of internal misuse.
class ErrorLogBuildTest : public PageTestFolder, public ::testing::WithParamInterface<BuildRow> {};

TEST_P(ErrorLogBuildTest, MisuseReachesTheRecordOnlyWhereTheBuildKeepsIt) {
    const BuildRow& row = GetParam();
    row.Link.ErrorLogStart();
    RecordingBoard board(nullptr, row.Link);
    const int values[8] = {};
    EXPECT_EQ(board.BoardDataSetting(4, values, values, values), -1);
    ASSERT_EQ(std::filesystem::exists(PathOf(kErrorRecordFile)), row.KeepsErrorRecord);
    if (row.KeepsErrorRecord) {
        const std::string record = ReadText(PathOf(kErrorRecordFile));
        EXPECT_EQ(record.substr(kHeaderBytes), "Error: BoardDataSetting(),Group= 4");
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, ErrorLogBuildTest, ::testing::ValuesIn(BuildRows()), CaseName());

}  // namespace
