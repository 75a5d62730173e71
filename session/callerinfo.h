#pragma once

#include <QString>

class Message;

// The caller on one line as a screener types it, and the attributes of
// "ancillary_data" that carry it both ways. The names below are the only
// spelling of those attributes.
struct CallerInfo
{
    static constexpr const char* messageName = "ancillary_data";
    static constexpr const char* nameAttribute = "name";
    static constexpr const char* locationAttribute = "location";
    static constexpr const char* topicAttribute = "topic";
    static constexpr const char* notesAttribute = "notes";
    static constexpr const char* genderAttribute = "gender";
    static constexpr const char* genderIndexAttribute = "genderidx";
    static constexpr const char* moodAttribute = "mood";
    static constexpr const char* moodIndexAttribute = "moodidx";
    static constexpr const char* lineAttribute = "line_id";
    static constexpr const char* localAttribute = "local";

    // Reads the caller fields; a missing text reads as empty, a missing
    // index as 0.
    static CallerInfo fromMessage(const Message& message);
    // The complete "ancillary_data" for a line, as the caller editor sends
    // it on every change.
    Message toMessage(uint lineId) const;
    // What a line sends when it has no call of ours: texts cleared, gender
    // and mood back to their neutral words, the indices left out.
    static Message resetMessage(uint lineId);

    bool hasText() const
    {
        return !name.isEmpty() || !location.isEmpty() || !topic.isEmpty() || !notes.isEmpty();
    }

    QString name;
    QString location;
    QString topic;
    QString notes;
    // 1 male, 2 female, anything else unknown.
    quint32 genderidx = 0;
    QString gender = QStringLiteral("unknown");
    // Shown as emoticon moodidx % 10.
    quint32 moodidx = 0;
    QString mood = QStringLiteral("neutral");
};
