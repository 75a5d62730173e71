#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>

namespace {

// Set by main() before any Qt object exists: the images must be registered
// by the time main starts, since the program loads them without asking.
bool registeredBeforeMain = false;

const char* const moods[] = {"neutral", "happy",   "sad",        "crying",  "angry",
                             "rude",    "shocked", "embarassed", "eyeroll", "crazy"};

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void registeredBeforeMainRuns();
    void imageHasItsSizeAndArtwork_data();
    void imageHasItsSizeAndArtwork();
    void emoticonsDifferFromEachOther();
};

void TestIcons::registeredBeforeMainRuns()
{
    QVERIFY(registeredBeforeMain);
}

void TestIcons::imageHasItsSizeAndArtwork_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    QTest::newRow("orvane 300") << ":/icons/orvane_logo_300.png" << QSize(300, 56);
    QTest::newRow("zavi 300") << ":/icons/zavi_logo_300.png" << QSize(300, 61);
    QTest::newRow("orvane 100") << ":/icons/orvane_logo_100.png" << QSize(100, 19);
    QTest::newRow("zavi 100") << ":/icons/zavi_logo_100.png" << QSize(100, 20);
    QTest::newRow("gear") << ":/icons/gear.png" << QSize(32, 32);
    for (const char* mood : moods) {
        const QString base = QStringLiteral(":/icons/emoticon_%1").arg(QLatin1String(mood));
        QTest::addRow("%s 52", mood) << base + ".png" << QSize(52, 52);
        QTest::addRow("%s 26", mood) << base + "_26.png" << QSize(26, 26);
    }
}

// Catches a missing or misnamed file in the resource list, a regenerated
// image of the wrong size, and an empty or opaque canvas (the images are
// drawn over coloured status boxes, so their background must stay clear).
void TestIcons::imageHasItsSizeAndArtwork()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    const QImage loaded(path);
    QVERIFY2(!loaded.isNull(), qPrintable(path));
    QCOMPARE(loaded.size(), size);

    const QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
    const QPoint corners[] = {{0, 0},
                              {image.width() - 1, 0},
                              {0, image.height() - 1},
                              {image.width() - 1, image.height() - 1}};
    for (const QPoint& corner : corners) {
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    }

    int opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                ++opaque;
                colours.insert(pixel);
            }
        }
    }
    // At least a tenth of the canvas is solid artwork, in more than one colour.
    QVERIFY2(opaque * 10 >= image.width() * image.height(), qPrintable(QString::number(opaque)));
    QVERIFY2(colours.size() >= 2, qPrintable(QString::number(colours.size())));
}

// Each mood must have its own face; a copy-paste in the resource list or the
// generator would show the same expression for two moods.
void TestIcons::emoticonsDifferFromEachOther()
{
    for (const char* suffix : {".png", "_26.png"}) {
        QHash<QByteArray, QString> seen;
        for (const char* mood : moods) {
            QFile file(QStringLiteral(":/icons/emoticon_%1%2")
                           .arg(QLatin1String(mood), QLatin1String(suffix)));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            const QImage image = QImage::fromData(file.readAll());
            const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()),
                                    int(image.sizeInBytes()));
            QVERIFY2(!seen.contains(pixels),
                     qPrintable(file.fileName() + " repeats " + seen.value(pixels)));
            seen.insert(pixels, file.fileName());
        }
    }
}

int main(int argc, char** argv)
{
    registeredBeforeMain = QFile::exists(QStringLiteral(":/icons/orvane_logo_300.png"));
    QGuiApplication app(argc, argv);
    TestIcons test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_icons.moc"
