/*
 * Converts AnsiString to and from integers, printf output and Qt text. StrToInt trims the text,
 * takes a sign and parses a decimal or "$" hex magnitude, then checks the signed result against
 * the int range. Both formatters go through FormatInto, which returns how many characters were
 * really stored. ShownText decodes valid UTF-8 and shows every other byte as its Latin-1
 * character. It can also record the byte offset behind each UTF-16 unit. FromEditedQString uses
 * those offsets to keep the unchanged ends of the given bytes and re-encode only the edited
 * middle.
 */
#include "AnsiString.h"

#include <QString>
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "Exception.h"

namespace {

constexpr int kMaxHexDigits = 8;  // a 32-bit value, so "$FFFFFFFF" is -1

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The digits build an unsigned 32-bit value, which is then read as a signed int32. So "$80000000"
// gives INT32_MIN and "$FFFFFFFF" gives -1. After the sign, "-$FFFFFFFF" therefore gives 1.
std::optional<std::int64_t> ParseHex(const AnsiString& digits) {
    if (digits.empty() || digits.size() > kMaxHexDigits) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return static_cast<std::int32_t>(value);
}

// The loop stops as soon as the value passes 2147483648, the size of INT32_MIN, so long digit runs
// cannot overflow. "2147483648" gets through here and is accepted later only when it has a minus
// sign.
std::optional<std::int64_t> ParseDecimal(const AnsiString& digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > std::int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    return value;
}

std::optional<int> ParseInteger(const AnsiString& text) {
    // Only spaces are trimmed; a tab makes the text invalid. Empty or all-blank text finds no
    // position and fails.
    const auto first = text.find_first_not_of(' ');
    if (first == AnsiString::npos) {
        return std::nullopt;
    }
    const auto last = text.find_last_not_of(' ');
    AnsiString body = text.substr(first, last - first + 1);
    bool negative = false;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        // A sign with nothing after it, such as "+", leaves an empty body, which ParseDecimal
        // rejects. A blank after the sign ("- 5") fails the digit check.
        body.erase(0, 1);
    }
    const bool hex = !body.empty() && body[0] == '$';
    const auto magnitude = hex ? ParseHex(body.substr(1)) : ParseDecimal(body);
    if (!magnitude) {
        return std::nullopt;
    }
    // The sign is applied to the magnitude: " -$10 " gives -16, and "-2147483648" reaches exactly
    // INT32_MIN.
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

int FormatInto(char* buffer, std::size_t size, const char* format, std::va_list args) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    // vsnprintf returns the length it wanted to write, not what fit. With size 8 and a
    // 10-character result, 7 characters and a terminator are stored, and the function returns 7.
    const int wanted = std::vsnprintf(buffer, size, format, args);
    if (wanted < 0) {
        // On a formatting error the buffer is left as empty text and 0 is returned.
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<std::size_t>(wanted) < size ? wanted : static_cast<int>(size - 1);
}

bool IsContinuation(unsigned char byte) {
    // Continuation bytes have the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `at` and its code point, or 0 when the byte there
// begins none: overlong forms, surrogates and code points beyond U+10FFFF are no UTF-8.
std::size_t Utf8Sequence(const AnsiString& text, std::size_t at, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t smallest = 0;
    // Lead bytes C0 and C1 could only start overlong two-byte forms, and leads above F4 give
    // values past U+10FFFF. Both fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        smallest = 0x80;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        smallest = 0x800;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        smallest = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not accepted.
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(next)) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // "é" as C3 A9 decodes to (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80, so its length is
    // 2. The overlong E0 80 80 decodes to 0, which is below 0x800, and is rejected.
    return codePoint < smallest || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

// ToQString's text. With `starts`, also the byte offset at which each of its UTF-16 units
// begins (both halves of a pair get the offset of their character), and the text's length
// after the last one.
QString ShownText(const AnsiString& text, std::vector<std::size_t>* starts) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        char32_t codePoint = byte;
        // ASCII bytes skip decoding.
        std::size_t length = byte < 0x80 ? 1 : Utf8Sequence(text, at, codePoint);
        if (length == 0) {
            codePoint = byte;  // the Latin-1 character of a byte that is no UTF-8
            length = 1;
        }
        const qsizetype before = shown.size();
        if (QChar::requiresSurrogates(codePoint)) {
            shown.append(QChar(QChar::highSurrogate(codePoint)));
            shown.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            shown.append(QChar(static_cast<char16_t>(codePoint)));
        }
        if (starts != nullptr) {
            starts->insert(starts->end(), static_cast<std::size_t>(shown.size() - before), at);
        }
        at += length;
    }
    if (starts != nullptr) {
        // The final entry lets starts[shown.size()] give the byte length, which keptTail needs
        // when no suffix matches.
        starts->push_back(text.size());
    }
    return shown;
}

}  // namespace

