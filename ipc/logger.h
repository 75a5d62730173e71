#pragma once

#include "message/compiler.h"

#include <QLoggingCategory>

#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(zaviIpc)

// Diagnostic lines of the transport layer. There is one process-wide instance;
// further instances exist only to redirect output (tests).
class Logger
{
public:
    static constexpr int category_count = 32;
    static constexpr uint32_t default_threshold = 2;

    Logger();
    virtual ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    static Logger& instance();

    // Writes the formatted text (at most 4,095 characters) when the level is
    // at most category 0's threshold; 0 is the most important level.
    void log(unsigned level, const char* format, ...) ZAVI_PRINTF_FORMAT(3, 4);

    // Per-category thresholds; a line is written when level <= threshold.
    uint32_t levels[category_count];

protected:
    // Writes one line; categories is a bit mask. Goes to the "zavi.ipc"
    // logging category (standard error by default): level 0 as a warning,
    // the rest as information.
    virtual void output(unsigned categories, unsigned level, const char* text);
};
