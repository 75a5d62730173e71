#include "message/exception.h"

#include <cstdarg>
#include <cstdio>

Exception::Exception(const char* format, ...)
{
    m_text[0] = '\0';
    va_list args;
    va_start(args, format);
    // vsnprintf truncates and always terminates, so an oversized text is cut
    // at 4,095 characters rather than overrunning the buffer.
    std::vsnprintf(m_text, sizeof m_text, format, args);
    va_end(args);
}

const char* Exception::what() const noexcept
{
    return m_text;
}
