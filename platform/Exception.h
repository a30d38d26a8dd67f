// The exception classes of the layer. Handlers may throw; the layer catches every exception at
// the place where it called the handler and shows it through the application object.
#pragma once

#include <exception>

#include "AnsiString.h"

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    AnsiString Message;
};

// Raised by StrToInt for a text that is not a whole number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised by the socket component when a connection attempt cannot even be started.
class ESocketError : public Exception {
public:
    using Exception::Exception;
};
