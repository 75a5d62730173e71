#pragma once

#include <cstddef>

class Message;

// The general text reader on QXmlStreamReader: any well-formed document,
// children and character data included; a malformed one leaves what was read
// before the fault. Throws Exception for nesting beyond Message::max_depth.
class StreamTextReader
{
public:
    // Fills `message` (already cleared by the caller) from the top element.
    static void read(const char* data, size_t size, Message& message);
};
