#include "app/calllogwindow.h"
#include "app/mainwindow.h"
#include "calllog/calllogstore.h"
#include "lines/lines.h"
#include "surface/zavigui.h"

#include "tests/support/fakeunit.h"
#include "tests/support/modalanswer.h"
#include "tests/support/storedunits.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr qint64 day = 24 * 3600 * 1000;

qint64 todayAt(int daysAgo, int hour, int minute = 0)
{
    return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, minute))
        .toMSecsSinceEpoch();
}

CallRecord makeCall(CallLogStore& store, qint64 started, uint line, const QString& name,
                    const QString& location, const QString& topic, int hold, int air)
{
    CallRecord c;
    c.id = store.newCallId();
    c.unitKey = QStringLiteral("studio:8080");
    c.line = line;
    c.started = started;
    c.rang = started;
    c.ended = started + (hold + air + 30) * 1000;
    c.holdSeconds = hold;
    c.airSeconds = air;
    c.name = name;
    c.location = location;
    c.topic = topic;
    return c;
}

QString cell(QTableView* view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

QStringList column(QTableView* view, int col)
{
    QStringList out;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        out.append(cell(view, row, col));
    }
    return out;
}

void answerBox(QObject* context, QMessageBox::StandardButton choice)
{
    whenModalOpens(context, [choice](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QTest::mouseClick(box->button(choice), Qt::LeftButton);
    });
}

} // namespace

// The Call Log window over a real store, and the main window that owns the
// log and feeds it from its unit windows.
class TestCallLogWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsNewestFirstWithProducerColumns();
    void filterTextAndDateRange();
    void sortingByColumnValues();
    void exportWritesTheShownRows();
    void exportToAnUnwritablePlaceFails();
    void clearOnlyAfterConfirming();
    void followsTheStoresWrites();
    void endDateMovesOnAtMidnight();
    void repeatCallerPanel();
    void retentionSetting();

    void mainWindowPrunesAtStartAndOpensTheLog();
    void unitWindowCallsReachTheLog();

private:
    void seed();

    QTemporaryDir home;
    std::unique_ptr<CallLogStore> store;
    std::unique_ptr<CallLogWindow> window;
    qint64 annNow = 0;
};

void TestCallLogWindow::initTestCase()
{
    QVERIFY(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    // The main window's log goes to a test location, never the user's.
    QStandardPaths::setTestModeEnabled(true);
}

void TestCallLogWindow::init()
{
    seedUnits({});
    store = std::make_unique<CallLogStore>(home.filePath(QStringLiteral("window.sqlite")));
    QVERIFY(store->isOpen());
    store->clear();
    seed();
    window = std::make_unique<CallLogWindow>(store.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestCallLogWindow::cleanup()
{
    window.reset();
    store.reset();
}

void TestCallLogWindow::seed()
{
    CallLogStore& s = *store;
    s.queue(makeCall(s, todayAt(0, 9), 1, "Ann Smith", "Tulsa", "Transit levy", 65, 3700));
    s.queue(
        makeCall(s, todayAt(0, 10), 3, "Bob Jones", "Enid, OK", "=HYPERLINK(\"x\") levy", 5, 600));
    s.queue(makeCall(s, todayAt(1, 16), 0, "Cy Ng", "Ada", "Potholes", 0, 95));
    s.queue(makeCall(s, todayAt(3, 8), 1, "ANN  SMITH", "tulsa", "Schools", 10, 0));
    s.queue(makeCall(s, todayAt(10, 12), 2, "Dee Park", "Tulsa", "Parks", 30, 30));
    // Ann again, on the line now.
    CallRecord now = makeCall(s, todayAt(0, 11), 4, "Ann Smith", "Tulsa", "Levy vote", 0, 0);
    now.ended = 0;
    annNow = now.id;
    s.queue(now);
    s.flush();
}

void TestCallLogWindow::rowsNewestFirstWithProducerColumns()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Call Log"));
    QTableView* view = window->table();
    const QStringList headers{"Time",     "Unit",  "Line",    "Name",
                              "Location", "Topic", "On Hold", "On Air"};
    QCOMPARE(view->model()->columnCount(), headers.size());
    for (int c = 0; c < headers.size(); ++c) {
        QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), headers.at(c));
    }
    // The last seven days by default: Dee's call is older.
    QCOMPARE(column(view, CallLogModel::Name),
             QStringList({"Ann Smith", "Bob Jones", "Ann Smith", "Cy Ng", "ANN  SMITH"}));
    const QString nine = QDateTime::fromMSecsSinceEpoch(todayAt(0, 9))
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QCOMPARE(cell(view, 2, CallLogModel::Time), nine);
    QCOMPARE(cell(view, 2, CallLogModel::Unit), QStringLiteral("studio:8080"));
    QCOMPARE(cell(view, 2, CallLogModel::Line), QStringLiteral("2"));
    QCOMPARE(cell(view, 2, CallLogModel::Location), QStringLiteral("Tulsa"));
    QCOMPARE(cell(view, 2, CallLogModel::Topic), QStringLiteral("Transit levy"));
    QCOMPARE(cell(view, 2, CallLogModel::OnHold), QStringLiteral("1:05"));
    QCOMPARE(cell(view, 2, CallLogModel::OnAir), QStringLiteral("1:01:40"));
    QCOMPARE(cell(view, 3, CallLogModel::OnHold), QStringLiteral("0:00"));
    QCOMPARE(cell(view, 1, CallLogModel::OnAir), QStringLiteral("10:00"));
}

