#include "board/boardgate.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>

BoardGate::BoardGate(const QString& password)
{
    if (!password.isEmpty()) {
        passwordHash = hashOf(password);
    }
}

QByteArray BoardGate::hashOf(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

qint64 BoardGate::bookTry(const QString& peer, qint64 nowMs)
{
    // Old turns would pile up otherwise; an address that waited its second
    // starts afresh.
    for (auto it = nextTurn.begin(); it != nextTurn.end();) {
        it = it.value() <= nowMs ? nextTurn.erase(it) : std::next(it);
    }
    const qint64 turn = std::max(nowMs, nextTurn.value(peer, nowMs));
    nextTurn.insert(peer, turn + penaltyMs);
    return turn;
}

QString BoardGate::tryPassword(const QString& password)
{
    if (!needsPassword()) {
        return QString();
    }
    // Compared as digests of equal length, every byte, so the time taken
    // tells nothing of how much was right.
    const QByteArray given = hashOf(password);
    unsigned char diff = 0;
    for (int i = 0; i < given.size(); ++i) {
        diff |= static_cast<unsigned char>(given.at(i) ^ passwordHash.at(i));
    }
    if (diff != 0) {
        return QString();
    }
    QByteArray raw(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()),
                                          raw.size() / int(sizeof(quint32)));
    const QString token = QString::fromLatin1(raw.toHex());
    tokens.insert(token);
    return token;
}

bool BoardGate::isValidToken(const QString& token) const
{
    return !token.isEmpty() && tokens.contains(token);
}
