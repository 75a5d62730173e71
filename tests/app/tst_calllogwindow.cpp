/*
 * Exercises CallLogWindow over a real CallLogStore in a temporary home folder, then MainWindow,
 * which owns the log, prunes it at start, opens the window on a button press and feeds it calls
 * from a unit window. init() builds a store on one reused file, clears it, seeds six calls through
 * makeCall and addCall and shows a window over the store; cleanup() destroys the window before the
 * store it points at. Tests act as a user would through the filter and date fields, header clicks,
 * export, clear, the retention spin box and the repeat-caller panel, then check the table model,
 * the stored calls, message boxes and written files. Some cases hold the SQLite write lock from a
 * second connection, start a PostgreSQL server for the shared log, or connect MainWindow to a
 * FakeUnit.
 */
#include "app/calllogwindow.h"
#include "app/mainwindow.h"
#include "calllog/calllogstore.h"
#include "lines/lines.h"
#include "surface/zavigui.h"

#include "tests/support/fakeunit.h"
#include "tests/support/modalanswer.h"
#include "tests/support/postgresserver.h"
#include "tests/support/storedunits.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Milliseconds in a day, used to place calls whole days before now.
constexpr qint64 day = 24 * 3600 * 1000;

// Epoch milliseconds for a local wall-clock time daysAgo days before today, so todayAt(3, 8) is
// 08:00 three days back; because it starts from the current date, the seeded rows fall on the same
// relative days whenever the tests run.
qint64 todayAt(int daysAgo, int hour, int minute = 0)
{
    return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, minute))
        .toMSecsSinceEpoch();
}

// Builds a finished call on unit studio:8080 from hold and air seconds: answered five seconds
// after start only if there was any hold or air, on-air and off-air times only if air is positive,
// and the end thirty seconds after hold and air. With hold 65 and air 3700: answered at
// start+5000, on air at start+70000, off air at start+3,770,000, ended at start+3,795,000.
CallRecord makeCall(qint64 started, uint line, const QString& name, const QString& location,
                    const QString& topic, int hold, int air)
{
    CallRecord c;
    c.unitKey = QStringLiteral("studio:8080");
    c.line = line;
    c.started = started;
    c.rang = started;
    if (hold + air > 0) {
        c.answered = started + 5000;
    }
    if (air > 0) {
        c.onAir = c.answered + hold * 1000;
        c.offAir = c.onAir + air * 1000;
    }
    c.ended = started + (hold + air + 30) * 1000;
    c.lastSeen = c.ended;
    c.holdSeconds = hold;
    c.airSeconds = air;
    c.name = name;
    c.location = location;
    c.topic = topic;
    return c;
}

qint64 addCall(CallLogStore& store, qint64 started, uint line, const QString& name,
               const QString& location, const QString& topic, int hold, int air)
{
    // Stores the call with attach() and returns the id on the record attach() hands back.
    return store.attach(makeCall(started, line, name, location, topic, hold, air)).id;
}

