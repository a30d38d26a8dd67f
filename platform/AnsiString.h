// 8-bit text as the whole program keeps it: station names, addresses, file lines, messages.
// Text crosses into Qt as UTF-8; bytes that are no UTF-8 survive the way back where the
// control remembers what it was given (see ToQString, FromQString and FromEditedQString).
#pragma once

#include <cstddef>
#include <string>

class QString;

using AnsiString = std::string;

AnsiString IntToStr(int value);

// Converts a whole number, decimal or "$" and up to 8 hex digits (a 32-bit value: "$FFFFFFFF"
// is -1), with an optional sign and surrounding blanks. Throws EConvertError with the text
// "'<text>' is not a valid integer value" for anything else, the empty text included.
int StrToInt(const AnsiString& text);

// printf-style formatting into a fixed buffer of `size` bytes: the result is cut to size - 1
// characters and always terminated. Returns the number of characters stored.
int FormatBounded(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The same, returning the cut text; `size` counts the terminating byte as the buffers do.
AnsiString FormatText(std::size_t size, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The text as a control shows it: every valid UTF-8 sequence as its character, and every byte
// that is not part of one (a Latin-1 "é" is the byte E9) as the Latin-1 character of that
// byte, so that nothing shows as a replacement mark.
QString ToQString(const AnsiString& text);
// The text as UTF-8: what the operator typed is stored so.
AnsiString FromQString(const QString& text);
// The bytes for `edited`, the text of a control that was given `given`: where `edited` still
// begins and ends as ToQString(given) does, those parts are the given bytes as they were,
// whatever they are; only the changed middle is new text, stored as UTF-8. So an unchanged
// text gives `given` back byte for byte, and a Latin-1 name the operator adds a
// word to keeps its Latin-1 bytes beside the UTF-8 of the word.
AnsiString FromEditedQString(const AnsiString& given, const QString& edited);
