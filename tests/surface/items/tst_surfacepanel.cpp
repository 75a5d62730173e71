#include "paintrecorder.h"
#include "surface/items/chatpanel.h"
#include "surface/items/surfacepanel.h"

#include <QtTest>

namespace {

// Opens the base's images to the test.
class ImagePanel : public SurfacePanel
{
public:
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    QPixmap image(const QString& name) const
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
        return QPixmap();
    }
    QPixmap face(int mood, bool small) const
    {
        return small ? emoticonsSmall[mood] : emoticons[mood];
    }
};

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
    void commonBackground();
};

void TestSurfacePanel::loadsTheLogos_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("maker large") << "makerLogoLarge"
                                 << ":/icons/orvane_logo_300.png" << QSize(300, 56);
    QTest::newRow("product large") << "productLogoLarge"
                                   << ":/icons/zavi_logo_300.png" << QSize(300, 61);
    QTest::newRow("maker small") << "makerLogoSmall"
                                 << ":/icons/orvane_logo_100.png" << QSize(100, 19);
    QTest::newRow("product small") << "productLogoSmall"
                                   << ":/icons/zavi_logo_100.png" << QSize(100, 20);
}

void TestSurfacePanel::loadsTheLogos()
{
    QFETCH(QString, member);
    QFETCH(QString, file);
    QFETCH(QSize, size);

    ImagePanel panel;
    const QPixmap loaded = panel.image(member);
    QCOMPARE(loaded.size(), size);
    QCOMPARE(loaded.toImage(), QPixmap(file).toImage());
}

void TestSurfacePanel::loadsTheEmoticonsByMood_data()
{
    QTest::addColumn<int>("mood");
    for (int mood = 0; mood < 10; ++mood) {
        QTest::addRow("%d %s", mood, moods[mood]) << mood;
    }
}

void TestSurfacePanel::loadsTheEmoticonsByMood()
{
    QFETCH(int, mood);

    // Each index holds its own mood's picture, in both sizes.
    ImagePanel panel;
    const QString name = QString::fromLatin1(moods[mood]);
    const QPixmap large = panel.face(mood, false);
    const QPixmap small = panel.face(mood, true);
    QCOMPARE(large.size(), QSize(52, 52));
    QCOMPARE(small.size(), QSize(26, 26));
    QCOMPARE(large.toImage(), QPixmap(":/icons/emoticon_" + name + ".png").toImage());
    QCOMPARE(small.toImage(), QPixmap(":/icons/emoticon_" + name + "_26.png").toImage());
}

void TestSurfacePanel::commonBackground()
{
    // The chat panel draws nothing but the common background and its title.
    ChatPanel panel;
    QCOMPARE(panel.boundingRect(), QRectF(0, 0, 325, 325));
    const Recording drawn = recordPaint(panel);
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
    QVERIFY(qAbs(title.rect.center().x() - 162.5) <= 1.0);
    QVERIFY(title.rect.top() >= 0 && title.rect.bottom() <= 30);
}

QTEST_MAIN(TestSurfacePanel)
#include "tst_surfacepanel.moc"
