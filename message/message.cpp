/*
 * Builds, copies, moves, destroys, writes and reads Message trees. Copying, move assignment and
 * destruction use explicit work lists, so no recursion runs through ~Message. Format 0 writing
 * hands every node to appendCompactRecord through walk; each record ends in its child count, which
 * tells parse_string_compact how many records to read below it, one recursion per level bounded by
 * max_depth. Text is handled by the plain and stream classes: the plain ones are tried first and
 * the stream ones take over when they decline.
 */
#include "message/message.h"

#include "message/exception.h"
#include "message/plaintextreader.h"
#include "message/plaintextwriter.h"
#include "message/streamtextreader.h"
#include "message/streamtextwriter.h"
#include "message/treewalk.h"

namespace {

// Detaches grandchildren into a work list before anything is deleted, so
// destroying a deep tree never recurses through ~Message.
void destroyChildren(Message::Children& children)
{
    // Only children with children of their own go on the pending list; the rest are freed by
    // groups.clear() with empty maps, so their destructors do no further work. Each pending
    // message is freed at the end of its pass, after its own children were detached.
    std::vector<std::unique_ptr<Message>> pending;
    auto detach = [&pending](Message::Children& groups) {
        for (auto& group : groups) {
            for (auto& child : group.second) {
                if (!child->children.empty()) {
                    pending.push_back(std::move(child));
                }
            }
        }
        groups.clear();
    };
    detach(children);
    while (!pending.empty()) {
        std::unique_ptr<Message> message = std::move(pending.back());
        pending.pop_back();
        detach(message->children);
    }
}

// Low byte first, the order get_ushort reads back: 300 becomes 2c 01.
void appendUShort(std::string& out, size_t value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

// A length or count written as its low 16 bits would make the record disagree
// with its bytes and desynchronise the reader, so it is refused instead.
void checkFits(size_t value, const char* what)
{
    if (value > 0xffff) {
        throw Exception("write_to_string: %s %zu exceeds the compact limit of 65535", what, value);
    }
}

// Record layout: name length and name, attribute count, then for each attribute key length and
// key, one kind byte, value length and raw value, and last the child count; the children's records
// are appended separately.
void appendCompactRecord(std::string& out, const Message& message)
{
    checkFits(message.name.size(), "name length");
    checkFits(message.attributes.size(), "attribute count");
    const size_t childCount = message.child_count();
    checkFits(childCount, "child count");

    appendUShort(out, message.name.size());
    out += message.name;
    appendUShort(out, message.attributes.size());
    for (const auto& [key, value] : message.attributes) {
        const std::string raw = value.raw();
        checkFits(key.size(), "key length");
        checkFits(raw.size(), "value length");
        appendUShort(out, key.size());
        out += key;
        out.push_back(static_cast<char>(value.kind & 0xff));
        appendUShort(out, raw.size());
        out += raw;
    }
    appendUShort(out, childCount);
}

void throwTooDeep(const char* reader)
{
    throw Exception("%s: message nested deeper than %d levels", reader, Message::max_depth);
}

// The byte string is built from the count, so zero bytes inside a name, key or value are kept.
std::string takeBytes(const char*& pos, const char* end, size_t count)
{
    if (end - pos < static_cast<ptrdiff_t>(count)) {
        throw Exception("%s: message too short", "parse_string_compact");
    }
    std::string bytes(pos, count);
    pos += count;
    return bytes;
}

} // namespace

Message::Message() = default;

Message::Message(const std::string& bytes)
{
    read_from_string(bytes);
}

Message::Message(const Message& other)
{
    // Explicit work list instead of recursion; each child's slot is created in
    // order when its parent is copied, so the processing order does not matter.
    std::vector<std::pair<const Message*, Message*>> work{{&other, this}};
    while (!work.empty()) {
        const auto [source, target] = work.back();
        work.pop_back();
        target->name = source->name;
        target->text = source->text;
        target->attributes = source->attributes;
        for (const auto& [groupName, group] : source->children) {
            // Only each new child's heap object goes on the work list, so the group vector may
            // grow without invalidating any entry.
            auto& copies = target->children[groupName];
            copies.reserve(group.size());
            for (const auto& child : group) {
                copies.push_back(std::make_unique<Message>());
                work.emplace_back(child.get(), copies.back().get());
            }
        }
    }
}

// Clearing guarantees the source is left without children, as a moved-from map is only valid but
// unspecified.
Message::Message(Message&& other) noexcept
    : name(std::move(other.name)), text(std::move(other.text)),
      attributes(std::move(other.attributes)), children(std::move(other.children))
{
    other.children.clear();
}

Message& Message::operator=(const Message& other)
{
    if (this != &other) {
        // Copy first: `other` may live inside this tree.
        Message copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The old children are swapped aside and destroyed last: `other` may be a descendant of this node,
// and freeing the old tree first would destroy it before its members were moved.
Message& Message::operator=(Message&& other)
{
    if (this != &other) {
        name = std::move(other.name);
        text = std::move(other.text);
        attributes = std::move(other.attributes);
        Children previous;
        previous.swap(children);
        children = std::move(other.children);
        other.children.clear();
        destroyChildren(previous);
    }
    return *this;
}

Message::~Message()
{
    destroyChildren(children);
}

void Message::clear()
{
    attributes.clear();
    destroyChildren(children);
}

// Same-named children share one group in the order added; the unique_ptr keeps the child in place
// when the vector grows, so the returned pointer stays valid.
Message* Message::add_child(const std::string& childName)
{
    auto& group = children[childName];
    group.push_back(std::make_unique<Message>());
    group.back()->name = childName;
    return group.back().get();
}

size_t Message::child_count() const
{
    size_t count = 0;
    for (const auto& group : children) {
        count += group.second.size();
    }
    return count;
}

void Message::write_to_string(int format, std::string& out, bool auto_format) const
{
    if (format == 0) {
        // Built aside so that a refused tree leaves `out` as it was.
        std::string compact(1, '\0');
        walk(
            *this, [&compact](const Message& m) { appendCompactRecord(compact, m); },
            [](const Message&) {});
        // `out` takes the finished bytes in one step, only after every record was accepted.
        out.swap(compact);
    } else if (format == 1) {
        // With auto_format the stream writer runs directly; otherwise it runs only when the plain
        // writer returns false.
        if (auto_format || !PlainTextWriter::write(*this, out)) {
            StreamTextWriter::write(*this, out, auto_format);
        }
    }
}

void Message::read_from_string(const std::string& bytes)
{
    read_from_bytes(bytes.data(), bytes.size());
}

// clear() keeps name and text, so an empty input or an unknown first byte leaves both as they
// were.
void Message::read_from_bytes(const char* data, size_t size)
{
    clear();
    if (size == 0) {
        return;
    }
    const char first = data[0];
    if (first == '\0') {
        // data + 1 skips the tag; bytes after the top record are ignored.
        parse_string_compact(*this, data + 1, data + size);
    } else if (first == '<') {
        // Nearly every frame from a unit is one plain element; anything the
        // plain reader declines is read in full by the stream reader.
        if (!PlainTextReader::read(data, size, *this)) {
            StreamTextReader::read(data, size, *this);
        }
    } else if (first == '\x01') {
        // The stream reader gets the 0x01 byte still in place.
        StreamTextReader::read(data, size, *this);
    }
}

std::string strip_xml_declaration(const std::string& text)
{
    // Text not starting with "<?" is returned unchanged, as is text whose declaration never
    // closes.
    if (text.compare(0, 2, "<?") != 0) {
        return text;
    }
    // "<?>" counts: its '?' both opens and closes the declaration.
    const size_t close = text.find("?>", 1);
    if (close == std::string::npos) {
        return text;
    }
    // "<?xml?> <a/>" gives "<a/>"; "<?xml?>" alone gives an empty string.
    const size_t next = text.find('<', close + 2);
    return next == std::string::npos ? std::string() : text.substr(next);
}

// Both bytes are read as unsigned, so a byte above 0x7f does not sign-extend.
uint16_t get_ushort(const char*& pos, const char* end)
{
    if (end - pos < 2) {
        throw Exception("%s: message too short", "get_ushort");
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(pos);
    pos += 2;
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint8_t get_uchar(const char*& pos, const char* end)
{
    if (end - pos < 1) {
        throw Exception("%s: message too short", "get_uchar");
    }
    return static_cast<uint8_t>(*pos++);
}

// The top record has depth 1, so 256 nested levels pass and a 257th throws. A repeated key
// replaces the earlier value through set. A child is attached only once its whole record was read,
// so one that fails part way is dropped; children are filed under the name from their own record,
// keeping record order within a group.
const char* parse_string_compact(Message& message, const char* pos, const char* end, int depth)
{
    if (depth > Message::max_depth) {
        throwTooDeep("parse_string_compact");
    }
    message.name = takeBytes(pos, end, get_ushort(pos, end));
    const uint16_t attributeCount = get_ushort(pos, end);
    for (uint16_t i = 0; i < attributeCount; ++i) {
        std::string key = takeBytes(pos, end, get_ushort(pos, end));
        const uint8_t kind = get_uchar(pos, end);
        const std::string raw = takeBytes(pos, end, get_ushort(pos, end));
        message.attributes.set(key, AttributeValue(kind, raw));
    }
    const uint16_t childCount = get_ushort(pos, end);
    for (uint16_t i = 0; i < childCount; ++i) {
        auto child = std::make_unique<Message>();
        pos = parse_string_compact(*child, pos, end, depth + 1);
        auto& group = message.children[child->name];
        group.push_back(std::move(child));
    }
    return pos;
}
