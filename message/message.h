#pragma once

#include "message/messageattributes.h"

#include <QMetaType>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A named node with typed attributes, a text and owned children grouped by
// name. A plain value type: copies are deep and independent.
//
// Copying, destruction and both writers walk the tree with an explicit stack,
// so a tree of any depth built by code is safe. Readers work on bytes from the
// network and reject nesting deeper than max_depth with an Exception.
class Message
{
public:
    // Groups in byte-wise name order, each group in the order children were added.
    using Children = std::map<std::string, std::vector<std::unique_ptr<Message>>>;

    // Far beyond anything a unit sends (its messages are one or two levels).
    static constexpr int max_depth = 256;

    Message();
    explicit Message(const std::string& bytes); // default construction + read_from_string
    Message(const Message& other);
    Message(Message&& other) noexcept;
    Message& operator=(const Message& other);
    Message& operator=(Message&& other);
    ~Message();

    // Removes attributes and children; name and text stay.
    void clear();
    // The parent owns the new child; the pointer stays valid while it does.
    Message* add_child(const std::string& name);
    // Total number of children over all groups.
    size_t child_count() const;

    // Format 0: tag byte 0x00 and the compact record; throws Exception when a
    // name, key, string value or count does not fit 16 bits, leaving `out`
    // untouched. Format 1: the XML text form, declaration included, ending
    // right after the element's closing '>'. Other codes leave `out` untouched.
    void write_to_string(int format, std::string& out, bool auto_format) const;
    // Clears, then fills from compact (first byte 0x00) or text ('<' or 0x01)
    // bytes; any other first byte leaves the message empty. Throws Exception
    // for a short compact record or nesting beyond max_depth; the message then
    // holds what was read so far. Malformed text is not an error: the tree
    // keeps what was read before the fault.
    void read_from_string(const std::string& bytes);
    // The same on bytes held elsewhere, as the receive path has them.
    void read_from_bytes(const char* data, size_t size);

    std::string name;
    std::string text;
    MessageAttributes attributes;
    Children children;
};

Q_DECLARE_METATYPE(Message)

// Removes a leading "<?...?>" declaration and whatever precedes the next '<'.
std::string strip_xml_declaration(const std::string& text);

// Compact reader. Each checks what is left before `end` and throws Exception
// "<reader>: message too short" on a shortage; the primitives advance `pos`.
uint16_t get_ushort(const char*& pos, const char* end);
uint8_t get_uchar(const char*& pos, const char* end);
// Reads one record at `pos` into `message` (at nesting level `depth`, the top
// being 1) and returns the position after it.
const char* parse_string_compact(Message& message, const char* pos, const char* end, int depth = 1);
