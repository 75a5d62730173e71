#include "app/qrcode.h"

#include <QtTest>

#include <algorithm>

// The QR code of the board's address: a symbol a camera can find (finder
// patterns in three corners, a size QR allows) and an image that shows
// every module where the symbol has it, with the quiet zone around it.
class TestQrCode : public QObject
{
    Q_OBJECT

private slots:
    void symbolHasFindersInThreeCorners_data();
    void symbolHasFindersInThreeCorners();
    void imageShowsEveryModuleInsideAQuietZone();
    void nothingToEncodeGivesNoCode();
};

namespace {

// The 7 x 7 finder pattern: a dark ring, a light ring, a dark 3 x 3 core;
// the separator row and column beside it are light.
bool finderAt(const QrCode& code, int left, int top)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const int ring = std::min({x, y, 6 - x, 6 - y});
            if (code.isDark(left + x, top + y) != (ring != 1)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void TestQrCode::symbolHasFindersInThreeCorners_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("loopback") << QByteArray("http://127.0.0.1:8470/");
    QTest::newRow("network, HTTPS") << QByteArray("https://192.0.2.2:47001/");
    QTest::newRow("IPv6") << QByteArray("http://[2001:db8::1234:5678:9abc]:8470/");
}

void TestQrCode::symbolHasFindersInThreeCorners()
{
    QFETCH(QByteArray, text);
    const QrCode code(text);
    QVERIFY(!code.isNull());
    // Versions 1 to 40: 21 to 177 modules, four more per version.
    QVERIFY(code.size() >= 21 && code.size() <= 177);
    QCOMPARE((code.size() - 17) % 4, 0);
    QVERIFY(finderAt(code, 0, 0));
    QVERIFY(finderAt(code, code.size() - 7, 0));
    QVERIFY(finderAt(code, 0, code.size() - 7));
    // The fourth corner has none: that is how a reader knows which way is up.
    QVERIFY(!finderAt(code, code.size() - 7, code.size() - 7));
}

void TestQrCode::imageShowsEveryModuleInsideAQuietZone()
{
    const QrCode code("http://192.0.2.2:8470/");
    const int module = 3;
    const QImage image = code.toImage(module);
    const int side = (code.size() + 2 * QrCode::quietZone) * module;
    QCOMPARE(image.size(), QSize(side, side));
    const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int mx = x / module - QrCode::quietZone;
            const int my = y / module - QrCode::quietZone;
            if (dark(x, y) != code.isDark(mx, my)) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 (module %3,%4) is wrong")
                                     .arg(x)
                                     .arg(y)
                                     .arg(mx)
                                     .arg(my)));
            }
        }
    }
}

void TestQrCode::nothingToEncodeGivesNoCode()
{
    QVERIFY(QrCode(QByteArray()).isNull());
    QVERIFY(QrCode(QByteArray()).toImage(4).isNull());
    // More than the largest symbol holds.
    QVERIFY(QrCode(QByteArray(4000, 'x')).isNull());
}

QTEST_MAIN(TestQrCode)
#include "tst_qrcode.moc"
