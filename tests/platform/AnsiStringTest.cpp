/*
 * Tests the platform string helpers. StrToInt takes decimal and $-prefixed hex text within 32 bits
 * and otherwise raises EConvertError quoting the text, and IntToStr writes plain decimal.
 * FormatBounded and FormatText cut their output to the given size and never write past it. Text
 * crosses to and from QString as UTF-8 where the bytes form valid sequences and as one Latin-1
 * character per byte elsewhere. FromEditedQString then restores the original bytes for every part
 * the operator left unchanged.
 */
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

// The quotes in the failure message make surrounding spaces visible, as in "  42  ".
TEST_P(StrToIntAccepts, GivesTheValue) {
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value) << "'" << GetParam().text << "'";
}

// "$FFFFFFFF" yields -1, so hex text wraps into the signed 32-bit range, while decimal 2147483648
// is refused. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit in an
// int.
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
        // Returning at all fails the case; only EConvertError is caught, so any other exception
        // also fails it.
        StrToInt(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'" + text + "' is not a valid integer value");
    }
}

// "$123456789" has nine hex digits and exceeds 32 bits. "0x10" is refused because only the $
// prefix marks hex.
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
    // "Station3: 12345" is 15 characters. Size 16 holds them plus the terminator and stores 15,
    // size 15 keeps 14, and size 1 keeps only the terminator. The returned count is what was
    // stored, not the full length.
    for (const Case c : {Case{80, "Station3: 12345", 15}, Case{16, "Station3: 12345", 15},
                         Case{15, "Station3: 1234", 14}, Case{1, "", 0}}) {
        // 81 bytes leave room for the guard byte at index 80, the largest size tried.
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
    // At size 0 not even a terminator is written.
    EXPECT_EQ(FormatBounded(&guard, 0, "%s", "text"), 0);
    EXPECT_EQ(guard, 'X');
}

TEST(FormatText, KeepsAtMostSizeMinusOneCharacters) {
    const AnsiString longPath(200, 'p');
    // The 200-character argument fills all 79 kept characters, so nothing of the address survives.
    EXPECT_EQ(FormatText(80, "%s %s", longPath.c_str(), "10.0.0.1"), AnsiString(79, 'p'));
    EXPECT_EQ(FormatText(80, "%s %s", "browser", "10.0.0.1"), "browser 10.0.0.1");
    EXPECT_EQ(FormatText(0, "%s", "x"), "");
}

TEST(QtBoundary, CarriesTextAsUtf8BothWays) {
    // Twelve bytes, three for each of four characters, hence a QString of size 4.
    const AnsiString chinese = "\xE7\xB3\xBB\xE7\xB5\xB1\xE8\xA8\xAD\xE5\xAE\x9A";  // 系統設定
    const QString shown = ToQString(chinese);
    EXPECT_EQ(shown.size(), 4);
    EXPECT_EQ(shown, QString::fromUtf8("系統設定"));
    EXPECT_EQ(FromQString(shown), chinese);
    // The explicit length keeps the embedded NUL, and it must survive the round trip.
    EXPECT_EQ(FromQString(ToQString(AnsiString("a\0b", 3))), AnsiString("a\0b", 3));
}

// Every byte that is not part of a valid UTF-8 sequence shows as the Latin-1 character of that
// byte; valid sequences show as their characters.
TEST(QtBoundary, ShowsBytesThatAreNoUtf8AsTheirLatin1Characters) {
    struct Case {
        const char* name;
        AnsiString bytes;
        QString shown;
    };
    const Case cases[] = {
        {"a Latin-1 name", "Caf\xE9", QString::fromUtf8("Café")},
        {"a lone continuation byte", "a\x80z", QString::fromUtf16(u"a\u0080z")},
        {"a cut sequence at the end", "x\xE7\xB3", QString::fromUtf16(u"x\u00E7\u00B3")},
        {"an overlong slash", "\xC0\xAF", QString::fromUtf16(u"\u00C0\u00AF")},
        {"a surrogate in UTF-8", "\xED\xA0\x80", QString::fromUtf16(u"\u00ED\u00A0\u0080")},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", QString::fromUtf16(u"\u00F4\u0090\u0080\u0080")},
        {"a character beyond 65536", "\xF0\x9F\x98\x80", QString::fromUtf8("😀")},
        {"valid between invalid", "\xFF\xC3\xA9\xFE", QString::fromUtf16(u"\u00FF\u00E9\u00FE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToQString(c.bytes), c.shown);
        // Passing back the unchanged shown text must return the original bytes, so invalid bytes
        // are not rewritten as UTF-8.
        EXPECT_EQ(FromEditedQString(c.bytes, c.shown), c.bytes) << "unchanged gives the bytes";
    }
}

TEST(QtBoundary, EveryByteComesBackUnchangedAndTypedTextIsUtf8) {
    AnsiString everyByte;
    // Builds every byte value from 0x01 to 0xFF.
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    EXPECT_EQ(FromEditedQString(everyByte, ToQString(everyByte)), everyByte);
    // The same character, once from the file as E9 and once typed: only the typed one is UTF-8.
    EXPECT_EQ(FromEditedQString("", QString::fromUtf16(u"\u00E9")), "\xC3\xA9");
    EXPECT_EQ(FromQString(QString::fromUtf16(u"\u00E9")), "\xC3\xA9");
}

TEST(QtBoundary, AnEditKeepsTheGivenBytesAroundWhatTheOperatorChanged) {
    struct Case {
        const char* name;
        AnsiString given;
        QString edited;
        AnsiString stored;
    };
    const QString cafe = ToQString("Caf\xE9 Nord\xE9");  // shows "Café Nordé"
    // Only the edited part is stored as UTF-8. "Café Süd" over the bytes "Caf\xE9" keeps E9 as
    // given and adds " Süd" as UTF-8. Replacing the four-byte character in the last case stores
    // the new character's four UTF-8 bytes.
    const Case cases[] = {
        {"a word added at the end", "Caf\xE9", QString::fromUtf8("Café Süd"),
         "Caf\xE9 S\xC3\xBC"
         "d"},
        {"a word added in front", "\xE9t\xE9", QString::fromUtf8("Ü été"), "\xC3\x9C \xE9t\xE9"},
        {"a character changed in the middle", "Caf\xE9 Nord\xE9", QString(cafe).replace(5, 1, u'n'),
         "Caf\xE9 nord\xE9"},
        {"a character deleted", "Caf\xE9 Nord\xE9", QString(cafe).remove(4, 1), "Caf\xE9Nord\xE9"},
        {"all replaced", "Caf\xE9", QString::fromUtf8("Bar"), "Bar"},
        {"emptied", "Caf\xE9", QString(), ""},
        {"typed into a character beyond 65536", "a\xF0\x9F\x98\x80z", QString::fromUtf8("a😁z"),
         "a\xF0\x9F\x98\x81z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromEditedQString(c.given, c.edited), c.stored);
    }
}

}  // namespace