void TestCallLogWindow::filterTextAndDateRange()
{
    QTableView* view = window->table();
    QTest::keyClicks(window->filterField(), QStringLiteral("TULSA"));
    QCOMPARE(column(view, CallLogModel::Name),
             QStringList({"Ann Smith", "Ann Smith", "ANN  SMITH"}));
    window->filterField()->setText(QStringLiteral("LEVY"));
    QCOMPARE(column(view, CallLogModel::Topic),
             QStringList({"Levy vote", "=HYPERLINK(\"x\") levy", "Transit levy"}));
    window->filterField()->clear();
    QCOMPARE(view->model()->rowCount(), 5);

    const QDate today = QDate::currentDate();
    window->fromField()->setDate(today.addDays(-30));
    QCOMPARE(view->model()->rowCount(), 6);
    window->toField()->setDate(today.addDays(-1));
    QCOMPARE(column(view, CallLogModel::Name), QStringList({"Cy Ng", "ANN  SMITH", "Dee Park"}));
    window->filterField()->setText(QStringLiteral("tulsa"));
    QCOMPARE(column(view, CallLogModel::Name), QStringList({"ANN  SMITH", "Dee Park"}));
    window->fromField()->setDate(today.addDays(-5));
    QCOMPARE(column(view, CallLogModel::Name), QStringList({"ANN  SMITH"}));
}