// Reads CSV text as a spreadsheet does (RFC 4180): quoted fields may hold
// commas, quotes (doubled) and line breaks; records end with CRLF.
QVector<QStringList> readCsv(const QString& text)
{
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // A quote opens a quoted field; inside it a doubled quote adds one quote and skips its pair,
    // and a single quote closes the field, so "a""b",c then CRLF gives the fields a"b and c. CR
    // and LF inside quotes are kept, only a CRLF outside quotes ends a record, and only records
    // closed that way are returned, so the row count also checks each record's ending.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('\n')) {
            row.append(field);
            field.clear();
            rows.append(row);
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// Holds the log's write lock as another program would.
struct LockHolder
{
    // Opens a second SQLite connection under its own name and starts a BEGIN IMMEDIATE
    // transaction, which takes the write lock at once; locked records whether both steps worked,
    // and tests check it before relying on the lock.
    explicit LockHolder(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        locked = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // Rolls back and closes inside an inner block, so the QSqlDatabase handle is destroyed before
    // removeDatabase() is called for its name.
    ~LockHolder()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Connection name used by both constructor and destructor to reach the same connection.
    const QString name = QStringLiteral("lock holder");
    bool locked = false;
};

QString cell(QTableView* view, int row, int column)
{
    // Reads through the view's model, so the text reflects the window's current filter and sort
    // order.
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
    // The next modal must be a QMessageBox, answered with the given button; callers set this up
    // before the click that opens the box, since the box blocks until answered.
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
    void exportReadsBackInASpreadsheet();
    void exportToAnUnwritablePlaceFails();
    void exportStartsInTheDocumentsFolder();
    void clearOnlyAfterConfirming();
    void failedClearIsReported();
    void problemsAreShown();
    void followsTheStoresWrites();
    void endDateMovesOnAtMidnight();
    void repeatCallerPanel();
    void repeatCallerByNameAlone();
    void retentionSetting();
    void timeColumnHoldsTheLongestTime_data();
    void timeColumnHoldsTheLongestTime();
    void sharedHistoryFollowsTheFile();

    void mainWindowPrunesAtStartAndOpensTheLog();
    void mainWindowSaysWhenTheLogIsUnusable();
    void unitWindowCallsReachTheLog();

private:
    void seed();

    // Temporary folder used as HOME and as the settings path for the whole run; the store's file
    // lies in it.
    QTemporaryDir home;
    // Kept as a member so the installed translator lives as long as the test object.
    QTranslator english;
    std::unique_ptr<CallLogStore> store;
    std::unique_ptr<CallLogWindow> window;
    // Id of the seeded call still ringing, passed to showCaller so that call is left out of the
    // caller's earlier calls.
    qint64 annNow = 0;
};

void TestCallLogWindow::initTestCase()
{
    QVERIFY(home.isValid());
    // The documents folder and every other user folder lie in the test's
    // own home.
    qputenv("HOME", QFile::encodeName(home.path()));
    // With XDG_CONFIG_HOME unset, user folders follow the HOME set above.
    qunsetenv("XDG_CONFIG_HOME");
    // Settings in native format at user scope are written under the temporary home, not the
    // user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    // The main window's log goes to a test location, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    // The window shows times as the program's language writes them; these
    // tests read them as a British studio does, whatever the machine's.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // And with English's plural forms ("once", "2 times"), as the program
    // installs them.
    QVERIFY(english.load(QStringLiteral(":/i18n/zavi_en.qm")));
    QVERIFY(QCoreApplication::installTranslator(&english));
}

void TestCallLogWindow::init()
{
    // Each test starts by giving seedUnits an empty list.
    seedUnits({});
    // Every test uses the same file name, so the store is cleared before seeding to drop what the
    // previous test left.
    store = std::make_unique<CallLogStore>(home.filePath(QStringLiteral("window.sqlite")));
    QVERIFY(store->isOpen());
    store->clear();
    seed();
    // The window gets a raw pointer to the store, which is why cleanup() resets the window first.
    window = std::make_unique<CallLogWindow>(store.get());
    window->show();
    // Waiting until the window is exposed makes the later isVisible() checks meaningful.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestCallLogWindow::cleanup()
{
    // The window goes first so it never outlives the store it was built over.
    window.reset();
    store.reset();
}

void TestCallLogWindow::timeColumnHoldsTheLongestTime_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English, AM/PM") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Spanish") << QLocale(QLocale::Spanish, QLocale::Spain);
}

// The widest time a day can give, evening and morning, fits its column on
// one line: neither cut short nor wrapped.
void TestCallLogWindow::timeColumnHoldsTheLongestTime()
{
    QFETCH(QLocale, locale);
    // The default locale is switched to the row's only around the window's construction and around
    // readableTime(), and set back to British English each time before any check, so a failing
    // check cannot leave it changed for later tests.
    QLocale::setDefault(locale);
    CallLogWindow shown(store.get());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QTableView* view = shown.table();
    const QFontMetrics metrics(view->font());
    // A cell needs the focus-frame margin plus one pixel on each side, so the text's width plus
    // twice that must fit the Time column.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QLocale::setDefault(locale);
    QStringList times;
    // A morning and an evening hour cover both forms in locales that write AM and PM.
    for (const int hour : {10, 22}) {
        const QDateTime late(QDate(2026, 12, 28), QTime(hour, 58, 58));
        times.append(CallLogModel::readableTime(late.toMSecsSinceEpoch()));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const QString& text : std::as_const(times)) {
        QVERIFY2(metrics.horizontalAdvance(text) + 2 * margin <=
                     view->columnWidth(CallLogModel::Time),
                 qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(
                     view->columnWidth(CallLogModel::Time))));
    }
}

void TestCallLogWindow::seed()
{
    // Six calls: four finished today or within the last three days, one ten days back that the
    // default seven-day range hides, and one still ringing. The fourth call's name differs from
    // the first only in case and spacing and its location only in case, so the repeat tests treat
    // them as the same caller.
    CallLogStore& s = *store;
    addCall(s, todayAt(0, 9), 1, "Ann Smith", "Tulsa", "Transit levy", 65, 3700);
    CallRecord bob =
        makeCall(todayAt(0, 10), 3, "Bob Jones", "Enid, OK", "=HYPERLINK(\"x\") levy", 5, 600);
    bob.notes = QStringLiteral("says \"hi\"\r\nthen\t@home");
    bob.gender = QStringLiteral("male");
    bob.mood = QStringLiteral("angry");
    s.attach(bob);
    addCall(s, todayAt(1, 16), 0, "Cy Ng", "Ada", "Potholes", 0, 95);
    addCall(s, todayAt(3, 8), 1, "ANN  SMITH", "tulsa", "Schools", 10, 0);
    addCall(s, todayAt(10, 12), 2, "Dee Park", "Tulsa", "Parks", 30, 30);
    // Ann again, on the line now.
    CallRecord now = makeCall(todayAt(0, 11), 4, "Ann Smith", "Tulsa", "Levy vote", 0, 0);
    // No end, a current lastSeen and the Ringing phase make this call count as in progress; at
    // 11:00 it is the newest row.
    now.ended = 0;
    now.lastSeen = QDateTime::currentMSecsSinceEpoch();
    now.phase = CallRecord::Phase::Ringing;
    now.phaseSince = now.started;
    annNow = s.attach(now).id;
    QVERIFY(annNow);
}

