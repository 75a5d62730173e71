#pragma once

#include <QMetaType>

#include <cstdint>

// One control surface of the unit. The surface controller owns and fills the
// records; lines only read them through the pointer it hands out.
struct Surface
{
    bool online = false;
    // 0 unknown, 1 studio, 2 screener.
    int32_t type = 0;
    // 0-5.
    int32_t id = 0;
};

Q_DECLARE_METATYPE(Surface*)
