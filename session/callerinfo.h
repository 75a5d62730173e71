#pragma once

#include "session/unitvocabulary.h"

#include <QString>

#include <array>

class Message;

// The caller on one line as a screener types it, and the attributes of
// "ancillary_data" that carry it both ways. The names below are the only
// spelling of the caller's attributes; those that other messages carry too
// come from the unit's vocabulary.
struct CallerInfo
{
    static constexpr const char* messageName = UnitMessage::ancillaryData;
    static constexpr const char* nameAttribute = "name";
    static constexpr const char* locationAttribute = UnitAttribute::location;
    static constexpr const char* topicAttribute = "topic";
    static constexpr const char* notesAttribute = "notes";
    static constexpr const char* genderAttribute = "gender";
    static constexpr const char* genderIndexAttribute = "genderidx";
    static constexpr const char* moodAttribute = "mood";
    static constexpr const char* moodIndexAttribute = "moodidx";
    static constexpr const char* lineAttribute = UnitAttribute::lineId;
    static constexpr const char* localAttribute = "local";
    // The words of "gender" by "genderidx" and of "mood" by "moodidx" (also
    // the moods' image names), in the caller editor's order; the first of
    // each is the neutral one.
    static constexpr std::array<const char*, 3> genderKeys{{"unknown", "male", "female"}};
    static constexpr std::array<const char*, 10> moodKeys{{"neutral", "happy", "sad", "crying",
                                                           "angry", "rude", "shocked", "embarassed",
                                                           "eyeroll", "crazy"}};

    // Reads the caller fields; a missing text reads as empty, a missing
    // index as 0.
    static CallerInfo fromMessage(const Message& message);
    // The complete "ancillary_data" for a line, as the caller editor sends
    // it on every change.
    Message toMessage(uint lineId) const;
    // What a line sends when it has no call of ours: texts cleared, gender
    // and mood back to their neutral words, the indices left out.
    static Message resetMessage(uint lineId);

    // The caller editor's words for a gender ("Unknown" for any index but
    // 1 and 2) and a mood (by moodidx % 10), in the program's language:
    // the editor, the board and the screen reader say them alike.
    static QString genderName(quint32 genderidx);
    static QString moodName(quint32 moodidx);

    bool operator==(const CallerInfo& other) const;
    bool operator!=(const CallerInfo& other) const { return !(*this == other); }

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
    QString gender = neutralGender();
    // Shown as emoticon moodidx % 10.
    quint32 moodidx = 0;
    QString mood = neutralMood();

private:
    // The first keys as shared strings, so that a new value allocates nothing.
    static const QString& neutralGender();
    static const QString& neutralMood();
};
