#include "message/streamtextwriter.h"

#include "message/message.h"
#include "message/treewalk.h"

#include <QByteArray>
#include <QXmlStreamWriter>

namespace {

bool isXmlChar(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x20) {
        return u == 0x9 || u == 0xa || u == 0xd;
    }
    return u != 0xfffe && u != 0xffff;
}

// Characters XML cannot carry are dropped. The writer already drops them from
// values but not from names, and a NUL written there would end the frame early.
QString xmlText(const std::string& utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
    for (const QChar c : text) {
        if (!isXmlChar(c)) {
            QString kept;
            kept.reserve(text.size());
            for (const QChar k : text) {
                if (isXmlChar(k)) {
                    kept.append(k);
                }
            }
            return kept;
        }
    }
    return text;
}

} // namespace

void StreamTextWriter::write(const Message& message, std::string& out, bool autoFormat)
{
    QByteArray array;
    QXmlStreamWriter writer(&array);
    writer.setAutoFormatting(autoFormat);
    writer.writeStartDocument();
    walk(
        message,
        [&writer](const Message& m) {
            writer.writeStartElement(xmlText(m.name));
            for (const auto& [key, value] : m.attributes) {
                writer.writeAttribute(xmlText(key), xmlText(value.text()));
            }
        },
        [&writer](const Message&) { writer.writeEndElement(); });
    writer.writeEndDocument();
    // writeEndDocument() always adds a line break after the element. The
    // text form ends at the element: the frame on the wire is the element
    // and its NUL, with no white space between them.
    if (array.endsWith('\n')) {
        array.chop(1);
    }
    out.assign(array.constData(), static_cast<size_t>(array.size()));
}
