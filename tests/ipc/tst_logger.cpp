/*
 * Checks the Logger base class in two ways. A subclass records each call of its output hook, so
 * tests can read the category mask, level and formatted text that log passes on. A helper points
 * the process's standard error at a temporary file, so tests can read what the shared instance
 * writes through Qt's message handler. The tests cover the default threshold of 2, compared
 * unsigned, and the starting levels of the shared instance. They also cover how levels map to Qt
 * message types and filter rules, and the cut of formatted text at 4095 characters.
 */
#include "ipc/logger.h"

#include <QScopeGuard>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Overrides the output hook so every line that log lets through is appended to lines, in call
// order, instead of going to a stream.
class RecordingLogger : public Logger
{
public:
    struct Line
    {
        // Category mask as output receives it; log(level, format, ...) is expected to pass 1.
        unsigned categories;
        unsigned level;
        QByteArray text;
    };
    QVector<Line> lines;

protected:
    void output(unsigned categories, unsigned level, const char* text) override
    {
        // QByteArray(text) copies up to the terminating null, so the stored line does not depend
        // on the buffer log handed in.
        lines.append({categories, level, QByteArray(text)});
    }
};

// Runs `write` with the process's standard error sent to a file and returns
// what arrived there.
template <typename Write> QByteArray captureStandardError(Write write)
{
    QTemporaryFile file;
    // On failure the marker text is returned, so the comparing test fails with a readable value
    // and standard error is never redirected.
    if (!file.open()) {
        return "<no temporary file>";
    }
    // Flush what stdio still buffers, so earlier output goes to the real standard error and not
    // into the file.
    std::fflush(stderr);
    // dup2 below replaces descriptor 2 for the whole process; this duplicate is the only way back
    // to the original.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    write();
    // Flush before restoring, or bytes buffered during write() would reach the terminal after
    // descriptor 2 is switched back.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Writes through descriptor 2 moved the shared file offset to the end; seek to 0 to read from
    // the first captured byte.
    file.seek(0);
    return file.readAll();
}

} // namespace

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void levelRuleWithDefaultThresholds_data();
    void levelRuleWithDefaultThresholds();
    void allCategoriesStartAtTwo();
    void processLoggerWritesLinesToStandardError();
    void longTextIsCutAt4095Characters();
};

void TestLogger::levelRuleWithDefaultThresholds_data()
{
    QTest::addColumn<uint>("level");
    QTest::addColumn<bool>("written");
    QTest::newRow("0, most important") << 0u << true;
    QTest::newRow("2, the threshold") << 2u << true;
    QTest::newRow("3, above") << 3u << false;
    // Unsigned comparison: a "negative" level is huge, not important.
    QTest::newRow("0xffffffff") << 0xffffffffu << false;
}

void TestLogger::levelRuleWithDefaultThresholds()
{
    QFETCH(uint, level);
    QFETCH(bool, written);
    RecordingLogger logger;
    // The format and its arguments are expanded printf-style before output sees them, so the
    // recorded text is the finished line.
    logger.log(level, "%s: failed (%d)", "WSAStartup", 10091);
    // Levels 0 to 2 give exactly one line and higher levels none; the category mask reaching
    // output is 1.
    QCOMPARE(logger.lines.size(), written ? 1 : 0);
    if (written) {
        QCOMPARE(logger.lines[0].categories, 1u);
        QCOMPARE(logger.lines[0].level, level);
        QCOMPARE(logger.lines[0].text, QByteArray("WSAStartup: failed (10091)"));
    }
}

void TestLogger::allCategoriesStartAtTwo()
{
    // Every entry of levels, 0 to category_count - 1, starts at 2, and a second call to instance
    // returns the same object.
    const Logger& logger = Logger::instance();
    for (int category = 0; category < Logger::category_count; ++category) {
        QCOMPARE(logger.levels[category], 2u);
    }
    QCOMPARE(&Logger::instance(), &logger);
}

void TestLogger::processLoggerWritesLinesToStandardError()
{
    // Qt's own handler, as the program has it; the test library's would put
    // the lines into the test log.
    const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
    // The guard restores the filter rules, the pattern and the test library's handler even when a
    // QCOMPARE returns early.
    const auto restore = qScopeGuard([testHandler] {
        QLoggingCategory::setFilterRules(QString());
        qSetMessagePattern(QString());
        qInstallMessageHandler(testHandler);
    });
    // The pattern prints category and type, so the expected text shows the mapping: level 0
    // arrives as a warning and level 2 as info. Level 3 is over the threshold and never reaches
    // Qt.
    qSetMessagePattern(QStringLiteral("%{category} %{type}: %{message}"));
    QLoggingCategory::setFilterRules(QString());
    QByteArray captured = captureStandardError([] {
        Logger::instance().log(0, "%s: %s", "connect", "first");
        Logger::instance().log(3, "hidden");
        Logger::instance().log(2, "second %u", 2u);
    });
    QCOMPARE(captured, QByteArray("zavi.ipc warning: connect: first\n"
                                  "zavi.ipc info: second 2\n"));

    // The one switch for every layer's lines works on these too.
    QLoggingCategory::setFilterRules(QStringLiteral("zavi.ipc.info=false"));
    // With info off for the logger's category, level 1 is dropped as well, so it also maps to
    // info; level 0, sent as a warning, still passes.
    captured = captureStandardError([] {
        Logger::instance().log(0, "kept");
        Logger::instance().log(1, "dropped");
    });
    QCOMPARE(captured, QByteArray("zavi.ipc warning: kept\n"));
}

void TestLogger::longTextIsCutAt4095Characters()
{
    RecordingLogger logger;
    const QByteArray longText(5000, 'z');
    // The formatted text is 5000 characters; one line is still written, holding the first 4095.
    logger.log(1, "%s", longText.constData());
    QCOMPARE(logger.lines.size(), 1);
    QCOMPARE(logger.lines[0].text, longText.left(4095));
}

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
