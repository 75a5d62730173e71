/*
 * Checks the artwork that SurfacePanel loads and shares (four logos and ten mood emoticons), how
 * it picks between a normal and a doubled pixmap for a painter, and the background ChatPanel
 * paints. ImagePanel exposes the base's artwork members by name or by mood index. compareArtwork
 * checks one Artwork against its resource files: the normal pixmap at the given size, and the
 * doubled one at twice that size with a device pixel ratio of 2. The paint test reads what the
 * panel's paint produced, as shapes and texts, and checks each one's geometry, pen, brush and
 * font.
 */
#include "paintrecorder.h"
#include "surface/items/chatpanel.h"
#include "surface/items/surfacepanel.h"

#include <QtTest>

namespace {

// Opens the base's images to the test.
class ImagePanel : public SurfacePanel
{
public:
    // Empty overrides, because these tests never paint this panel, so it has no area and draws
    // nothing.
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    Artwork image(const QString& name) const
    {
        if (name == "makerLogoLarge") {
            return makerLogoLarge;
        }
        if (name == "productLogoLarge") {
            return productLogoLarge;
        }
        if (name == "makerLogoSmall") {
            return makerLogoSmall;
        }
        if (name == "productLogoSmall") {
            return productLogoSmall;
        }
        // An unknown name gives an empty Artwork, which then fails the size checks in
        // compareArtwork.
        return Artwork();
    }
    Artwork face(int mood, bool small) const
    {
        // The mood is used as an array index without a range check. Callers pass 0 to 9, matching
        // the moods table, so face(3, true) gives emoticonsSmall[3], the small "crying" picture.
        return small ? emoticonsSmall[mood] : emoticons[mood];
    }
};

// Each version holds its own file, the double at twice the size and drawn at
// the same size on the surface.
void compareArtwork(const SurfacePanel::Artwork& art, const QString& name, const QSize& size)
{
    QCOMPARE(art.normal.size(), size);
    QCOMPARE(art.normal.toImage(), QPixmap(":/icons/" + name + ".png").toImage());
    QCOMPARE(art.doubled.size(), size * 2);
    // Both sides are converted to ARGB32, so the check compares pixels and not the formats the
    // pixmap and the file loader happened to produce.
    QCOMPARE(art.doubled.devicePixelRatioF(), 2.0);
    QCOMPARE(art.doubled.toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(":/icons/" + name + "@2x.png").convertToFormat(QImage::Format_ARGB32));
}

// Ordered by mood number. The emoticon tests build file names as "emoticon_" plus the entry, so
// this order must match the panel's emoticon arrays.
const char* const moods[10] = {"neutral", "happy",   "sad",        "crying",  "angry",
                               "rude",    "shocked", "embarassed", "eyeroll", "crazy"};

} // namespace

class TestSurfacePanel : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheLogos_data();
    void loadsTheLogos();
    void loadsTheEmoticonsByMood_data();
    void loadsTheEmoticonsByMood();
    void picksTheVersionForTheDevice_data();
    void picksTheVersionForTheDevice();
    void commonBackground();
};

void TestSurfacePanel::loadsTheLogos_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    // Sizes are those of the normal version. compareArtwork expects the @2x file at twice the
    // size, so 300x56 becomes 600x112.
    QTest::newRow("maker large") << "makerLogoLarge"
                                 << "orvane_logo_300" << QSize(300, 56);
    QTest::newRow("product large") << "productLogoLarge"
                                   << "zavi_logo_300" << QSize(300, 61);
    QTest::newRow("maker small") << "makerLogoSmall"
                                 << "orvane_logo_100" << QSize(100, 19);
    QTest::newRow("product small") << "productLogoSmall"
                                   << "zavi_logo_100" << QSize(100, 20);
}

void TestSurfacePanel::loadsTheLogos()
{
    QFETCH(QString, member);
    QFETCH(QString, file);
    QFETCH(QSize, size);

    ImagePanel panel;
    compareArtwork(panel.image(member), file, size);
}

void TestSurfacePanel::loadsTheEmoticonsByMood_data()
{
    QTest::addColumn<int>("mood");
    for (int mood = 0; mood < 10; ++mood) {
        // Row names read like "3 crying".
        QTest::addRow("%d %s", mood, moods[mood]) << mood;
    }
}

