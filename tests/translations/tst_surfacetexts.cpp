#include "surface/items/colorbutton.h"
#include "surface/items/dropbutton.h"
#include "surface/items/infopanel.h"
#include "surface/items/miscbutton.h"
#include "surface/items/textfit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QTranslator>
#include <QtTest>

namespace {

// The face a button's label is fitted to, from the button's own geometry.
template <class Button> struct FaceOf : Button
{
    using Button::Button;
    QSize face(int height) const { return this->faceRect(height, 9, 7).size(); }
};

QSize lampFace()
{
    FaceOf<ColorButton> lamp(true);
    return lamp.face(int(lamp.boundingRect().height()));
}

QSize colorButtonFace(int size)
{
    FaceOf<ColorButton> button(false);
    button.setSize(size, size);
    return button.face(size);
}

QSize miscFace(int width)
{
    FaceOf<MiscButton> button;
    button.setWidth(width);
    return button.face(width);
}

QSize dropFace()
{
    FaceOf<DropButton> button;
    return button.face(int(button.boundingRect().height()));
}

// How a text is placed on the surface. A label that the item fits by
// narrowing it (fitToWidth) may be narrowed, but no more than its English
// text is or than `narrowestStretch`; any other text must fit as it is, or
// its box would cut it. A button's face (height > 0) also takes a label of
// two centred lines, where they fit its height; elsewhere a text keeps to
// the lines its English has.
struct Place
{
    const char* context;
    const char* source;
    const char* disambiguation;
    int pointSize;
    bool bold;
    QSizeF space;
    bool narrowed;
};

// Below this, narrowed capitals run together at the buttons' 8 points.
constexpr int narrowestStretch = 80;

QVector<Place> places()
{
    const QSizeF lamp = lampFace();
    const QSizeF aa = colorButtonFace(30);
    const QSizeF next = miscFace(44);
    const QSizeF prio = miscFace(38);
    const QSizeF drop = dropFace();
    const auto wide = [](qreal width) { return QSizeF(width, 0); };
    const QSizeF label(InfoPanel::labelWidth, 0);
    return {
        {"Line", "ANSWER", "lamp button", 8, true, lamp, true},
        {"Line", "HOLD", "lamp button", 8, true, lamp, true},
        {"Line", "AIR", "lamp button", 8, true, lamp, true},
        {"DropButton", "DROP", nullptr, 9, true, drop, true},
        {"Top", "NEXT", nullptr, 10, true, next, true},
        {"Top", "BUSY", nullptr, 10, true, next, true},
        {"Top", "UN-\nBUSY", nullptr, 10, true, next, true},
        {"Top", "PRIO", nullptr, 10, true, prio, true},
        {"Top", "AA", nullptr, 8, true, aa, true},
        {"InfoPanel", "Name", nullptr, 14, true, label, true},
        {"InfoPanel", "Location", nullptr, 14, true, label, true},
        {"InfoPanel", "Topic", nullptr, 14, true, label, true},
        {"InfoPanel", "Gender", nullptr, 14, true, label, true},
        {"InfoPanel", "Mood", nullptr, 14, true, label, true},
        {"InfoPanel", "Notes", nullptr, 14, true, label, true},
        // Titles over the right-hand panels, 325 wide.
        {"InfoPanel", "Select a Line", nullptr, 16, true, wide(325), false},
        {"InfoPanel", "Line %1 Information", nullptr, 16, true, wide(325), false},
        {"ChatPanel", "Studio Chat", nullptr, 16, true, wide(325), false},
        // From its place to the end of the header's left panel.
        {"TopPanel", "Version", nullptr, 10, false, wide(680 - 570), false},
        // A line's headline: 275 wide in the compact layout (420 in 18
        // points on a double-height line, which is wider per point).
        {"LineStatus", "Idle", nullptr, 12, true, wide(275), false},
        {"LineStatus", "Line In Use", nullptr, 12, true, wide(275), false},
        {"LineStatus", "Line Busied Out", nullptr, 12, true, wide(275), false},
        {"LineStatus", "Ringing", nullptr, 12, true, wide(275), false},
        {"LineStatus", "On Hold (Remote)", nullptr, 12, true, wide(275), false},
        {"LineStatus", "On Screened Hold (Remote)", nullptr, 12, true, wide(275), false},
        {"LineStatus", "Auto Attendant", nullptr, 12, true, wide(275), false},
        {"LineStatus", "Auto Attendant (Remote)", nullptr, 12, true, wide(275), false},
        {"LineStatus", "On Handset (Remote)", nullptr, 12, true, wide(275), false},
        {"LineStatus", "On Air (Remote)", nullptr, 12, true, wide(275), false},
        {"LineStatus", "Busied Out (Remote)", nullptr, 12, true, wide(275), false},
        {"LineStatus", "Not Installed", nullptr, 12, true, wide(275), false},
        // The state tags start the 385-wide detail row; two of them together
        // ("AIR RED LOCKED") must leave most of it to the caller's topic.
        {"Line", "HOLD", "state tag", 9, true, wide(60), false},
        {"Line", "SCREENED", "state tag", 9, true, wide(75), false},
        {"Line", "PRIO", "state tag", 9, true, wide(45), false},
        {"Line", "ON AIR", "state tag", 9, true, wide(75), false},
        {"Line", "AIR RED", "state tag", 9, true, wide(75), false},
        {"Line", "AIR BLUE", "state tag", 9, true, wide(75), false},
        {"Line", "LOCKED", "state tag", 9, true, wide(70), false},
        {"Line", "HANDSET", "state tag", 9, true, wide(70), false},
        {"Line", "HANDSET %1", "state tag", 9, true, wide(85), false},
        // One-letter marks in their small boxes.
        {"Line", "?", nullptr, 10, true, wide(30), false},
        {"Line", "M", nullptr, 10, true, wide(30), false},
        {"Line", "F", nullptr, 10, true, wide(30), false},
        {"LinePanel", "U", nullptr, 12, false, wide(20), false},
        // The editor's boxes: 180 wide less the drop-down arrow.
        {"InfoEdit", "Embarassed", nullptr, 10, false, wide(150), false},
        {"InfoEdit", "Shocked", nullptr, 10, false, wide(150), false},
        {"InfoEdit", "Unknown", nullptr, 10, false, wide(150), false},
        // The offline panel's status and detail, 500 wide.
        {"ZAVIGui", "Incorrect password.", nullptr, 20, true, wide(500), false},
        {"ZAVIGui", "Password required.", nullptr, 20, true, wide(500), false},
        {"ZAVIGui", "No password was entered. Press Try again to log in.", nullptr, 12, false,
         wide(500), false},
        // The key list (520 wide, 12 margins) and the drop reminder (410).
        {"SurfaceKeys", "Tab, Shift+Tab   caller editor and chat", nullptr, 13, true, wide(496),
         false},
        {"SurfaceKeys", "D twice   DROP the selected line", nullptr, 13, true, wide(496), false},
        {"SurfaceKeys", "Press D again to drop line %1", nullptr, 13, true, wide(386), false},
    };
}

// As painted: "%1" stands for the widest number it takes.
QString painted(QString text)
{
    return text.replace(QLatin1String("%1"), QLatin1String("12"));
}

// The width the painter's layout gives the text, its widest line.
qreal widthOf(const QFont& font, const QString& text)
{
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text)
        .width();
}

} // namespace