void TestCallLogWindow::sortingByColumnValues()
{
    QTableView* view = window->table();
    QHeaderView* header = view->horizontalHeader();
    auto clickHeader = [&](int section) {
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    // On Air by duration, not by text ("1:01:40" < "1:35" < "10:00" as text).
    clickHeader(CallLogModel::OnAir);
    QCOMPARE(column(view, CallLogModel::OnAir),
             QStringList({"0:00", "0:00", "1:35", "10:00", "1:01:40"}));
    clickHeader(CallLogModel::OnAir);
    QCOMPARE(column(view, CallLogModel::OnAir).first(), QStringLiteral("1:01:40"));
    clickHeader(CallLogModel::Name);
    QCOMPARE(column(view, CallLogModel::Name),
             QStringList({"ANN  SMITH", "Ann Smith", "Ann Smith", "Bob Jones", "Cy Ng"}));
    // Time by the moment, oldest first then newest first again.
    clickHeader(CallLogModel::Time);
    QCOMPARE(column(view, CallLogModel::Name).first(), QStringLiteral("ANN  SMITH"));
    clickHeader(CallLogModel::Time);
    QCOMPARE(column(view, CallLogModel::Name).first(), QStringLiteral("Ann Smith"));
    QCOMPARE(column(view, CallLogModel::Topic).first(), QStringLiteral("Levy vote"));
}

void TestCallLogWindow::exportWritesTheShownRows()
{
    window->filterField()->setText(QStringLiteral("levy"));
    window->table()->sortByColumn(CallLogModel::OnAir, Qt::DescendingOrder);
    const QString path = home.filePath(QStringLiteral("export.csv"));
    QVERIFY(window->exportTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    auto time = [](int hour) {
        return QDateTime::fromMSecsSinceEpoch(todayAt(0, hour))
            .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    const QString expected =
        QStringLiteral("Time,Unit,Line,Name,Location,Topic,On Hold,On Air\r\n") + time(9) +
        QStringLiteral(",studio:8080,2,Ann Smith,Tulsa,Transit levy,1:05,1:01:40\r\n") + time(10) +
        QStringLiteral(",studio:8080,4,Bob Jones,\"Enid, OK\",\"'=HYPERLINK(\"\"x\"\") levy\","
                       "0:05,10:00\r\n") +
        time(11) + QStringLiteral(",studio:8080,5,Ann Smith,Tulsa,Levy vote,0:00,0:00\r\n");
    QCOMPARE(QString::fromUtf8(file.readAll()), expected);
}

void TestCallLogWindow::exportToAnUnwritablePlaceFails()
{
    QVERIFY(!window->exportTo(home.filePath(QStringLiteral("no/such/folder/export.csv"))));
}

void TestCallLogWindow::clearOnlyAfterConfirming()
{
    auto* clear = window->findChild<QPushButton*>(QStringLiteral("clearButton"));
    QVERIFY(clear);
    answerBox(this, QMessageBox::No);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(window->table()->model()->rowCount(), 5);
    QCOMPARE(store->calls().size(), 6);

    answerBox(this, QMessageBox::Yes);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(window->table()->model()->rowCount(), 0);
    QVERIFY(store->calls().isEmpty());
}

void TestCallLogWindow::followsTheStoresWrites()
{
    QSignalSpy changed(store.get(), &CallLogStore::changed);
    store->queue(makeCall(*store, todayAt(0, 0, 1), 5, "Eve Lam", "Hilltop", "Choir", 0, 0));
    QVERIFY(changed.wait(3 * CallLogStore::flushDelayMs));
    QCOMPARE(window->table()->model()->rowCount(), 6);
    QVERIFY(column(window->table(), CallLogModel::Name).contains(QStringLiteral("Eve Lam")));
}

void TestCallLogWindow::endDateMovesOnAtMidnight()
{
    QDate date = QDate::currentDate();
    window->setToday([&date] { return date; });
    auto* to = window->findChild<QDateEdit*>(QStringLiteral("toEdit"));
    QVERIFY(to);
    const int before = window->table()->model()->rowCount();
    const auto callAt = [this](const QDate& on, const QString& name) {
        store->queue(makeCall(*store, QDateTime(on, QTime(0, 5)).toMSecsSinceEpoch(), 2, name,
                              QStringLiteral("Ada"), QStringLiteral("Night shift"), 0, 0));
        store->flush();
    };

    // WHEN the window stays open past midnight and a call comes in
    date = date.addDays(1);
    callAt(date, QStringLiteral("Night Owl"));
    // THEN it is shown: the end date has moved on with the clock
    QCOMPARE(to->date(), date);
    QCOMPARE(window->table()->model()->rowCount(), before + 1);

    // WHEN the user picks an end date and the next midnight passes
    const QDate picked = date.addDays(-1);
    to->setDate(picked);
    date = date.addDays(1);
    callAt(date, QStringLiteral("Early Bird"));
    // THEN the chosen date stays
    QCOMPARE(to->date(), picked);
    QVERIFY(!column(window->table(), CallLogModel::Name).contains(QStringLiteral("Early Bird")));
}

void TestCallLogWindow::repeatCallerPanel()
{
    QLabel* summary = window->repeatSummary();
    QListWidget* list = window->repeatCalls();
    QVERIFY(list->count() == 0);

    // Ann on line 5 now: the call in progress is not one of her earlier ones.
    window->showCaller(QStringLiteral("studio:8080"), 4, QStringLiteral(" ann smith "),
                       QStringLiteral("TULSA"), annNow);
    QVERIFY2(summary->text().contains(QStringLiteral("Line 5 of studio:8080")),
             qPrintable(summary->text()));
    QVERIFY2(summary->text().contains(QStringLiteral("has called 2 times before")),
             qPrintable(summary->text()));
    const QString lastDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QVERIFY2(summary->text().contains(lastDate), qPrintable(summary->text()));
    QVERIFY2(summary->text().endsWith(QStringLiteral("about Transit levy.")),
             qPrintable(summary->text()));
    QCOMPARE(list->count(), 2);
    QVERIFY(list->item(0)->text().contains(QStringLiteral("Transit levy")));
    QVERIFY(list->item(1)->text().contains(QStringLiteral("Schools")));

    // A new call of hers counts from then on, once, whether it was still
    // queued when the panel asked (the ask writes it) or written before.
    store->queue(makeCall(*store, todayAt(0, 8), 1, "Ann Smith", "Tulsa", "Bus fares", 0, 0));
    QVERIFY(store->hasQueued());
    window->showCaller(QStringLiteral("studio:8080"), 4, QStringLiteral("Ann Smith"),
                       QStringLiteral("Tulsa"), annNow);
    QCOMPARE(list->count(), 3);
    QVERIFY2(summary->text().contains(QStringLiteral("has called 3 times before")),
             qPrintable(summary->text()));
    store->queue(makeCall(*store, todayAt(0, 7), 1, "Ann Smith", "Tulsa", "Tolls", 0, 0));
    store->flush();
    QCOMPARE(list->count(), 4);

    window->showCaller(QStringLiteral("studio:8080"), 0, QStringLiteral("Ann Smyth"),
                       QStringLiteral("Tulsa"), 0);
    QVERIFY2(summary->text().contains(QStringLiteral("has not called before")),
             qPrintable(summary->text()));
    QCOMPARE(list->count(), 0);

    window->showCaller(QStringLiteral("studio:8080"), 0, QStringLiteral("Cy Ng"),
                       QStringLiteral("Ada"), 0);
    QVERIFY2(summary->text().contains(QStringLiteral("has called once before")),
             qPrintable(summary->text()));

    window->showCaller(QStringLiteral("studio:8080"), 0, QString(), QStringLiteral("Tulsa"), 0);
    QVERIFY2(summary->text().contains(QStringLiteral("no caller name")),
             qPrintable(summary->text()));
    QCOMPARE(list->count(), 0);

    // What a screener typed is shown as typed, placeholders and all.
    store->queue(makeCall(*store, todayAt(2, 9), 6, "Eve Ross", "Ada", "Up 5%1 or %3?", 0, 0));
    store->flush();
    window->showCaller(QStringLiteral("studio:8080"), 0, QStringLiteral("Eve Ross"),
                       QStringLiteral("Ada"), 0);
    QCOMPARE(list->count(), 1);
    QVERIFY2(list->item(0)->text().endsWith(QStringLiteral("  Up 5%1 or %3?  (line 7 of studio:8080)")),
             qPrintable(list->item(0)->text()));
}

void TestCallLogWindow::retentionSetting()
{
    QSettings settings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"));
    QCOMPARE(CallLogWindow::retentionDays(), 90);
    QCOMPARE(window->retentionField()->value(), 90);
    window->retentionField()->setValue(30);
    QCOMPARE(settings.value(QStringLiteral("callLogRetentionDays")).toInt(), 30);
    QCOMPARE(CallLogWindow::retentionDays(), 30);
    for (const QVariant& bad : {QVariant("soon"), QVariant(0), QVariant(-5)}) {
        settings.setValue(QStringLiteral("callLogRetentionDays"), bad);
        QCOMPARE(CallLogWindow::retentionDays(), 90);
    }
}

void TestCallLogWindow::mainWindowPrunesAtStartAndOpensTheLog()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QSettings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"))
        .setValue(QStringLiteral("callLogRetentionDays"), 20);
    {
        CallLogStore log(CallLogStore::defaultPath());
        QVERIFY(log.path().startsWith(QDir::homePath()));
        log.clear();
        log.queue(makeCall(log, now - 21 * day, 0, "Old", "A", "", 0, 0));
        log.queue(makeCall(log, now - 19 * day, 0, "Kept", "B", "", 0, 0));
        log.queue(makeCall(log, now - 3600000, 0, "Recent", "C", "", 0, 0));
    }
    MainWindow main;
    QStringList names;
    for (const CallRecord& c : main.callLogStore().calls()) {
        names.append(c.name);
    }
    QCOMPARE(names, QStringList({"Recent", "Kept"}));

    QVERIFY(!main.callLogWindow());
    auto* button = main.findChild<QPushButton*>(QStringLiteral("buttonCallLog"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(main.callLogWindow());
    QVERIFY(main.callLogWindow()->isVisible());
    QCOMPARE(main.callLogWindow()->windowTitle(), QStringLiteral("Call Log"));
    QCOMPARE(main.callLogWindow()->table()->model()->rowCount(), 1);
    // A second press shows the same window.
    CallLogWindow* first = main.callLogWindow();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(main.callLogWindow(), first);
    QSettings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"))
        .remove(QStringLiteral("callLogRetentionDays"));
}

void TestCallLogWindow::unitWindowCallsReachTheLog()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    unit.answerLogins();
    seedUnits({{QStringLiteral("127.0.0.1:%1").arg(unit.port()), "screener", "pw"}});
    MainWindow main;
    main.callLogStore().clear();
    main.callLogStore().queue(makeCall(main.callLogStore(), todayAt(1, 9), 1, "Dev Patel",
                                       "Columbus", "Transit levy", 0, 0));
    main.callLogStore().flush();
    QVERIFY(main.connectStoredUnit(QStringLiteral("127.0.0.1"), unit.port()));
    const QString key = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    ZAVIGui* gui = main.unitWindow(key);
    QVERIFY(gui);
    QTRY_VERIFY(gui->surfaceWindow()->isVisible());

    auto send = [&](std::initializer_list<std::pair<const char*, const char*>> attributes,
                    const std::string& name) {
        Message m;
        m.name = name;
        for (const auto& a : attributes) {
            m.attributes.set_string(a.first, a.second);
        }
        QSignalSpy routed(&gui->ipcSession(), name == "line_status"
                                                  ? &IPCObject::recvLineStatus
                                                  : &IPCObject::recvAncillaryData);
        QVERIFY(unit.send(m));
        QVERIFY(routed.wait(5000));
    };
    send({{"line_id", "2"}, {"status", "ringing"}}, "line_status");
    send({{"line_id", "2"}, {"status", "on handset"}}, "line_status");
    send({{"line_id", "2"}, {"name", "dev patel"}, {"location", "COLUMBUS"}, {"topic", "Fares"}},
         "ancillary_data");

    // The log window opened later shows the caller of the line selected
    // in the unit window, with his call from yesterday.
    QTest::mouseClick(main.findChild<QPushButton*>(QStringLiteral("buttonCallLog")),
                      Qt::LeftButton);
    CallLogWindow* log = main.callLogWindow();
    QVERIFY(log);
    gui->linesController()->panelSelected(2);
    QVERIFY2(log->repeatSummary()->text().contains(QStringLiteral("Line 3 of ") + key),
             qPrintable(log->repeatSummary()->text()));
    QVERIFY2(log->repeatSummary()->text().contains(QStringLiteral("has called once before")),
             qPrintable(log->repeatSummary()->text()));
    QCOMPARE(log->repeatCalls()->count(), 1);

    // The call in progress is in the log within the batch delay.
    QTRY_COMPARE(log->table()->model()->rowCount(), 2);
    send({{"line_id", "2"}, {"status", "on hook (idle)"}}, "line_status");
    QTRY_VERIFY(main.callLogStore().calls().first().ended != 0);
    const CallRecord call = main.callLogStore().calls().first();
    QCOMPARE(call.unitKey, key);
    QCOMPARE(call.line, 2u);
    QCOMPARE(call.name, QStringLiteral("dev patel"));
    QCOMPARE(call.topic, QStringLiteral("Fares"));
    QVERIFY(call.rang != 0 && call.answered >= call.rang && call.ended >= call.answered);

    // Closing the unit window leaves the log as it was.
    QVERIFY(gui->surfaceWindow()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!main.unitWindow(key));
    QCOMPARE(main.callLogStore().calls().size(), 2);
}

QTEST_MAIN(TestCallLogWindow)
#include "tst_calllogwindow.moc"
