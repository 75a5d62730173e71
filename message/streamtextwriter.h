#pragma once

#include <string>

class Message;

// The general text writer on QXmlStreamWriter: declaration, then the element
// and its children, ending right after the element's closing '>'.
class StreamTextWriter
{
public:
    static void write(const Message& message, std::string& out, bool autoFormat);
};
