#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

// One message of a Qt Linguist .ts file: the key a tr() call looks it up by
// (context, source, disambiguation, whether it takes a number) and what the
// file translates it to (one text, or one per plural form).
struct TsMessage
{
    QString context;
    QString source;
    QString disambiguation;
    bool numerus = false;
    QStringList translations;
};

// The current messages of a .ts file (vanished and obsolete ones left out);
// `problem` says why none could be read.
inline QVector<TsMessage> readTsFile(const QString& path, QString& problem)
{
    QVector<TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot read ") + path;
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage current;
    bool gone = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("message") && !gone) {
            messages.append(current);
        }
        if (!xml.isStartElement()) {
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            current = TsMessage();
            current.context = context;
            current.numerus =
                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            gone = false;
        } else if (name == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            current.disambiguation = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const auto type = xml.attributes().value(QLatin1String("type"));
            gone = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
            if (!current.numerus) {
                current.translations.append(xml.readElementText());
            }
        } else if (name == QLatin1String("numerusform")) {
            current.translations.append(xml.readElementText());
        }
    }
    if (xml.hasError()) {
        problem = path + QStringLiteral(": ") + xml.errorString();
    }
    return messages;
}
