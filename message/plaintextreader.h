#pragma once

#include <cstddef>

class Message;

// Decodes the frame a unit sends nearly always: one element with attributes
// only, "<name a="v" .../>" or "<name ...></name>", values with the five
// predefined entities and character references. It builds the same tree as
// the stream reader would and declines, leaving the message untouched,
// whenever the input holds anything else (children, text, comments, CDATA,
// a declaration, namespaces, white space inside values, unusual names or
// bytes, repeated attributes), so the stream reader keeps every such case.
class PlainTextReader
{
public:
    // True when the frame was plain and `message` now holds its name and
    // attributes (added to those already there; the caller clears first).
    static bool read(const char* data, size_t size, Message& message);
};
