#include "ipc/logger.h"

#include <cstdarg>
#include <cstdio>

Q_LOGGING_CATEGORY(zaviIpc, "zavi.ipc", QtInfoMsg)

namespace {
constexpr size_t text_capacity = 4096;
}

Logger::Logger()
{
    for (uint32_t& threshold : levels) {
        threshold = default_threshold;
    }
}

Logger::~Logger() = default;

Logger& Logger::instance()
{
    // Built on first use so that logging from any static initialiser is safe.
    static Logger logger;
    return logger;
}

void Logger::log(unsigned level, const char* format, ...)
{
    if (level > levels[0]) {
        return;
    }
    char text[text_capacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    output(1u, level, text);
}

void Logger::output(unsigned, unsigned level, const char* text)
{
    // The line break is the message handler's to add.
    if (level == 0) {
        qCWarning(zaviIpc, "%s", text);
    } else {
        qCInfo(zaviIpc, "%s", text);
    }
}
