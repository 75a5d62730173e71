#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

// Who may read the talent board: the password check and the tokens it
// hands out. A wrong password costs its sender a second, and the tries of
// one address are judged one at a time, a second apart, however many
// connections it opens, so a guesser gets one guess a second. A board
// without a password (allowed on loopback only) admits everyone. Times are
// milliseconds of one monotonic clock passed in, so tests need no waiting.
class BoardGate
{
public:
    static constexpr qint64 penaltyMs = 1000;

    explicit BoardGate(const QString& password = QString());

    bool needsPassword() const { return !passwordHash.isEmpty(); }
    // Books the next turn of `peer` (an address as text) for one password
    // try and returns when it comes: now for the first, a second after the
    // previous turn for the ones that follow.
    qint64 bookTry(const QString& peer, qint64 nowMs);
    // Judges a try at its turn: a token for the right password, else an
    // empty string.
    QString tryPassword(const QString& password);
    bool isValidToken(const QString& token) const;

private:
    static QByteArray hashOf(const QString& text);

    QByteArray passwordHash;
    QSet<QString> tokens;
    QHash<QString, qint64> nextTurn;
};
