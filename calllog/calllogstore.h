#pragma once

#include "calllog/callrecord.h"
#include "calllog/shared/sharedlogsettings.h"

#include <QDate>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

class QLockFile;
class QSqlError;
class SharedLogConnection;
class SharedLogLink;

// The call log's warnings: a file that cannot be opened, read or written.
Q_DECLARE_LOGGING_CATEGORY(zaviCallLog)

// The call log on disk: one SQLite file, readable by its owner only, which
// several windows and several running copies of the program may share. The
// file assigns each call its id when the call is first written; later states
// of a call are queued in memory and written together by id a moment later
// (promptly when asked), so the windows' receive paths rarely wait for the
// disk and a crash loses at most what changed in the last second. A file
// that cannot be used is reported through problem(); a damaged one is moved
// aside and a new log started. The program runs on without a log.
//
// Pointed at a shared log on a PostgreSQL server (setShared), the file is
// also its outbox: every change is still written here first, and the link
// to the server (SharedLogLink, a thread of its own) sends the changed calls
// in the order they changed, each known by the uuid the file gave it, so
// that a resend after an outage or a kill doubles nothing. Reads answer
// from the file at once; the shared history's answer comes later by signal
// (askCalls, askEarlierCalls). Clearing and pruning act on the server too
// and report what it did whenever it answers. Nothing here waits for the
// server.
class CallLogStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int schemaVersion = 4;
    static constexpr int flushDelayMs = 1000;
    // A failed write is tried again this much later.
    static constexpr int retryDelayMs = 5000;
    // Two sightings of a phase of a call on one line whose starts, by the
    // unit's timer, lie this close are the same call: the timer counts whole
    // seconds, and two PCs' clocks and networks differ by a little.
    static constexpr qint64 matchToleranceMs = 5000;
    // An open call no window has seen for this long was left by a program
    // that stopped without closing it (running windows refresh their calls
    // every second).
    static constexpr qint64 abandonedAfterMs = 15000;
    // Old calls are pruned and abandoned ones closed this often while the
    // program runs.
    static constexpr int maintenanceIntervalMs = 24 * 3600 * 1000;
    // A read the shared log has not answered in this time marks it slow:
    // no new read is asked of it until that one comes.
    static constexpr int readWaitMs = 3000;
    // How long the link may go on sending the last changes once the store
    // goes (the program quits, or the log moves elsewhere).
    static constexpr int finalSendMs = 2000;

    enum class Write { Batched, Promptly };
    using Clock = std::function<qint64()>;

    // "calllog.sqlite" in the user's data location.
    static QString defaultPath();
    // A name or a location without case or white space: calls whose name
    // keys are equal come from callers of the same name.
    static QString textKey(const QString& text);

    explicit CallLogStore(const QString& path = defaultPath(), QObject* parent = nullptr);
    ~CallLogStore() override;

    // This PC's clock, milliseconds since the epoch: the system's unless a
    // test plays a PC whose clock is off. Set before setShared().
    void setClock(Clock clock);

    // Keeps the log on the station's server as well (or, not enabled, in
    // the file alone, the default).
    void setShared(const SharedLogSettings& settings);
    bool isShared() const { return shared.enabled; }
    // The shared log reached and everything sent.
    bool sharedOnline() const { return online; }
    int callsWaiting() const { return waiting; }
    // Online, and every change written so far has reached the server.
    bool allSent() const { return online && waiting == 0 && reportedChange == changes; }
    // How the shared log stands, in words for the window ("Shared log
    // offline, N calls waiting"); empty for a local log.
    QString sharedState() const;

    bool isOpen() const { return open; }
    QString path() const { return filePath; }
    // What is wrong with the log, in words for the user; empty when nothing.
    QString problem() const;

    // The stored call a window sees on a line: a call of the same unit and
    // line whose end no window saw, in the same phase since the same moment
    // (within matchToleranceMs), reopened and returned as stored; else
    // `seen`, added as a new call. Written at once, so that the next window
    // or program to see the call finds it. The result has id 0 when the
    // file cannot be written; `found` tells whether the call was there.
    CallRecord attach(const CallRecord& seen, bool* found = nullptr);
    // Takes the latest state of a stored call; written by id with the next
    // flush. A call deleted meanwhile (cleared, pruned) stays deleted.
    void queue(const CallRecord& call, Write when = Write::Batched);
    bool hasQueued() const { return !pending.isEmpty(); }

    // Calls in this PC's file that started in [from, to] (local dates,
    // both included; an invalid date leaves that end open) and hold
    // `filter` in any text, case-insensitively; newest first. Writes what
    // is queued first.
    QVector<CallRecord> calls(const QString& filter = QString(), const QDate& from = QDate(),
                              const QDate& to = QDate());
    // The same asked of the shared history: its ticket, told again by
    // callsRead() with the answer; 0 when the shared log is not to be
    // asked (a local log, offline, or a read still owed).
    quint64 askCalls(const QString& filter = QString(), const QDate& from = QDate(),
                     const QDate& to = QDate());
    // Earlier calls of the caller `name` from `location` on a line of
    // `unitKey`, newest first: calls with the same name and location from
    // any unit, and, where either location is empty, calls with the same
    // name on the same unit. `callId` is the line's call, if any: neither it,
    // nor a call after its start, nor a part of it cut off unseen on the
    // same line counts.
    QVector<CallRecord> earlierCalls(const QString& unitKey, const QString& name,
                                     const QString& location, qint64 callId);
    // The same asked of the shared history, as askCalls(); told by
    // earlierCallsRead().
    quint64 askEarlierCalls(const QString& unitKey, const QString& name, const QString& location,
                            qint64 callId);

    // Deletes calls that started more than `days` days before `now` (ms
    // since the epoch) from the file; returns how many went. On a shared
    // log the server is asked too, and what it did is logged when it
    // answers.
    int prune(int days, qint64 now);
    // Keeps calls for `days` days: prunes now and then daily.
    void setRetention(int days);
    int retention() const { return retentionDays; }
    // Closes calls that no window has seen for abandonedAfterMs before
    // `now`, at the time they were last seen, marked so; returns how many.
    int closeAbandoned(qint64 now);
    // Closes the calls left open by runs of the program that have ended
    // (killed, or gone without seeing their end), at the time each was
    // last seen, however recent; returns how many. Done at open.
    int closeEndedRuns();
    // Deletes every call, queued ones included; false (with problem() set)
    // when the file could not be changed. On a shared log the server is
    // asked first, and the file follows once it did: cleared() or
    // clearRefused() tells, however long that takes; false at once while
    // the shared log is offline.
    bool clear();

