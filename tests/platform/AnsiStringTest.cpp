#include <gtest/gtest.h>

#include <QString>
#include <cstring>

#include "AnsiString.h"
#include "Exception.h"

namespace {

struct IntegerCase {
    const char* text;
    int value;
};

class StrToIntAccepts : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(StrToIntAccepts, GivesTheValue) {
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value) << "'" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(ClassLibraryForms, StrToIntAccepts,
                         ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"150", 150},
                                           IntegerCase{"-5", -5}, IntegerCase{"+7", 7},
                                           IntegerCase{"  42  ", 42}, IntegerCase{"007", 7},
                                           IntegerCase{"2147483647", 2147483647},
                                           IntegerCase{"-2147483648", -2147483647 - 1},
                                           IntegerCase{"$1F", 31}, IntegerCase{"$ff", 255},
                                           IntegerCase{"-$10", -16}, IntegerCase{"$FFFFFFFF", -1}));

class StrToIntRefuses : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntRefuses, RaisesTheConversionErrorWithTheText) {
    const AnsiString text = GetParam();
    try {
        StrToInt(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'" + text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(NotWholeNumbers, StrToIntRefuses,
                         ::testing::Values("", " ", "abc", "12a", "1 2", "1.5", "+", "-", "$",
                                           "$G1", "$123456789", "2147483648", "-2147483649",
                                           "99999999999999999999", "--1", "0x10"));

TEST(IntToStr, WritesDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-123), "-123");
    EXPECT_EQ(IntToStr(2147483647), "2147483647");
}

// A guard byte after the buffer shows any write past its end.
TEST(FormatBounded, CutsToTheBufferAndAlwaysTerminates) {
    struct Case {
        std::size_t size;
        const char* expected;
        int stored;
    };
    for (const Case c : {Case{80, "Station3: 12345", 15}, Case{16, "Station3: 12345", 15},
                         Case{15, "Station3: 1234", 14}, Case{1, "", 0}}) {
        char buffer[81];
        std::memset(buffer, 'X', sizeof buffer);
        const int stored = FormatBounded(buffer, c.size, "Station%d: %s", 3, "12345");
        EXPECT_EQ(stored, c.stored) << "size " << c.size;
        EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past a buffer of " << c.size;
    }
}

TEST(FormatBounded, WritesNothingIntoAnEmptyBuffer) {
    char guard = 'X';
    EXPECT_EQ(FormatBounded(&guard, 0, "%s", "text"), 0);
    EXPECT_EQ(guard, 'X');
}

TEST(FormatText, KeepsAtMostSizeMinusOneCharacters) {
    const AnsiString longPath(200, 'p');
    EXPECT_EQ(FormatText(80, "%s %s", longPath.c_str(), "10.0.0.1"), AnsiString(79, 'p'));
    EXPECT_EQ(FormatText(80, "%s %s", "browser", "10.0.0.1"), "browser 10.0.0.1");
    EXPECT_EQ(FormatText(0, "%s", "x"), "");
}

TEST(QtBoundary, CarriesTextAsUtf8BothWays) {
    const AnsiString chinese = "\xE7\xB3\xBB\xE7\xB5\xB1\xE8\xA8\xAD\xE5\xAE\x9A";  // 系統設定
    const QString shown = ToQString(chinese);
    EXPECT_EQ(shown.size(), 4);
    EXPECT_EQ(shown, QString::fromUtf8("系統設定"));
    EXPECT_EQ(FromQString(shown), chinese);
    EXPECT_EQ(FromQString(ToQString(AnsiString("a\0b", 3))), AnsiString("a\0b", 3));
}

}  // namespace
