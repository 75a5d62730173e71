/*
 * Converts a line's caller between CallerInfo and its "ancillary_data" message, and turns gender
 * and mood indices into translated words. fromMessage reads each caller field with a default,
 * toMessage writes them all plus the line id, and resetMessage writes only cleared texts, the
 * neutral words and the line id. The name tables are marked for translation here and translated on
 * each call, and static asserts hold them to the key arrays' lengths.
 */
#include "session/callerinfo.h"

#include "message/message.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// Translated in the caller editor's context, where translators meet them.
const char* const genderNames[] = {QT_TRANSLATE_NOOP("InfoEdit", "Unknown"),
                                   QT_TRANSLATE_NOOP("InfoEdit", "Male"),
                                   QT_TRANSLATE_NOOP("InfoEdit", "Female")};
static_assert(std::size(genderNames) == CallerInfo::genderKeys.size(), "one name per gender");

const char* const moodNames[] = {
    QT_TRANSLATE_NOOP("InfoEdit", "Neutral"), QT_TRANSLATE_NOOP("InfoEdit", "Happy"),
    QT_TRANSLATE_NOOP("InfoEdit", "Sad"),     QT_TRANSLATE_NOOP("InfoEdit", "Crying"),
    QT_TRANSLATE_NOOP("InfoEdit", "Angry"),   QT_TRANSLATE_NOOP("InfoEdit", "Rude"),
    QT_TRANSLATE_NOOP("InfoEdit", "Shocked"), QT_TRANSLATE_NOOP("InfoEdit", "Embarassed"),
    QT_TRANSLATE_NOOP("InfoEdit", "Eyeroll"), QT_TRANSLATE_NOOP("InfoEdit", "Crazy"),
};
static_assert(std::size(moodNames) == CallerInfo::moodKeys.size(), "one name per mood");

} // namespace

QString CallerInfo::genderName(quint32 genderidx)
{
    // An index past the table falls back to entry 0: 7 gives "Unknown", like 0.
    return QCoreApplication::translate("InfoEdit",
                                       genderNames[genderidx < std::size(genderNames) ? genderidx : 0]);
}

QString CallerInfo::moodName(quint32 moodidx)
{
    // Wraps rather than clamps: moodidx 13 gives 13 % 10 = 3, "Crying".
    return QCoreApplication::translate("InfoEdit", moodNames[moodidx % std::size(moodNames)]);
}

const QString& CallerInfo::neutralGender()
{
    // Built once on first use and shared by every default-constructed CallerInfo, so a new value
    // copies instead of allocating.
    static const QString word = QLatin1String(genderKeys[0]);
    return word;
}

const QString& CallerInfo::neutralMood()
{
    static const QString word = QLatin1String(moodKeys[0]);
    return word;
}

CallerInfo CallerInfo::fromMessage(const Message& message)
{
    const MessageAttributes& a = message.attributes;
    CallerInfo info;
    info.name = a.get_string(nameAttribute, QString());
    info.location = a.get_string(locationAttribute, QString());
    info.topic = a.get_string(topicAttribute, QString());
    info.notes = a.get_string(notesAttribute, QString());
    // A present value is always converted; only a missing attribute yields 0.
    info.genderidx = a.get_uint(genderIndexAttribute, 0);
    info.gender = a.get_string(genderAttribute, QString());
    info.moodidx = a.get_uint(moodIndexAttribute, 0);
    info.mood = a.get_string(moodAttribute, QString());
    return info;
}

Message CallerInfo::toMessage(uint lineId) const
{
    Message message;
    message.name = messageName;
    MessageAttributes& a = message.attributes;
    a.set_string(nameAttribute, name);
    a.set_string(locationAttribute, location);
    a.set_string(topicAttribute, topic);
    a.set_string(notesAttribute, notes);
    a.set_string(genderAttribute, gender);
    a.set_uint(genderIndexAttribute, genderidx);
    a.set_string(moodAttribute, mood);
    a.set_uint(moodIndexAttribute, moodidx);
    // Call order does not matter on the wire: the attribute set keeps names sorted.
    a.set_uint(lineAttribute, lineId);
    return message;
}

Message CallerInfo::resetMessage(uint lineId)
{
    Message message;
    message.name = messageName;
    MessageAttributes& a = message.attributes;
    // Set to empty strings rather than left out, so these fields are sent present and empty.
    for (const char* text : {nameAttribute, locationAttribute, topicAttribute, notesAttribute}) {
        a.set_string(text, "");
    }
    a.set_string(genderAttribute, genderKeys[0]);
    a.set_string(moodAttribute, moodKeys[0]);
    a.set_uint(lineAttribute, lineId);
    return message;
}

bool CallerInfo::operator==(const CallerInfo& other) const
{
    return name == other.name && location == other.location && topic == other.topic &&
           notes == other.notes && genderidx == other.genderidx && gender == other.gender &&
           moodidx == other.moodidx && mood == other.mood;
}