class tst_SurfaceTexts : public QObject
{
    Q_OBJECT

private slots:
    void fitsItsSpace_data();
    void fitsItsSpace();
};

void tst_SurfaceTexts::fitsItsSpace_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("disambiguation");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QSizeF>("space");
    QTest::addColumn<bool>("narrowed");
    for (const char* language : {"de", "es"}) {
        for (const Place& p : places()) {
            QFont font(QStringLiteral("Arial"), p.pointSize, p.bold ? QFont::Bold : QFont::Normal);
            QTest::addRow("%s %s %s%s", language, p.context, p.source,
                          p.disambiguation ? " (tag)" : "")
                << QString::fromLatin1(language) << QString::fromLatin1(p.context)
                << QString::fromLatin1(p.source) << QString::fromLatin1(p.disambiguation) << font
                << p.space << p.narrowed;
        }
    }
}

void tst_SurfaceTexts::fitsItsSpace()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, disambiguation);
    QFETCH(QFont, font);
    QFETCH(QSizeF, space);
    const qreal width = space.width();
    QFETCH(bool, narrowed);

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/i18n/zavi_%1.qm").arg(language)));
    const QByteArray dis = disambiguation.toLatin1();
    const QString translated =
        translator.translate(context.toLatin1().constData(), source.toLatin1().constData(),
                             dis.isEmpty() ? nullptr : dis.constData());
    QVERIFY2(!translated.isEmpty(), "no translation");
    const int lines = translated.count(QLatin1Char('\n')) + 1;
    if (space.height() > 0) {
        QVERIFY2(lines * QFontMetricsF(font).lineSpacing() <= space.height(),
                 "more lines than the face holds");
    } else {
        QCOMPARE(lines, source.count(QLatin1Char('\n')) + 1);
    }

    const QString text = painted(translated);
    const qreal needed = widthOf(font, text);
    if (!narrowed) {
        QVERIFY2(needed <= width, qPrintable(QStringLiteral("\"%1\" is %2 wide, its space %3")
                                                 .arg(text)
                                                 .arg(needed)
                                                 .arg(width)));
        return;
    }
    // The stretch the item paints the label at, against the English one's.
    const int stretch = qMin(100, int(100 * width / needed));
    const int englishStretch = qMin(100, int(100 * width / widthOf(font, painted(source))));
    QVERIFY2(stretch >= qMin(englishStretch, narrowestStretch),
             qPrintable(QStringLiteral("\"%1\" would be narrowed to %2 % (English %3 %)")
                            .arg(text)
                            .arg(stretch)
                            .arg(englishStretch)));
    // And the item's own fitting gets it into the face.
    const QFont fitted = fitToWidth(font, text, width, nullptr);
    QVERIFY(widthOf(fitted, text) <= width);
}

QTEST_MAIN(tst_SurfaceTexts)
#include "tst_surfacetexts.moc"
