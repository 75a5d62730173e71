#pragma once

#include "message/message.h"

#include <QByteArray>
#include <QString>

// Canonical one-line dump of a tree for comparisons with readable failures:
// name(key=kind:hex ...)[children], text left out (neither writer carries it).
// Values can be dumped as the string their text form would read back as.
inline QString dumpMessage(const Message& message, bool asText = false)
{
    QString out = QString::fromLatin1(QByteArray::fromStdString(message.name).toHex()) + "(";
    for (const auto& [key, value] : message.attributes) {
        const AttributeValue v = asText ? AttributeValue::from_string(value.text()) : value;
        out += QString::fromLatin1(QByteArray::fromStdString(key).toHex()) + "=" +
               QString::number(v.kind) + ":" +
               QString::fromLatin1(QByteArray::fromStdString(v.raw()).toHex()) + " ";
    }
    out += ")[";
    for (const auto& group : message.children) {
        for (const auto& child : group.second) {
            out += dumpMessage(*child, asText) + ",";
        }
    }
    return out + "]";
}

inline std::string bytesFromHex(const char* hex)
{
    return QByteArray::fromHex(hex).toStdString();
}

inline QByteArray hexOf(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toHex(' ');
}
