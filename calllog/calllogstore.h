#pragma once

#include "calllog/callrecord.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <QVector>

// The call log on disk: one SQLite file, readable by its owner only. Calls
// are queued in memory as they change and written together in one
// transaction a moment later (at once when a call ends), so the windows'
// receive paths never wait for the disk and a crash loses at most what
// changed in the last second. If the file cannot be opened the log warns
// and records nothing; the program runs on without it.
class CallLogStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int schemaVersion = 1;
    static constexpr int flushDelayMs = 1000;

    // "calllog.sqlite" in the user's data location.
    static QString defaultPath();
    // Name and location without case or white space, or empty when the name
    // is empty: calls with the same key come from the same caller.
    static QString callerKey(const QString& name, const QString& location);

    explicit CallLogStore(const QString& path = defaultPath(), QObject* parent = nullptr);
    ~CallLogStore() override;

    bool isOpen() const { return open; }
    QString path() const { return filePath; }

    // A new call's id, never used before in this file.
    qint64 newCallId();
    // Takes the latest state of a call; written with the next flush.
    void queue(const CallRecord& call);
    bool hasQueued() const { return !pending.isEmpty(); }

    // Calls that started in [from, to] (local dates, both included; an
    // invalid date leaves that end open) and hold `filter` in any text,
    // case-insensitively; newest first. Writes what is queued first.
    QVector<CallRecord> calls(const QString& filter = QString(), const QDate& from = QDate(),
                              const QDate& to = QDate());
    // The caller's calls other than `exceptId`, newest first.
    QVector<CallRecord> callsOfCaller(const QString& key, qint64 exceptId);

    // Deletes calls that started more than `days` days before `now` (ms
    // since the epoch); returns how many went.
    int prune(int days, qint64 now);
    // Deletes every call, queued ones included.
    bool clear();

signals:
    // The file holds new content (after a flush, prune or clear).
    void changed();

public slots:
    // Writes every queued call in one transaction.
    void flush();

private:
    bool openDatabase();
    bool migrate();
    QVector<CallRecord> select(const QString& where, const QVariantList& values);

    QString filePath;
    QString connectionName;
    QSqlDatabase db;
    bool open = false;
    qint64 lastId = 0;
    QHash<qint64, CallRecord> pending;
    QTimer flushTimer;
};