void TestSurfacePanel::loadsTheEmoticonsByMood()
{
    QFETCH(int, mood);

    // Each index holds its own mood's picture, in both sizes.
    ImagePanel panel;
    const QString name = "emoticon_" + QString::fromLatin1(moods[mood]);
    compareArtwork(panel.face(mood, false), name, QSize(52, 52));
    // Small files carry a "_26" suffix, so mood 1 uses emoticon_happy_26.png at 26x26 and its @2x
    // file at 52x52.
    compareArtwork(panel.face(mood, true), name + "_26", QSize(26, 26));
}

void TestSurfacePanel::picksTheVersionForTheDevice_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<bool>("doubled");
    // A pure translation keeps the scale at 1, so the normal pixmap is expected.
    QTest::newRow("ratio 1") << QTransform::fromTranslate(10.5, 3) << false;
    QTest::newRow("ratio 2") << QTransform::fromScale(2, 2) << true;
    // Any enlargement above 1 picks the double, even a non-integer ratio such as 1.5.
    QTest::newRow("ratio 1.5") << QTransform::fromScale(1.5, 1.5) << true;
    QTest::newRow("window stretched") << QTransform::fromScale(1.25, 1.1) << true;
    QTest::newRow("window shrunk") << QTransform::fromScale(0.8, 0.75) << false;
    // A 45 degree rotation changes no lengths, so it counts as unscaled and keeps the normal
    // pixmap.
    QTest::newRow("tilted, not enlarged") << QTransform().rotate(45) << false;
}

void TestSurfacePanel::picksTheVersionForTheDevice()
{
    QFETCH(QTransform, transform);
    QFETCH(bool, doubled);

    ImagePanel panel;
    const SurfacePanel::Artwork art = panel.face(1, false);
    // The image only gives the painter a device. Only the painter's transform matters to
    // artworkFor.
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setTransform(transform);
    const QPixmap& picked = SurfacePanel::artworkFor(art, &painter);
    // Comparing cacheKey shows which of the two stored pixmaps came back, not just an
    // equal-looking image.
    QCOMPARE(picked.cacheKey(), doubled ? art.doubled.cacheKey() : art.normal.cacheKey());

    // A missing double falls back to the normal image rather than nothing.
    const SurfacePanel::Artwork single{art.normal, QPixmap()};
    // With the enlarging rows, this would otherwise have picked the doubled slot, which here is a
    // null pixmap.
    QCOMPARE(SurfacePanel::artworkFor(single, &painter).cacheKey(), art.normal.cacheKey());
}

void TestSurfacePanel::commonBackground()
{
    // The chat panel draws nothing but the common background and its title.
    ChatPanel panel;
    QCOMPARE(panel.boundingRect(), QRectF(0, 0, 325, 325));
    const Recording drawn = recordPaint(panel);
    // Exactly one shape, so nothing but the background rectangle is drawn.
    QCOMPARE(drawn.shapes().size(), 1);
    const PaintOp background = drawn.shapes().first();
    QCOMPARE(background.rect, QRectF(0, 0, 325, 325));
    QCOMPARE(background.brush.color(), QColor(204, 204, 238));
    QCOMPARE(background.brush.style(), Qt::SolidPattern);
    QCOMPARE(background.pen.color(), QColor(170, 170, 204));
    QCOMPARE(background.pen.widthF(), 2.0);
    QCOMPARE(background.pen.style(), Qt::SolidLine);
    QCOMPARE(background.pen.capStyle(), Qt::SquareCap);
    QCOMPARE(background.pen.joinStyle(), Qt::BevelJoin);

    QCOMPARE(drawn.texts().size(), 1);
    const PaintOp title = drawn.texts().first();
    QCOMPARE(title.text, QStringLiteral("Studio Chat"));
    QCOMPARE(title.font.family(), QStringLiteral("Arial"));
    QCOMPARE(title.font.pointSize(), 16);
    QCOMPARE(int(title.font.weight()), int(QFont::Bold));
    QVERIFY(title.font.styleStrategy() & QFont::PreferAntialias);
    QCOMPARE(title.pen.color(), QColor(Qt::black));
    // The title is centred on x 162.5, half of the 325-wide panel, within 1 unit, and lies inside
    // the top 30 units.
    QVERIFY(qAbs(title.rect.center().x() - 162.5) <= 1.0);
    QVERIFY(title.rect.top() >= 0 && title.rect.bottom() <= 30);
}

QTEST_MAIN(TestSurfacePanel)
#include "tst_surfacepanel.moc"
