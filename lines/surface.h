#pragma once

#include <QMetaType>

#include <cstdint>

// One control surface of the unit. The surface controller owns and fills the
// records; lines only read them through the pointer it hands out.
struct Surface
{
    bool online = false;
    enum Type : int32_t { Unknown = 0, Studio = 1, Screener = 2 };

    // A Type.
    int32_t type = Unknown;
    // 0-5.
    int32_t id = 0;
};

Q_DECLARE_METATYPE(Surface*)