AnsiString IntToStr(int value) {
    return std::to_string(value);
}

int StrToInt(const AnsiString& text) {
    const auto value = ParseInteger(text);
    if (!value) {
        // Any text ParseInteger rejects, empty text included, throws here.
        throw EConvertError("'" + text + "' is not a valid integer value");
    }
    return *value;
}

int FormatBounded(char* buffer, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int stored = FormatInto(buffer, size, format, args);
    va_end(args);
    return stored;
}

AnsiString FormatText(std::size_t size, const char* format, ...) {
    // Size 0 leaves no room even for a terminator, so it returns empty text without formatting.
    if (size == 0) {
        return {};
    }
    std::vector<char> buffer(size);
    std::va_list args;
    va_start(args, format);
    const int stored = FormatInto(buffer.data(), size, format, args);
    va_end(args);
    // stored leaves out the terminator, so the string holds only the characters that fit.
    return AnsiString(buffer.data(), static_cast<std::size_t>(stored));
}

QString ToQString(const AnsiString& text) {
    return ShownText(text, nullptr);
}

AnsiString FromQString(const QString& text) {
    // Always UTF-8, so Latin-1 bytes turn into two-byte sequences here. Only FromEditedQString
    // keeps the original bytes.
    return text.toUtf8().toStdString();
}

AnsiString FromEditedQString(const AnsiString& given, const QString& edited) {
    std::vector<std::size_t> starts;
    const QString shown = ShownText(given, &starts);
    if (edited == shown) {
        return given;
    }
    const qsizetype common = std::min(shown.size(), edited.size());
    qsizetype prefix = 0;
    // prefix counts the leading UTF-16 units that shown and edited share.
    while (prefix < common && shown[prefix] == edited[prefix]) {
        ++prefix;
    }
    // A cut never falls between the two halves of a character beyond the first 65536.
    if (prefix < shown.size() && shown[prefix].isLowSurrogate()) {
        --prefix;
    }
    qsizetype suffix = 0;
    // Bounding by common - prefix keeps the suffix from overlapping the prefix in either string.
    while (suffix < common - prefix &&
           shown[shown.size() - 1 - suffix] == edited[edited.size() - 1 - suffix]) {
        ++suffix;
    }
    // shown[shown.size() - suffix] is the suffix's first unit. If it is a low surrogate, its high
    // half lies outside the suffix, so that unit is handed back to the middle.
    if (suffix > 0 && shown[shown.size() - suffix].isLowSurrogate()) {
        --suffix;
    }
    // Maps the unit positions back to byte offsets. For the Latin-1 bytes of "Café" (43 61 66 E9)
    // edited to "Café X", the prefix is 4 and the suffix 0. So keptHead and keptTail are both 4,
    // and the result is the four original bytes followed by " X".
    const std::size_t keptHead = starts[static_cast<std::size_t>(prefix)];
    const std::size_t keptTail = starts[static_cast<std::size_t>(shown.size() - suffix)];
    const QString typed = edited.mid(prefix, edited.size() - prefix - suffix);
    return given.substr(0, keptHead) + FromQString(typed) + given.substr(keptTail);
}