void TestCallLogWindow::rowsNewestFirstWithProducerColumns()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Call Log"));
    QTableView* view = window->table();
    const QStringList headers{"Time",  "Unit",    "Line",   "Name",   "Location",
                              "Topic", "On Hold", "On Air", "Outcome"};
    QCOMPARE(view->model()->columnCount(), headers.size());
    for (int c = 0; c < headers.size(); ++c) {
        QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), headers.at(c));
    }
    // The last seven days by default: Dee's call is older.
    QCOMPARE(column(view, CallLogModel::Name),
             QStringList({"Ann Smith", "Bob Jones", "Ann Smith", "Cy Ng", "ANN  SMITH"}));
    const QString nine =
        QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 09:00:00");
    QCOMPARE(cell(view, 2, CallLogModel::Time), nine);
    QCOMPARE(cell(view, 2, CallLogModel::Unit), QStringLiteral("studio:8080"));
    QCOMPARE(cell(view, 2, CallLogModel::Line), QStringLiteral("2"));
    QCOMPARE(cell(view, 2, CallLogModel::Location), QStringLiteral("Tulsa"));
    QCOMPARE(cell(view, 2, CallLogModel::Topic), QStringLiteral("Transit levy"));
    // 65 s of hold shows as 1:05 and 3700 s on air as 1:01:40; the hour is written only when there
    // is one.
    QCOMPARE(cell(view, 2, CallLogModel::OnHold), QStringLiteral("1:05"));
    QCOMPARE(cell(view, 2, CallLogModel::OnAir), QStringLiteral("1:01:40"));
    QCOMPARE(cell(view, 3, CallLogModel::OnHold), QStringLiteral("0:00"));
    QCOMPARE(cell(view, 1, CallLogModel::OnAir), QStringLiteral("10:00"));
    // A call without an end is In progress, one with air time Aired, and one with hold but no air
    // Answered.
    QCOMPARE(column(view, CallLogModel::Outcome),
             QStringList({"In progress", "Aired", "Aired", "Aired", "Answered"}));
}

void TestCallLogWindow::filterTextAndDateRange()
{
    QTableView* view = window->table();
    // Filtering ignores case and matches the location: the three Tulsa calls in range show, while
    // the ten-day-old one stays hidden by the date.
    QTest::keyClicks(window->filterField(), QStringLiteral("TULSA"));
    QCOMPARE(column(view, CallLogModel::Name),
             QStringList({"Ann Smith", "Ann Smith", "ANN  SMITH"}));
    // The filter also matches the topic, and the rows keep newest-first order.
    window->filterField()->setText(QStringLiteral("LEVY"));
    QCOMPARE(column(view, CallLogModel::Topic),
             QStringList({"Levy vote", "=HYPERLINK(\"x\") levy", "Transit levy"}));
    window->filterField()->clear();
    QCOMPARE(view->model()->rowCount(), 5);

    const QDate today = QDate::currentDate();
    window->fromField()->setDate(today.addDays(-30));
    // Moving the start a month back brings in the ten-day-old call, giving six rows.
    QCOMPARE(view->model()->rowCount(), 6);
    window->toField()->setDate(today.addDays(-1));
    // Ending the range at yesterday drops today's three calls.
    QCOMPARE(column(view, CallLogModel::Name), QStringList({"Cy Ng", "ANN  SMITH", "Dee Park"}));
    window->filterField()->setText(QStringLiteral("tulsa"));
    QCOMPARE(column(view, CallLogModel::Name), QStringList({"ANN  SMITH", "Dee Park"}));
    window->fromField()->setDate(today.addDays(-5));
    // Starting five days back drops the ten-day-old call, leaving only the one from three days
    // ago.
    QCOMPARE(column(view, CallLogModel::Name), QStringList({"ANN  SMITH"}));
}

