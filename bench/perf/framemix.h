#pragma once

#include "message/message.h"

#include <QByteArray>
#include <string>
#include <vector>

// The traffic of a busy unit as the benchmarks replay it: out of every ten
// frames seven "line_status" with their nine attributes, two "timer_tick"
// and one "ancillary_data" with nine attributes.
class FrameMix
{
public:
    static std::vector<Message> messages();
    // The text form on the wire (no declaration, no NUL), in mix order.
    static std::vector<std::string> frames();
    // `count` frames cycling through the mix, each followed by its NUL.
    static QByteArray wire(int count);
};
