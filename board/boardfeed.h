#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>

class IPCObject;
class Lines;
class LineStatus;
class Message;

// What the talent board shows of one unit window, as JSON built from what
// the lines and the session know: a snapshot for a browser that arrives and
// the changes after it. It follows the lines only while watching (a browser
// is admitted), so a board nobody reads adds nothing to the work on each
// frame; the studio chat, a few messages a minute, it keeps always, so that
// a browser arriving mid-show sees what was said. Changes of lines reported
// in one pass of the event loop go out as one message after it.
//
// The session and the lines belong to the unit window; they are guarded,
// so the feed may outlive them.
class BoardFeed : public QObject
{
    Q_OBJECT

public:
    static constexpr int keptChatMessages = 50;

    BoardFeed(IPCObject* session, Lines* lines, QObject* parent = nullptr);

    void setWatching(bool on);
    bool isWatching() const { return watching; }

    // Everything a browser needs to draw the page.
    QJsonObject snapshot() const;
    // One line as the board shows it (index zero-based).
    QJsonObject lineObject(uint index) const;
    QJsonObject unitObject() const;
    // The page's own texts, in the program's language.
    static QJsonObject texts();

public slots:
    // Who the unit window is and how its connection stands, as its badge
    // says it; `live` when the unit's data is current.
    void setUnitState(const QString& identity, const QString& summary, bool live);

signals:
    // A message for every admitted browser.
    void outgoing(const QJsonObject& message);

private:
    void lineReported(uint index);
    void ticked();
    void linesRecounted();
    void chatReceived(const Message& message);
    void unitChanged();
    void flush();

    QPointer<IPCObject> session;
    QPointer<Lines> lines;
    bool watching = false;
    QList<QMetaObject::Connection> watchConnections;
    QSet<uint> dirtyLines;
    QTimer flushTimer;
    std::deque<QJsonObject> chat;
    QString identity;
    QString summary;
    bool live = false;
    int silentSeconds = 0;
};