void TestCallLogWindow::sortingByColumnValues()
{
    QTableView* view = window->table();
    QHeaderView* header = view->horizontalHeader();
    // Clicks the middle of a header section, as a user would, so the view's own sort toggling is
    // what gets tested.
    auto clickHeader = [&](int section) {
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    // On Air by duration, not by text ("1:01:40" < "1:35" < "10:00" as text).
    clickHeader(CallLogModel::OnAir);
    // Two calls with no air time, then 95 s, 600 s and 3700 s in ascending order.
    QCOMPARE(column(view, CallLogModel::OnAir),
             QStringList({"0:00", "0:00", "1:35", "10:00", "1:01:40"}));
    // A second click on the same section reverses the order.
    clickHeader(CallLogModel::OnAir);
    QCOMPARE(column(view, CallLogModel::OnAir).first(), QStringLiteral("1:01:40"));
    clickHeader(CallLogModel::Name);
    QCOMPARE(column(view, CallLogModel::Name),
             QStringList({"ANN  SMITH", "Ann Smith", "Ann Smith", "Bob Jones", "Cy Ng"}));
    // Time by the moment, oldest first then newest first again.
    clickHeader(CallLogModel::Time);
    // The first Time click sorts ascending, so the call from three days ago leads; the second puts
    // the ringing 11:00 call back on top.
    QCOMPARE(column(view, CallLogModel::Name).first(), QStringLiteral("ANN  SMITH"));
    clickHeader(CallLogModel::Time);
    QCOMPARE(column(view, CallLogModel::Name).first(), QStringLiteral("Ann Smith"));
    QCOMPARE(column(view, CallLogModel::Topic).first(), QStringLiteral("Levy vote"));
}

void TestCallLogWindow::exportReadsBackInASpreadsheet()
{
    // Only the three levy calls pass the filter, and by air time descending they come as 3700 s,
    // 600 s, then the ringing call with none; the file must follow that order, giving a header and
    // three records.
    window->filterField()->setText(QStringLiteral("levy"));
    window->table()->sortByColumn(CallLogModel::OnAir, Qt::DescendingOrder);
    const QString path = home.filePath(QStringLiteral("export.csv"));
    QVERIFY(window->exportTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // UTF-8 by its byte order mark, which is all a spreadsheet goes by.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The three bytes of the mark are cut off before parsing.
    const QVector<QStringList> rows = readCsv(QString::fromUtf8(bytes.mid(3)));

    const QStringList header{"Started",
                             "Unit",
                             "Line",
                             "Name",
                             "Location",
                             "Topic",
                             "Notes",
                             "Gender",
                             "Mood",
                             "Rang",
                             "Answered",
                             "On Air At",
                             "Off Air At",
                             "Ended",
                             "On Hold (h:mm:ss)",
                             "On Air (h:mm:ss)",
                             "Outcome",
                             "Seen By"};
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), header);
    // Export writes times as local yyyy-MM-dd hh:mm:ss.
    auto time = [](qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    // The shown rows in the shown order, every field of each.
    const QStringList ann = rows.at(1);
    QCOMPARE(ann.mid(0, 6), QStringList({time(todayAt(0, 9)), "studio:8080", "2", "Ann Smith",
                                         "Tulsa", "Transit levy"}));
    // Answered is start plus 5 s; on air adds the 65 s hold, giving start plus 70 s.
    QCOMPARE(ann.at(10), time(todayAt(0, 9) + 5000));
    QCOMPARE(ann.at(11), time(todayAt(0, 9) + 70000));
    // The last four columns are hold and air as h:mm:ss with the hour always written, the outcome,
    // and an empty Seen By.
    QCOMPARE(ann.mid(14), QStringList({"0:01:05", "1:01:40", "Aired", ""}));
    const QStringList bob = rows.at(2);
    QCOMPARE(bob.at(3), QStringLiteral("Bob Jones"));
    QCOMPARE(bob.at(4), QStringLiteral("Enid, OK"));
    // A topic starting with = gets a leading apostrophe, so a spreadsheet shows it as text.
    QCOMPARE(bob.at(5), QStringLiteral("'=HYPERLINK(\"x\") levy"));
    // The notes keep their quotes, CRLF and tab through quoting; they start with a letter and so
    // need no apostrophe.
    QCOMPARE(bob.at(6), QStringLiteral("says \"hi\"\r\nthen\t@home"));
    QCOMPARE(bob.mid(7, 2), QStringList({"male", "angry"}));
    // Ended is start plus 5 + 600 + 30 seconds, which is 635000 ms.
    QCOMPARE(bob.at(13), time(todayAt(0, 10) + 635000));
    QCOMPARE(bob.mid(14), QStringList({"0:00:05", "0:10:00", "Aired", ""}));
    const QStringList now = rows.at(3);
    QCOMPARE(now.at(5), QStringLiteral("Levy vote"));
    // The ringing call has no answered, on-air, off-air or end time, so those cells are empty, and
    // its hold is 0:00:00.
    QCOMPARE(now.mid(10, 5), QStringList({"", "", "", "", "0:00:00"}));
    QCOMPARE(now.at(16), QStringLiteral("In progress"));

    // No duration a spreadsheet could take for a time of day, and no cell
    // it could take for a formula.
    const QRegularExpression duration(QStringLiteral("^\\d+:\\d\\d:\\d\\d$"));
    for (const QStringList& row : rows.mid(1)) {
        QCOMPARE(row.size(), header.size());
        QVERIFY2(duration.match(row.at(14)).hasMatch() && duration.match(row.at(15)).hasMatch(),
                 qPrintable(row.join('|')));
        // Every cell must be empty or start with something other than = + - @ tab or CR.
        for (const QString& cell : row) {
            QVERIFY2(cell.isEmpty() || !QStringLiteral("=+-@\t\r").contains(cell.at(0)),
                     qPrintable(cell));
        }
    }
}

void TestCallLogWindow::exportToAnUnwritablePlaceFails()
{
    // The folder does not exist, so exportTo() must return false.
    QVERIFY(!window->exportTo(home.filePath(QStringLiteral("no/such/folder/export.csv"))));
}

void TestCallLogWindow::exportStartsInTheDocumentsFolder()
{
    // HOME was pointed at the temporary folder, so the documents location must lie inside it.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(documents.startsWith(home.path()));
    // Created so the file dialog can open on it.
    QVERIFY(QDir().mkpath(documents));
    QString shownFolder;
    QString shownFile;
    // The handler reads the folder and the preselected file from the file dialog, then rejects it
    // so nothing is written.
    whenModalOpens(this, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        shownFolder = dialog->directory().absolutePath();
        shownFile = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("exportButton")),
                      Qt::LeftButton);
    QCOMPARE(shownFolder, QDir(documents).absolutePath());
    QCOMPARE(shownFile, QDir(documents).filePath(QStringLiteral("call-log.csv")));
}

void TestCallLogWindow::clearOnlyAfterConfirming()
{
    auto* clear = window->findChild<QPushButton*>(QStringLiteral("clearButton"));
    QVERIFY(clear);
    // Answering No leaves the five shown rows and all six stored ones, the ten-day-old call
    // included; answering Yes empties both.
    answerBox(this, QMessageBox::No);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(window->table()->model()->rowCount(), 5);
    QCOMPARE(store->calls().size(), 6);

    answerBox(this, QMessageBox::Yes);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(window->table()->model()->rowCount(), 0);
    QVERIFY(store->calls().isEmpty());
}

