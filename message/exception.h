#pragma once

#include "message/compiler.h"

#include <exception>

// The error type of the message and transport layers. Every text starts with
// the failing operation's name, a colon and a blank ("get_ushort: message too
// short"). Thrown by value, caught as const std::exception&.
class Exception : public std::exception
{
public:
    explicit Exception(const char* format, ...) ZAVI_PRINTF_FORMAT(2, 3);

    // At most 4,095 characters of the formatted text are kept.
    const char* what() const noexcept override;

private:
    char m_text[4096];
};
