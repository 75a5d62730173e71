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
    void doubleShowsTheSameArtwork_data();
    void doubleShowsTheSameArtwork();
    void emoticonsDifferFromEachOther();
};

void TestIcons::registeredBeforeMainRuns()
{
    QVERIFY(registeredBeforeMain);
}

namespace {

// Every image by its name without ".png" and its size on the surface.
QVector<QPair<QString, QSize>> images()
{
    QVector<QPair<QString, QSize>> list = {{"orvane_logo_300", QSize(300, 56)},
                                           {"zavi_logo_300", QSize(300, 61)},
                                           {"orvane_logo_100", QSize(100, 19)},
                                           {"zavi_logo_100", QSize(100, 20)},
                                           {"gear", QSize(32, 32)}};
    for (const char* mood : moods) {
        const QString base = QStringLiteral("emoticon_%1").arg(QLatin1String(mood));
        list.append({base, QSize(52, 52)});
        list.append({base + "_26", QSize(26, 26)});
    }
    return list;
}

// Mean difference per channel between two images of one size.
double meanDifference(const QImage& a, const QImage& b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    return total / (4.0 * a.width() * a.height());
}

} // namespace

void TestIcons::imageHasItsSizeAndArtwork_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    for (const auto& image : images()) {
        QTest::addRow("%s", qPrintable(image.first))
            << ":/icons/" + image.first + ".png" << image.second;
        QTest::addRow("%s@2x", qPrintable(image.first))
            << ":/icons/" + image.first + "@2x.png" << image.second * 2;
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

void TestIcons::doubleShowsTheSameArtwork_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const auto& image : images()) {
        QTest::addRow("%s", qPrintable(image.first)) << image.first << image.second;
    }
}

// A high-density screen must show the same picture, only finer: the double
// reduced to the normal size differs from the normal image by the resampling
// alone (below 1.6 of 255 per channel for all of them). A mood mixed up in the
// list or a logo laid out anew at twice the size (its word snapped to other
// pixels: 7 to 16) shows.
void TestIcons::doubleShowsTheSameArtwork()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QImage normal =
        QImage(":/icons/" + name + ".png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage reduced = QImage(":/icons/" + name + "@2x.png")
                               .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double same = meanDifference(reduced, normal);
    QVERIFY2(same < 3, qPrintable(QString::number(same)));
}

// Each mood must have its own face; a copy-paste in the resource list or the
// generator would show the same expression for two moods.
void TestIcons::emoticonsDifferFromEachOther()
{
    for (const char* suffix : {".png", "_26.png", "@2x.png", "_26@2x.png"}) {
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
