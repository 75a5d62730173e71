#include "surface/heldkeys.h"

#include <QKeyEvent>
#include <QtTest>

// Each step is a press or release of a key at an X server time, with or
// without Qt's repeat flag; "expected" lists what each press was judged.
class tst_HeldKeys : public QObject
{
    Q_OBJECT

private slots:
    void presses_data();
    void presses();
    void forgottenReleaseIsNotAHeldKey();
};

namespace {

struct Step
{
    bool press;
    int key;
    unsigned long time;
    bool flagged;
};

} // namespace

Q_DECLARE_METATYPE(QVector<Step>)

void tst_HeldKeys::presses_data()
{
    QTest::addColumn<QVector<Step>>("steps");
    QTest::addColumn<QVector<bool>>("expected");

    const int d = Qt::Key_D;
    const int h = Qt::Key_H;
    // The server's repeat as a busy program reads it: unflagged releases
    // and presses sharing one moment.
    QTest::newRow("unflagged X repeat") << QVector<Step>{{true, d, 1000, false},
                                                         {false, d, 1660, false},
                                                         {true, d, 1660, false},
                                                         {false, d, 1700, false},
                                                         {true, d, 1700, false},
                                                         {false, d, 1720, false}}
                                        << QVector<bool>{false, true, true};
    QTest::newRow("flagged repeat") << QVector<Step>{{true, d, 1000, false},
                                                     {false, d, 1660, true},
                                                     {true, d, 1660, true},
                                                     {false, d, 1700, false}}
                                    << QVector<bool>{false, true};
    // D, D as a person types it, 80 ms apart.
    QTest::newRow("two presses") << QVector<Step>{{true, d, 1000, false},
                                                  {false, d, 1090, false},
                                                  {true, d, 1170, false},
                                                  {false, d, 1250, false}}
                                 << QVector<bool>{false, false};
    QTest::newRow("press after a held key") << QVector<Step>{{true, d, 1000, false},
                                                             {false, d, 1700, false},
                                                             {true, d, 1700, false},
                                                             {false, d, 2000, false},
                                                             {true, d, 2300, false}}
                                            << QVector<bool>{false, true, false};
    // Another key released at the same moment says nothing of this one.
    QTest::newRow("other key") << QVector<Step>{{true, h, 1000, false},
                                                {false, h, 1100, false},
                                                {true, d, 1100, false}}
                               << QVector<bool>{false, false};
    // The server's clock wraps after 49 days.
    QTest::newRow("clock wraps") << QVector<Step>{{true, d, 0xfffffff0UL, false},
                                                  {false, d, 0xfffffffeUL, false},
                                                  {true, d, 0x2UL, false}}
                                 << QVector<bool>{false, true};
    // Events made in the program carry no time.
    QTest::newRow("untimed events") << QVector<Step>{{true, d, 0, false},
                                                     {false, d, 0, false},
                                                     {true, d, 0, false},
                                                     {false, d, 0, false}}
                                    << QVector<bool>{false, false};
}

void tst_HeldKeys::presses()
{
    QFETCH(QVector<Step>, steps);
    QFETCH(QVector<bool>, expected);

    HeldKeys held;
    QVector<bool> judged;
    for (const Step& step : std::as_const(steps)) {
        QKeyEvent event(step.press ? QEvent::KeyPress : QEvent::KeyRelease, step.key,
                        Qt::NoModifier, QString(), step.flagged);
        event.setTimestamp(step.time);
        if (step.press) {
            judged.append(held.pressIsRepeat(&event));
        } else {
            held.released(&event);
        }
    }
    QCOMPARE(judged, expected);
}

// A key held while a menu took the keyboard never reports its release here.
void tst_HeldKeys::forgottenReleaseIsNotAHeldKey()
{
    HeldKeys held;
    QKeyEvent first(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier);
    first.setTimestamp(1000);
    QVERIFY(!held.pressIsRepeat(&first));
    held.forget();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier);
    again.setTimestamp(1400);
    QVERIFY(!held.pressIsRepeat(&again));

    // Without forget(), the same press would count as the key still held.
    HeldKeys kept;
    QVERIFY(!kept.pressIsRepeat(&first));
    QVERIFY(kept.pressIsRepeat(&again));
}

QTEST_GUILESS_MAIN(tst_HeldKeys)
#include "tst_heldkeys.moc"
