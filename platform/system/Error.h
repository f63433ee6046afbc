#pragma once

#include <stdexcept>
#include <string>

// The errors that the platform's services raise. Only the application object catches them,
// around each event handler, and shows the message to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// The profile (INI) file service refused a write.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// The registry holds a value of a type the reader was not asked for.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};
