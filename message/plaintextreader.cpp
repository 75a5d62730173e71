#include "message/plaintextreader.h"

#include "message/message.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Attributes a frame may carry on this path; a unit sends at most ten.
constexpr size_t max_attributes = 32;

struct Span
{
    const char* begin;
    size_t size;
};

struct Attribute
{
    Span name;
    Span value;
    bool hasReference;
};

bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes a value may hold as they are: printable ASCII but the quotes and
// markup. Scanning runs of them is most of the work.
struct PlainBytes
{
    bool table[256] = {};
    PlainBytes()
    {
        for (int c = 0x20; c < 0x80; ++c) {
            table[c] = c != '"' && c != '\'' && c != '&' && c != '<';
        }
    }
};
const PlainBytes plainBytes;

bool sameSpan(Span a, Span b)
{
    return a.size == b.size && std::memcmp(a.begin, b.begin, a.size) == 0;
}

// What XML lets a document carry; the stream reader refuses the rest.
bool isXmlCodePoint(uint32_t c)
{
    if (c < 0x20) {
        return c == 0x9 || c == 0xa || c == 0xd;
    }
    return (c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

// Length of a well-formed UTF-8 sequence of an XML character at `p`, or 0.
// Anything the UTF-8 decoder would replace (overlong forms, surrogates,
// truncation) goes to the stream reader, which owns that behaviour.
size_t utf8Length(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    size_t length;
    uint32_t c;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        c = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        c = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xc0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (p[i] & 0x3f);
    }
    const uint32_t smallest = length == 3 ? 0x800 : 0x10000;
    if (length > 2 && c < smallest) {
        return 0;
    }
    return isXmlCodePoint(c) ? length : 0;
}

// Reads the reference after '&' up to and including ';' and returns the
// position after it, or null when it is not one this path takes.
const unsigned char* readReference(const unsigned char* p, const unsigned char* end, uint32_t& code)
{
    static const struct
    {
        const char* name;
        char value;
    } predefined[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    const size_t left = static_cast<size_t>(end - p);
    if (left > 0 && *p != '#') {
        for (const auto& entity : predefined) {
            const size_t size = std::strlen(entity.name);
            if (left >= size && std::memcmp(p, entity.name, size) == 0) {
                code = static_cast<unsigned char>(entity.value);
                return p + size;
            }
        }
        return nullptr;
    }
    ++p;
    const bool hex = p < end && *p == 'x';
    if (hex) {
        ++p;
    }
    // Eight digits cover every code point, leading zeros included; longer
    // runs are left to the reader rather than risking an overflow here.
    uint32_t value = 0;
    int digits = 0;
    for (; p < end && *p != ';'; ++p, ++digits) {
        const unsigned char c = *p;
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return nullptr;
        }
        if (digits == 8) {
            return nullptr;
        }
        value = value * (hex ? 16 : 10) + digit;
    }
    if (p == end || digits == 0 || !isXmlCodePoint(value)) {
        return nullptr;
    }
    code = value;
    return p + 1;
}

const unsigned char* readName(const unsigned char* p, const unsigned char* end, Span& name)
{
    if (p == end || !isNameStart(*p)) {
        return nullptr;
    }
    const unsigned char* start = p;
    while (p < end && isNameChar(*p)) {
        ++p;
    }
    name = {reinterpret_cast<const char*>(start), static_cast<size_t>(p - start)};
    return p;
}

std::string decodeValue(const Attribute& attribute)
{
    if (!attribute.hasReference) {
        return std::string(attribute.value.begin, attribute.value.size);
    }
    std::string out;
    out.reserve(attribute.value.size);
    const auto* p = reinterpret_cast<const unsigned char*>(attribute.value.begin);
    const unsigned char* end = p + attribute.value.size;
    while (p < end) {
        if (*p == '&') {
            uint32_t code = 0;
            p = readReference(p + 1, end, code);
            appendUtf8(out, code);
        } else {
            out.push_back(static_cast<char>(*p++));
        }
    }
    return out;
}

} // namespace

bool PlainTextReader::read(const char* data, size_t size, Message& message)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = p + size;
    if (p == end || *p != '<') {
        return false;
    }
    Span elementName;
    p = readName(p + 1, end, elementName);
    if (!p) {
        return false;
    }

    std::array<Attribute, max_attributes> attributes;
    size_t count = 0;
    bool selfClosing = false;
    for (;;) {
        const unsigned char* const beforeSpace = p;
        while (p < end && isSpace(*p)) {
            ++p;
        }
        if (p == end) {
            return false;
        }
        if (*p == '/' || *p == '>') {
            selfClosing = *p == '/';
            ++p;
            break;
        }
        // Attributes need white space before them; namespace declarations
        // and other reserved "xml" names are the reader's business.
        Attribute attribute{};
        if (p == beforeSpace || count == max_attributes) {
            return false;
        }
        p = readName(p, end, attribute.name);
        if (!p ||
            (attribute.name.size >= 3 && (attribute.name.begin[0] | 0x20) == 'x' &&
             (attribute.name.begin[1] | 0x20) == 'm' && (attribute.name.begin[2] | 0x20) == 'l')) {
            return false;
        }
        while (p < end && isSpace(*p)) {
            ++p;
        }
        if (p == end || *p != '=') {
            return false;
        }
        ++p;
        while (p < end && isSpace(*p)) {
            ++p;
        }
        if (p == end || (*p != '"' && *p != '\'')) {
            return false;
        }
        const unsigned char quote = *p++;
        const unsigned char* const valueStart = p;
        for (;;) {
            while (p < end && plainBytes.table[*p]) {
                ++p;
            }
            if (p == end) {
                return false;
            }
            const unsigned char c = *p;
            if (c == quote) {
                break;
            }
            if (c < 0x20 || c == '<') {
                // Control bytes, and the white space the reader would
                // normalise to blanks, stay with the reader.
                return false;
            }
            if (c == '&') {
                uint32_t code = 0;
                p = readReference(p + 1, end, code);
                if (!p) {
                    return false;
                }
                attribute.hasReference = true;
            } else if (c >= 0x80) {
                const size_t length = utf8Length(p, end);
                if (length == 0) {
                    return false;
                }
                p += length;
            } else {
                ++p;
            }
        }
        attribute.value = {reinterpret_cast<const char*>(valueStart),
                           static_cast<size_t>(p - valueStart)};
        ++p;
        for (size_t i = 0; i < count; ++i) {
            if (sameSpan(attributes[i].name, attribute.name)) {
                return false;
            }
        }
        attributes[count++] = attribute;
    }

    if (selfClosing) {
        if (p == end || *p != '>') {
            return false;
        }
    } else {
        // Only an immediate end tag: "<a></a>" has neither text nor children.
        const size_t closing = elementName.size + 3;
        if (static_cast<size_t>(end - p) < closing || p[0] != '<' || p[1] != '/' ||
            std::memcmp(p + 2, elementName.begin, elementName.size) != 0 || p[closing - 1] != '>') {
            return false;
        }
    }

    // The stream reader decodes the whole buffer before its first token, so
    // an encoding fault even after the element would make it read nothing.
    // Only ASCII is taken after the element here.
    for (const unsigned char* rest = p; rest < end; ++rest) {
        if (*rest >= 0x80) {
            return false;
        }
    }

    message.name.assign(elementName.begin, elementName.size);
    for (size_t i = 0; i < count; ++i) {
        message.attributes.set(std::string(attributes[i].name.begin, attributes[i].name.size),
                               AttributeValue::from_string(decodeValue(attributes[i])));
    }
    return true;
}