signals:
    // The file holds new content (after a write, prune or clear; a call
    // added by attach() is told on the next pass of the event loop).
    void changed();
    void problemChanged(const QString& problem);
    void sharedStateChanged(const QString& state);
    // The file holds changes the server has not (for the sender).
    void outboxChanged(quint64 serial);
    // The shared history's answers.
    void callsRead(quint64 ticket, const QVector<CallRecord>& calls);
    void earlierCallsRead(quint64 ticket, const QVector<CallRecord>& calls);
    // A clear of the shared log went through (the file's calls went too),
    // or the server refused it.
    void cleared();
    void clearRefused(const QString& problem);

public slots:
    // Writes every queued call in one transaction.
    void flush();

private:
    enum class Opened { Yes, No, Damaged };
    Opened openDatabase();
    void closeDatabase();
    bool moveAside(QString* newName);
    bool migrate(QSqlError* error);
    // The calls matching `where`; `ok`, if given, tells whether the read
    // worked. Static, since the shared log is read on a thread of its own.
    static QVector<CallRecord> select(const QSqlDatabase& from, const QString& where,
                                      const QVariantList& values, bool* ok = nullptr);
    // The calls earlierCalls() finds in `from`, where the line's call is
    // `excluded` and `current` holds it, if known.
    static QVector<CallRecord> callsBefore(const QSqlDatabase& from, const QString& nameKey,
                                           const QString& locationKey, const QString& unitKey,
                                           qint64 excluded, const QVector<CallRecord>& current,
                                           bool* ok = nullptr);
    // Posts `job` to the shared log; `done` runs here with its outcome.
    // The job runs on the link's thread: it captures nothing by reference.
    quint64 onServer(const std::function<bool(SharedLogConnection&)>& job,
                     std::function<void(bool ok, const QString& problem)> done);
    // Reads are asked only while the server answers them.
    bool mayRead() const;
    quint64 read(const std::function<bool(SharedLogConnection&)>& job,
                 std::function<void(bool ok)> done);
    void jobDone(quint64 ticket, bool ok, const QString& problem);
    void readLate();
    void senderState(bool online, int waiting, const QString& problem, quint64 serial);
    void retireLink(int waitMs);
    bool clearFile();
    void wrote();
    void setOpenProblem(const QString& text);
    void setWriteProblem(const QString& text);
    void maintain();

    QString filePath;
    QString connectionName;
    // This run of the program, and the mark it holds while it runs; empty
    // where no mark could be made (such calls close as abandoned only).
    QString runId;
    std::unique_ptr<QLockFile> runLock;
    QSqlDatabase db;
    bool open = false;
    QString openProblem;
    QString writeProblem;
    QHash<qint64, CallRecord> pending;
    // A call was added and changed() not emitted yet.
    bool unannounced = false;
    QTimer flushTimer;
    // A child, so that a test can find it and play a day faster.
    QTimer maintenanceTimer;
    int retentionDays = 0;
    Clock clock;

    SharedLogSettings shared;
    std::unique_ptr<SharedLogLink> link;
    QHash<quint64, std::function<void(bool, const QString&)>> jobs;
    // Reads asked and not answered, and whether the oldest is late.
    int readsOwed = 0;
    bool readsLate = false;
    QTimer readTimer;
    bool online = false;
    int waiting = 0;
    QString sharedProblem;
    // Changes told to the sender, and the last it reported on.
    quint64 changes = 0;
    quint64 reportedChange = 0;
};
