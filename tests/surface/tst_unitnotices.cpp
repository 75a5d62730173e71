/*
 * Tests UnitNotices, which shows the text of a log_message arriving over a UnitLink session as a
 * notice item in a 1024x768 scene. Each test connects the link, builds the notices on the scene
 * and session, delivers one message through IPCObject::recvLogMessage, and then checks the
 * notice's visibility and shown lines.
 */
#include "surface/unitnotices.h"
#include "tests/support/unitlink.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QtTest>

// What the unit says about a refused press must reach the surface, fit its
// box whatever its length, and go away again.
class TestUnitNotices : public QObject
{
    Q_OBJECT

private slots:
    void refusalIsShownThenHidden();
    void longTextFitsTwoRows();
    void emptyReportShowsNothing();
};

void TestUnitNotices::refusalIsShownThenHidden()
{
    UnitLink link;
    QVERIFY(link.connect());
    QGraphicsScene scene(0, 0, 1024, 768);
    UnitNotices notices(&scene, &link.session);
    QVERIFY(!notices.notice().isVisible());

    QVERIFY(link.deliver(unitMessage("log_message", {{"text", "Line 4: both air channels in use"}}),
                         &IPCObject::recvLogMessage));
    QVERIFY(notices.notice().isVisible());
    QCOMPARE(notices.notice().shownLines(),
             QStringList{QStringLiteral("Line 4: both air channels in use")});
    // Over the header, clear of the lines below it.
    QVERIFY(notices.notice().sceneBoundingRect().bottom() <= 60);

    // The wait allows shownMs plus 2000 ms of slack, so the notice has to hide on its own after
    // its display time, with no further message.
    QTRY_VERIFY_WITH_TIMEOUT(!notices.notice().isVisible(), UnitNotices::shownMs + 2000);
}

void TestUnitNotices::longTextFitsTwoRows()
{
    UnitLink link;
    QVERIFY(link.connect());
    QGraphicsScene scene(0, 0, 1024, 768);
    UnitNotices notices(&scene, &link.session);
    // The 16-character phrase repeated 20 times gives 320 characters, far more than two rows hold,
    // so the text must be cut.
    const QString words = QStringLiteral("refused because ").repeated(20);
    QVERIFY(link.deliver(unitMessage("log_message", {{"text", words.toUtf8().constData()}}),
                         &IPCObject::recvLogMessage));
    const QStringList rows = notices.notice().shownLines();
    QCOMPARE(rows.size(), 2);
    const QFontMetricsF metrics(QFont(QStringLiteral("Arial"), 11, QFont::Bold));
    // Each row is measured with the Arial 11 bold metrics and must fit within the box width less
    // 24.
    for (const QString& row : rows) {
        QVERIFY2(metrics.horizontalAdvance(row) <= notices.notice().boundingRect().width() - 24,
                 qPrintable(row));
    }
    // The last row ends in U+2026, the ellipsis, which marks where the text was cut.
    QVERIFY(rows.last().endsWith(QChar(0x2026)));
}

void TestUnitNotices::emptyReportShowsNothing()
{
    UnitLink link;
    QVERIFY(link.connect());
    QGraphicsScene scene(0, 0, 1024, 768);
    UnitNotices notices(&scene, &link.session);
    // The message carries only a level and no text attribute.
    QVERIFY(
        link.deliver(unitMessage("log_message", {{"level", "info"}}), &IPCObject::recvLogMessage));
    QVERIFY(!notices.notice().isVisible());
}

QTEST_MAIN(TestUnitNotices)
#include "tst_unitnotices.moc"
