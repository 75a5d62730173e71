#include "message/plaintextwriter.h"

#include "message/message.h"
#include "message/treewalk.h"

namespace {

const char declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Names are written unescaped by the stream writer; only printable ASCII is
// taken here, so nothing needs filtering.
bool appendName(std::string& out, const std::string& name)
{
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x80) {
            return false;
        }
    }
    out += name;
    return true;
}

// The stream writer's escaping of attribute values: markup characters and
// the white space that a reader would otherwise normalise become references,
// other control characters are dropped.
bool appendValue(std::string& out, const std::string& value)
{
    for (const char c : value) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default: {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80) {
                return false;
            }
            if (u >= 0x20) {
                out.push_back(c);
            }
        }
        }
    }
    return true;
}

} // namespace

bool PlainTextWriter::write(const Message& message, std::string& out)
{
    std::string text;
    text.reserve(sizeof declaration + 64 + 32 * message.attributes.size());
    text += declaration;
    bool plain = true;
    // Pending '>' of an element whose content has not started: an element
    // without children closes as "/>", like the stream writer does.
    bool open = false;
    walk(
        message,
        [&](const Message& m) {
            if (!plain) {
                return;
            }
            if (open) {
                text.push_back('>');
            }
            text.push_back('<');
            plain = appendName(text, m.name);
            for (auto it = m.attributes.begin(); plain && it != m.attributes.end(); ++it) {
                text.push_back(' ');
                plain = appendName(text, it->first);
                text += "=\"";
                const AttributeValue& value = it->second;
                plain = plain &&
                        (value.kind == AttributeValue::String ? appendValue(text, value.string)
                                                              : appendValue(text, value.text()));
                text.push_back('"');
            }
            open = true;
        },
        [&](const Message& m) {
            if (!plain) {
                return;
            }
            if (open) {
                text += "/>";
                open = false;
            } else {
                text += "</";
                text += m.name;
                text.push_back('>');
            }
        });
    if (!plain) {
        return false;
    }
    out.swap(text);
    return true;
}
