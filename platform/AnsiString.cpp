#include "AnsiString.h"

#include <QString>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "Exception.h"

namespace {

constexpr int kMaxHexDigits = 8;  // a 32-bit value; "$FFFFFFFF" is -1 as the class library has it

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
    const auto first = text.find_first_not_of(' ');
    if (first == AnsiString::npos) {
        return std::nullopt;
    }
    const auto last = text.find_last_not_of(' ');
    AnsiString body = text.substr(first, last - first + 1);
    bool negative = false;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.erase(0, 1);
    }
    const bool hex = !body.empty() && body[0] == '$';
    const auto magnitude = hex ? ParseHex(body.substr(1)) : ParseDecimal(body);
    if (!magnitude) {
        return std::nullopt;
    }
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
    const int wanted = std::vsnprintf(buffer, size, format, args);
    if (wanted < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<std::size_t>(wanted) < size ? wanted : static_cast<int>(size - 1);
}

}  // namespace

AnsiString IntToStr(int value) {
    return std::to_string(value);
}

int StrToInt(const AnsiString& text) {
    const auto value = ParseInteger(text);
    if (!value) {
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
    if (size == 0) {
        return {};
    }
    std::vector<char> buffer(size);
    std::va_list args;
    va_start(args, format);
    const int stored = FormatInto(buffer.data(), size, format, args);
    va_end(args);
    return AnsiString(buffer.data(), static_cast<std::size_t>(stored));
}

QString ToQString(const AnsiString& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

AnsiString FromQString(const QString& text) {
    return text.toUtf8().toStdString();
}
