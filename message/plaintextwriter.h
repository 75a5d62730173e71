#pragma once

#include <string>

class Message;

// Writes the text form by hand for messages whose names and values are plain
// ASCII, byte for byte what StreamTextWriter gives without auto-formatting,
// and declines (leaving `out` untouched) anything else: other bytes go
// through the stream writer, which owns their conversion and filtering.
class PlainTextWriter
{
public:
    static bool write(const Message& message, std::string& out);
};
