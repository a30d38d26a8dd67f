// 8-bit text as the whole program keeps it: station names, addresses, file lines, messages.
// Text crosses into Qt as UTF-8 (see ToQString / FromQString).
#pragma once

#include <cstddef>
#include <string>

class QString;

using AnsiString = std::string;

AnsiString IntToStr(int value);

// Converts a whole decimal number (optional sign, surrounding blanks allowed, or a "$" hex
// number as the class library accepts it). Throws EConvertError with the text
// "'<text>' is not a valid integer value" for anything else, the empty text included.
int StrToInt(const AnsiString& text);

// printf-style formatting into a fixed buffer of `size` bytes: the result is cut to size - 1
// characters and always terminated. Returns the number of characters stored.
int FormatBounded(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The same, returning the cut text; `size` counts the terminating byte as the buffers do.
AnsiString FormatText(std::size_t size, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

QString ToQString(const AnsiString& text);
AnsiString FromQString(const QString& text);
