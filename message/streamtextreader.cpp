#include "message/streamtextreader.h"

#include "message/exception.h"
#include "message/message.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <climits>
#include <string>

namespace {

std::string toStd(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

// Called with the reader on the element's start token; `depth` is the
// element's level, the top being 1.
void readElement(QXmlStreamReader& reader, Message& message, int depth)
{
    message.name = toStd(reader.name());
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        message.attributes.set(toStd(attribute.name()),
                               AttributeValue(AttributeValue::String, toStd(attribute.value())));
    }
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            break;
        }
        if (token == QXmlStreamReader::StartElement) {
            // Refused before the child is added, so that what was read before
            // the error stays within the limit, as with the compact reader.
            if (depth >= Message::max_depth) {
                throw Exception("%s: message nested deeper than %d levels", "read_from_string",
                                Message::max_depth);
            }
            readElement(reader, *message.add_child(toStd(reader.name())), depth + 1);
        } else if (token == QXmlStreamReader::Characters) {
            // Replaces: only the last run of character data is kept.
            message.text = toStd(reader.text());
        }
    }
}

} // namespace

void StreamTextReader::read(const char* data, size_t size, Message& message)
{
    if (size > static_cast<size_t>(INT_MAX)) {
        throw Exception("read_from_string: message too long");
    }
    QXmlStreamReader reader(QByteArray::fromRawData(data, static_cast<int>(size)));
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            readElement(reader, message, 1);
            return;
        }
    }
}