void TestCallLogWindow::failedClearIsReported()
{
    // GIVEN another program holding the log's write lock
    LockHolder lock(store->path());
    // Without the lock the clear would succeed and the test would prove nothing.
    QVERIFY(lock.locked);
    QString warning;
    // WHEN the user clears the log and confirms
    whenModalOpens(this, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        whenModalOpens(this, [&](QWidget* next) {
            auto* report = qobject_cast<QMessageBox*>(next);
            QVERIFY(report);
            warning = report->text();
            QTest::mouseClick(report->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("clearButton")),
                      Qt::LeftButton);
    // THEN it says the log was not cleared, and why, here and in the window
    QVERIFY2(warning.contains(QStringLiteral("was not cleared")) &&
                 warning.contains(QStringLiteral("locked")),
             qPrintable(warning));
    QVERIFY(window->problemText()->isVisible());
    QVERIFY2(window->problemText()->text().contains(QStringLiteral("cannot be cleared")),
             qPrintable(window->problemText()->text()));
    // The failed clear leaves all five rows.
    QCOMPARE(window->table()->model()->rowCount(), 5);
}

void TestCallLogWindow::problemsAreShown()
{
    QVERIFY(!window->problemText()->isVisible());
    // A write that fails while another program holds the file says so, and
    // the message goes when writing works again.
    CallRecord call = makeCall(todayAt(0, 0, 5), 7, "Eve Lam", "Hilltop", "Choir", 0, 0);
    // The record attach() returns replaces the local one, so the queued change refers to the
    // stored call.
    call = store->attach(call);
    {
        LockHolder lock(store->path());
        QVERIFY(lock.locked);
        call.topic = QStringLiteral("Choir trip");
        // flush() forces the queued write while the lock is held, so the failure shows at once.
        store->queue(call);
        store->flush();
        QVERIFY(window->problemText()->isVisible());
        QVERIFY2(window->problemText()->text().contains(QStringLiteral("cannot be written")),
                 qPrintable(window->problemText()->text()));
    }
    // The lock was released at the end of the block, so this flush succeeds and the message goes.
    store->flush();
    QVERIFY(!window->problemText()->isVisible());

    // A damaged file is moved aside, and a window opened on the new log
    // says where the old one went.
    const QString path = home.filePath(QStringLiteral("damaged/calllog.sqlite"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds plain text, not SQLite data; the store still opens, and a window over it
        // names where the old file was moved.
        file.write(QByteArray("not a database, just text\n").repeated(100));
    }
    CallLogStore damaged(path);
    QVERIFY(damaged.isOpen());
    CallLogWindow other(&damaged);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(other.problemText()->isVisible());
    QVERIFY2(other.problemText()->text().contains(QStringLiteral("was damaged")) &&
                 other.problemText()->text().contains(QStringLiteral("calllog-damaged-")),
             qPrintable(other.problemText()->text()));
}

void TestCallLogWindow::followsTheStoresWrites()
{
    // Each wait allows three times CallLogStore::flushDelayMs for the store's delayed write and
    // its changed signal.
    QSignalSpy changed(store.get(), &CallLogStore::changed);
    addCall(*store, todayAt(0, 0, 1), 5, "Eve Lam", "Hilltop", "Choir", 0, 0);
    QVERIFY(changed.wait(3 * CallLogStore::flushDelayMs));
    // The new call at 00:01 today is in range, so six rows show.
    QCOMPARE(window->table()->model()->rowCount(), 6);
    QVERIFY(column(window->table(), CallLogModel::Name).contains(QStringLiteral("Eve Lam")));

    // A running call's totals move on in place: the row the user picked
    // stays picked.
    QTableView* view = window->table();
    view->selectRow(0);
    QCOMPARE(cell(view, 0, CallLogModel::Name), QStringLiteral("Ann Smith"));
    // The first of calls() is checked to be the ringing call, the one in row 0.
    CallRecord now = store->calls().first();
    QCOMPARE(now.id, annNow);
    // 125 s of hold shows as 2:05.
    now.holdSeconds = 125;
    store->queue(now);
    QVERIFY(changed.wait(3 * CallLogStore::flushDelayMs));
    QCOMPARE(cell(view, 0, CallLogModel::OnHold), QStringLiteral("2:05"));
    // The row is updated in place: one row, still row 0, stays selected.
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(view->selectionModel()->selectedRows().first().row(), 0);
}

void TestCallLogWindow::endDateMovesOnAtMidnight()
{
    QDate date = QDate::currentDate();
    // The window's today comes from this lambda, which reads date by reference, so moving date on
    // simulates midnight passing.
    window->setToday([&date] { return date; });
    auto* to = window->findChild<QDateEdit*>(QStringLiteral("toEdit"));
    QVERIFY(to);
    const int before = window->table()->model()->rowCount();
    // Each call is placed at 00:05 on the given day and flushed at once, so the window sees the
    // write before the checks.
    const auto callAt = [this](const QDate& on, const QString& name) {
        addCall(*store, QDateTime(on, QTime(0, 5)).toMSecsSinceEpoch(), 2, name,
                QStringLiteral("Ada"), QStringLiteral("Night shift"), 0, 0);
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
    // Once the user has set the end date, it must stay put when the next midnight passes.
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
    QVERIFY2(summary->text().contains(QStringLiteral("possible repeat caller")) &&
                 summary->text().contains(QStringLiteral("has called 2 times before (the same "
                                                         "name and location)")),
             qPrintable(summary->text()));
    // The latest earlier call's date appears in the long day-name form of the default locale.
    const QString lastDate =
        QLocale().toString(QDate::currentDate(), QStringLiteral("dddd, d MMMM yyyy"));
    QVERIFY2(summary->text().contains(lastDate), qPrintable(summary->text()));
    QVERIFY2(summary->text().endsWith(QStringLiteral("about Transit levy.")),
             qPrintable(summary->text()));
    // The list holds the earlier calls newest first.
    QCOMPARE(list->count(), 2);
    QVERIFY(list->item(0)->text().contains(QStringLiteral("Transit levy")));
    QVERIFY(list->item(1)->text().contains(QStringLiteral("Schools")));

    // A call that becomes hers counts from then on, once, whether the
    // change was still queued when the panel asked (the ask writes it) or
    // written before.
    CallRecord typo = makeCall(todayAt(0, 8), 1, "Ann Smiht", "Tulsa", "Bus fares", 0, 0);
    typo = store->attach(typo);
    typo.name = QStringLiteral("Ann Smith");
    store->queue(typo);
    QVERIFY(store->hasQueued());
    // Asking again writes the queued rename first, so three earlier calls show.
    window->showCaller(QStringLiteral("studio:8080"), 4, QStringLiteral("Ann Smith"),
                       QStringLiteral("Tulsa"), annNow);
    QCOMPARE(list->count(), 3);
    QVERIFY2(summary->text().contains(QStringLiteral("has called 3 times before")),
             qPrintable(summary->text()));
    // A matching call written later reaches the panel without another showCaller; QTRY waits for
    // the store's delayed write.
    addCall(*store, todayAt(0, 7), 1, "Ann Smith", "Tulsa", "Tolls", 0, 0);
    QTRY_COMPARE(list->count(), 4);

    // A different spelling matches nothing.
    window->showCaller(QStringLiteral("studio:8080"), 0, QStringLiteral("Ann Smyth"),
                       QStringLiteral("Tulsa"), 0);
    QVERIFY2(summary->text().contains(QStringLiteral("has not called before")),
             qPrintable(summary->text()));
    QCOMPARE(list->count(), 0);

    window->showCaller(QStringLiteral("studio:8080"), 0, QStringLiteral("Cy Ng"),
                       QStringLiteral("Ada"), 0);
    QVERIFY2(summary->text().contains(QStringLiteral("has called once before")),
             qPrintable(summary->text()));

    // Without a name the panel matches nothing, even with a location.
    window->showCaller(QStringLiteral("studio:8080"), 0, QString(), QStringLiteral("Tulsa"), 0);
    QVERIFY2(summary->text().contains(QStringLiteral("no caller name")),
             qPrintable(summary->text()));
    QCOMPARE(list->count(), 0);

    // What a screener typed is shown as typed, placeholders and all.
    addCall(*store, todayAt(2, 9), 6, "Eve Ross", "Ada", "Up 5%1 or %3?", 0, 0);
    window->showCaller(QStringLiteral("studio:8080"), 0, QStringLiteral("Eve Ross"),
                       QStringLiteral("Ada"), 0);
    QCOMPARE(list->count(), 1);
    QVERIFY2(list->item(0)->text().endsWith(QStringLiteral(
                 "  Up 5%1 or %3?  (line 7 of studio:8080; same name and location)")),
             qPrintable(list->item(0)->text()));
}

void TestCallLogWindow::repeatCallerByNameAlone()
{
    // GIVEN a Mike without a location on each of two units, and Mike from
    // Ada on the studio unit
    addCall(*store, todayAt(1, 9), 0, "Mike", "", "Roads", 0, 0);
    addCall(*store, todayAt(1, 10), 0, "Mike", "", "Rail", 0, 0);
    addCall(*store, todayAt(1, 11), 0, "Mike", "Ada", "Ferries", 0, 0);
    CallRecord other = makeCall(todayAt(1, 12), 0, "Mike", "", "Elsewhere", 0, 0);
    other.unitKey = QStringLiteral("other:9000");
    store->attach(other);
    QLabel* summary = window->repeatSummary();
    QListWidget* list = window->repeatCalls();

    // WHEN a Mike with no location is on a studio line THEN only the
    // studio's Mikes may be him, and the panel says it matched the name alone
    window->showCaller(QStringLiteral("studio:8080"), 2, QStringLiteral("Mike"), QString(), 0);
    // With no location given, the two location-less studio calls and the studio call from Ada all
    // match by name on the same unit, while the other unit's call does not: three calls.
    QVERIFY2(summary->text().contains(QStringLiteral("possible repeat caller")) &&
                 summary->text().contains(QStringLiteral("has called 3 times before (the same "
                                                         "name on this unit)")),
             qPrintable(summary->text()));
    QCOMPARE(list->count(), 3);
    for (int i = 0; i < list->count(); ++i) {
        QVERIFY2(list->item(i)->text().endsWith(QStringLiteral("of studio:8080; same name)")),
                 qPrintable(list->item(i)->text()));
    }

    // WHEN Mike from Ada is on the other unit THEN the Ada call matches by
    // name and location, and that unit's Mike by name
    window->showCaller(QStringLiteral("other:9000"), 0, QStringLiteral("mike"),
                       QStringLiteral("ADA"), 0);
    // On other:9000 with a location, that unit's own call matches by name, and the studio's Ada
    // call by name and location; the studio calls without a location match neither, leaving two,
    // newest first.
    QVERIFY2(summary->text().contains(QStringLiteral("has called 2 times before (the same name "
                                                     "and location, or the same name on this "
                                                     "unit)")),
             qPrintable(summary->text()));
    QCOMPARE(list->count(), 2);
    QVERIFY2(list->item(0)->text().contains(QStringLiteral("Elsewhere")) &&
                 list->item(0)->text().endsWith(QStringLiteral("same name)")),
             qPrintable(list->item(0)->text()));
    QVERIFY2(list->item(1)->text().contains(QStringLiteral("Ferries")) &&
                 list->item(1)->text().endsWith(QStringLiteral("same name and location)")),
             qPrintable(list->item(1)->text()));
}

void TestCallLogWindow::retentionSetting()
{
    QSettings settings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"));
    // The key is removed so the default of 90 days is read.
    settings.remove(QStringLiteral("callLogRetentionDays"));
    QCOMPARE(CallLogWindow::retentionDays(), 90);
    window->close();
    // The window is rebuilt so its spin box reads the setting afresh.
    window = std::make_unique<CallLogWindow>(store.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QSpinBox* field = window->retentionField();
    QCOMPARE(field->value(), 90);
    // Calls 40 and 25 days old, either side of the 30 days about to be set.
    addCall(*store, todayAt(40, 12), 0, "Old Timer", "Ada", "", 0, 0);
    addCall(*store, todayAt(25, 12), 0, "Three Weeks", "Ada", "", 0, 0);
    auto names = [this] {
        QStringList out;
        for (const CallRecord& c : store->calls()) {
            out.append(c.name);
        }
        return out;
    };

    // WHEN the user types 30 and presses Enter THEN the setting is kept and
    // older calls go at once
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("30"));
    QTest::keyClick(field, Qt::Key_Return);
    // Enter saves the value, applies it to the store, and drops the 40-day call.
    QCOMPARE(settings.value(QStringLiteral("callLogRetentionDays")).toInt(), 30);
    QCOMPARE(CallLogWindow::retentionDays(), 30);
    QCOMPARE(store->retention(), 30);
    QVERIFY(!names().contains(QStringLiteral("Old Timer")));
    QVERIFY(names().contains(QStringLiteral("Three Weeks")));

    // WHEN the user steps down with the arrow key THEN nothing goes on the
    // way; leaving the field applies the value
    for (int i = 0; i < 10; ++i) {
        // Ten steps down take 30 to 20 without applying any value on the way, so the 25-day call
        // survives until focus leaves the field.
        QTest::keyClick(field, Qt::Key_Down);
    }
    QCOMPARE(field->value(), 20);
    QVERIFY(names().contains(QStringLiteral("Three Weeks")));
    window->filterField()->setFocus();
    // QTRY allows the value to be applied after focus moves; 20 days then drops the 25-day call
    // but keeps the 10-day one.
    QTRY_COMPARE(store->retention(), 20);
    QVERIFY(!names().contains(QStringLiteral("Three Weeks")));
    QVERIFY(names().contains(QStringLiteral("Dee Park")));

    // A value that is not a number, zero or negative falls back to 90.
    for (const QVariant& bad : {QVariant("soon"), QVariant(0), QVariant(-5)}) {
        settings.setValue(QStringLiteral("callLogRetentionDays"), bad);
        QCOMPARE(CallLogWindow::retentionDays(), 90);
    }
    // Removed so later tests see the default.
    settings.remove(QStringLiteral("callLogRetentionDays"));
}

void TestCallLogWindow::sharedHistoryFollowsTheFile()
{
    // GIVEN a station's shared log on a real server, where another PC
    // recorded Zed's call
    PostgresServer server;
    // The server comes from the test support code; if it cannot start, the test fails with its
    // error.
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // psql creates a login role, a database it owns, and a schema of the same name in that
    // database.
    QVERIFY2(server.psql(QStringLiteral("postgres"),
                         QStringLiteral("CREATE ROLE zavi_log LOGIN PASSWORD 'pw';\n"
                                        "CREATE DATABASE zavi OWNER zavi_log;\n"
                                        "\\c zavi\n"
                                        "CREATE SCHEMA zavi AUTHORIZATION zavi_log;\n")),
             qPrintable(server.errorString()));
    SharedLogSettings shared;
    shared.enabled = true;
    shared.host = server.host();
    shared.port = server.port();
    shared.database = QStringLiteral("zavi");
    shared.user = QStringLiteral("zavi_log");
    shared.password = QStringLiteral("pw");
    shared.sslMode = QStringLiteral("disable");
    // A second store in its own file stands for another PC; its call is pushed to the server, with
    // up to a minute to wait for allSent().
    CallLogStore other(home.filePath(QStringLiteral("other-pc.sqlite")));
    addCall(other, todayAt(0, 6), 2, "Zed Other", "Tulsa", "Ferries", 0, 0);
    other.setShared(shared);
    QVERIFY(QTest::qWaitFor([&other] { return other.allSent(); }, 60000));

    // WHEN this PC's log moves to the shared log
    store->setShared(shared);
    // THEN the window shows this PC's calls, and the station's once the
    // server answers
    QTRY_VERIFY_WITH_TIMEOUT(
        column(window->table(), CallLogModel::Name).contains(QStringLiteral("Zed Other")), 60000);
    // This PC's own calls stay visible alongside the station's.
    QVERIFY(column(window->table(), CallLogModel::Name).contains(QStringLiteral("Bob Jones")));
    // and the repeat panel answers from the file at once, then from the
    // station's history
    window->showCaller(QStringLiteral("studio:8080"), 4, QStringLiteral("Zed Other"),
                       QStringLiteral("Tulsa"), 0);
    // The first answer comes from the local file, where the other PC's call is absent; a later
    // answer from the server finds it.
    QVERIFY2(window->repeatSummary()->text().contains(QStringLiteral("has not called before")),
             qPrintable(window->repeatSummary()->text()));
    QTRY_VERIFY_WITH_TIMEOUT(
        window->repeatSummary()->text().contains(QStringLiteral("has called once before")), 60000);

    // WHEN the window is hidden THEN a caller shown asks the server nothing
    window->hide();
    // The spy watches earlierCallsRead for a second while the window is hidden; no signal means no
    // server answer was read.
    QSignalSpy answered(store.get(), &CallLogStore::earlierCallsRead);
    window->showCaller(QStringLiteral("studio:8080"), 4, QStringLiteral("Ann Smith"),
                       QStringLiteral("Tulsa"), annNow);
    QTest::qWait(1000);
    QVERIFY(answered.isEmpty());
    // Both stores leave the shared log so later tests work on files only.
    store->setShared(SharedLogSettings());
    other.setShared(SharedLogSettings());
}

void TestCallLogWindow::mainWindowPrunesAtStartAndOpensTheLog()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Retention of 20 days is set before MainWindow is built.
    QSettings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"))
        .setValue(QStringLiteral("callLogRetentionDays"), 20);
    {
        // The store in this block closes before MainWindow opens the same default file, which test
        // mode and HOME put under the temporary home.
        CallLogStore log(CallLogStore::defaultPath());
        QVERIFY(log.path().startsWith(QDir::homePath()));
        log.clear();
        // Calls 21 days, 19 days and an hour old; only the first is past 20 days.
        addCall(log, now - 21 * day, 0, "Old", "A", "", 0, 0);
        addCall(log, now - 19 * day, 0, "Kept", "B", "", 0, 0);
        addCall(log, now - 3600000, 0, "Recent", "C", "", 0, 0);
    }
    MainWindow main;
    QStringList names;
    for (const CallRecord& c : main.callLogStore().calls()) {
        names.append(c.name);
    }
    // Listed newest first.
    QCOMPARE(names, QStringList({"Recent", "Kept"}));

    // No log window exists until the button is pressed.
    QVERIFY(!main.callLogWindow());
    auto* button = main.findChild<QPushButton*>(QStringLiteral("buttonCallLog"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(main.callLogWindow());
    QVERIFY(main.callLogWindow()->isVisible());
    QCOMPARE(main.callLogWindow()->windowTitle(), QStringLiteral("Call Log"));
    // Only the call an hour old falls in the window's default seven days.
    QCOMPARE(main.callLogWindow()->table()->model()->rowCount(), 1);
    // A second press shows the same window.
    CallLogWindow* first = main.callLogWindow();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(main.callLogWindow(), first);
    // Removed so later tests see the default retention.
    QSettings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"))
        .remove(QStringLiteral("callLogRetentionDays"));
}

void TestCallLogWindow::mainWindowSaysWhenTheLogIsUnusable()
{
    // GIVEN a folder where the log file should be
    const QString path = CallLogStore::defaultPath();
    // The log file and its SQLite -wal and -shm companions are removed, then a folder is made at
    // the file's path so the store cannot open it.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile::remove(path + suffix);
    }
    QVERIFY(QDir().mkpath(path));
    {
        // WHEN the program starts THEN its main window says so plainly
        MainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* problem = main.findChild<QLabel*>(QStringLiteral("callLogProblem"));
        QVERIFY(problem);
        QVERIFY(problem->isVisible());
        QVERIFY2(problem->text().contains(QStringLiteral("cannot be used")) &&
                     problem->text().contains(QStringLiteral("not being recorded")),
                 qPrintable(problem->text()));
    }
    // rmdir() needs the folder empty, and afterwards the default path is free for a usable log.
    QVERIFY(QDir().rmdir(path));
    // AND with a usable log it says nothing
    MainWindow main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(!main.findChild<QLabel*>(QStringLiteral("callLogProblem"))->isVisible());
}

void TestCallLogWindow::unitWindowCallsReachTheLog()
{
    // The fake unit listens and answers logins; seedUnits is given its address and credentials so
    // MainWindow can connect to it as a stored unit.
    FakeUnit unit;
    QVERIFY(unit.listen());
    unit.answerLogins();
    seedUnits({{QStringLiteral("127.0.0.1:%1").arg(unit.port()), "screener", "pw"}});
    MainWindow main;
    // The log is cleared and given one call from yesterday for the repeat check.
    main.callLogStore().clear();
    addCall(main.callLogStore(), todayAt(1, 9), 1, "Dev Patel", "Columbus", "Transit levy", 0, 0);
    QVERIFY(main.connectStoredUnit(QStringLiteral("127.0.0.1"), unit.port()));
    const QString key = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    ZAVIGui* gui = main.unitWindow(key);
    QVERIFY(gui);
    QTRY_VERIFY(gui->surfaceWindow()->isVisible());

    // Sends one message from the unit and waits up to five seconds for the unit window's IPC
    // session to emit the matching signal: recvLineStatus for line_status, recvAncillaryData
    // otherwise.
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
    // Going on hook ends the call; QTRY waits until the end time is stored.
    send({{"line_id", "2"}, {"status", "on hook (idle)"}}, "line_status");
    QTRY_VERIFY(main.callLogStore().calls().first().ended != 0);
    const CallRecord call = main.callLogStore().calls().first();
    QCOMPARE(call.unitKey, key);
    QCOMPARE(call.line, 2u);
    QCOMPARE(call.name, QStringLiteral("dev patel"));
    QCOMPARE(call.topic, QStringLiteral("Fares"));
    // The stored times run in order: rang, then answered, then ended.
    QVERIFY(call.rang != 0 && call.answered >= call.rang && call.ended >= call.answered);

    // Closing the unit window leaves the log as it was.
    QVERIFY(gui->surfaceWindow()->close());
    // Deferred deletions are processed so a window deleted with deleteLater() is gone before
    // unitWindow() is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!main.unitWindow(key));
    // Both calls remain in the log after the unit window is gone.
    QCOMPARE(main.callLogStore().calls().size(), 2);
}

QTEST_MAIN(TestCallLogWindow)
#include "tst_calllogwindow.moc"
