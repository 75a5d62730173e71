/*
 * Paints the ten mood faces as antialiased vector drawings into transparent images. drawEmoticon
 * scales a painter so the 52-unit design square fills the image, and picks stroke width and eye
 * growth from the face's size on the surface. It then hands a Face to paintMood, which switches on
 * the mood index and builds head, eyes, brows, mouth, tears and blush from Face's helpers. Face
 * holds the painter and the size-dependent values, so each helper draws with the same stroke width
 * and small-size adjustments. moodName maps the same index to a lower-case name.
 */
#include "artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// Faces are drawn in a 52-unit square and scaled to the target size. The
// 26-pixel set is painted natively with heavier strokes and slightly larger
// features, since a plain downscale turns 1-pixel lines into grey smudges.

namespace {

// The order of this enum is the mood index 0..9 and matches the names table in moodName;
// reordering it changes which face each index draws.
enum Mood { Neutral, Happy, Sad, Crying, Angry, Rude, Shocked, Embarassed, Eyeroll, Crazy };

// These colours are shared by every mood: ink for outlines and features, then the mouth interior,
// tongue, and the fill and edge of tears.
const QColor ink(66, 38, 10);
const QColor mouthFill(128, 36, 26);
const QColor tongueFill(238, 96, 116);
const QColor tearFill(110, 185, 255);
const QColor tearEdge(30, 105, 200);

// Each helper sets its own pen and brush before it draws, so they can be called in any order.
// paintMood always draws the head first, so later features land on top of it.
struct Face
{
    QPainter& p;
    bool small;
    // line is 3.4 for small faces and 2.4 otherwise; every widthFactor argument below multiplies
    // it.
    qreal line; // feature stroke width in face units
    qreal grow; // size factor for eyes at the small size

    // Round caps and joins keep short brow strokes and chevron corners from showing square ends.
    QPen pen(const QColor& color, qreal widthFactor = 1.0) const
    {
        QPen pen(color, line * widthFactor);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }

    void head(bool angry) const
    {
        // The light centre at (20,16) sits up and left of the head centre (26,26). Its radius of
        // 34 reaches past the head's radius of 24, so the edge colour is only fully reached
        // outside the face.
        QRadialGradient g(QPointF(20, 16), 34);
        if (angry) {
            g.setColorAt(0.0, QColor(255, 196, 150));
            g.setColorAt(0.55, QColor(246, 110, 70));
            g.setColorAt(1.0, QColor(206, 48, 34));
        } else {
            g.setColorAt(0.0, QColor(255, 246, 170));
            g.setColorAt(0.55, QColor(255, 212, 60));
            g.setColorAt(1.0, QColor(236, 166, 20));
        }
        // The outline width is fixed in face units rather than derived from line: 2.6 small, 1.8
        // large.
        p.setPen(QPen(angry ? QColor(130, 28, 18) : QColor(150, 92, 8), small ? 2.6 : 1.8));
        p.setBrush(g);
        p.drawEllipse(QPointF(26, 26), 24, 24);
    }

    // Solid oval eye with a catch-light, the default look.
    void dotEye(QPointF c, qreal rx = 3.3, qreal ry = 4.8) const
    {
        rx *= grow;
        ry *= grow;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, rx, ry);
        // At 26 pixels the catch-light would be about 3.3×1.15×0.38 ≈ 1.44 face units wide, or
        // 0.72 pixel after the 0.5 scale, so it is skipped.
        if (!small) {
            p.setBrush(QColor(255, 255, 255, 210));
            p.drawEllipse(c + QPointF(-rx * 0.35, -ry * 0.4), rx * 0.38, ry * 0.3);
        }
    }

    // Eye white with a pupil displaced by (dx, dy) in units of the free room.
    void whiteEye(QPointF c, qreal rx, qreal ry, qreal dx, qreal dy, qreal pupil) const
    {
        rx *= grow;
        ry *= grow;
        // Small faces get pupils 25% larger, on top of the grow factor already applied to the eye
        // white.
        pupil *= small ? 1.25 : 1.0;
        p.setPen(pen(ink, 0.6));
        p.setBrush(Qt::white);
        p.drawEllipse(c, rx, ry);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The room keeps a pupil moved by ±1 just inside the white, 0.3 line short of its edge.
        // For the large eyeroll eye: 4.5 − 2.0 − 0.72 = 1.78 across, and 5.6 − 2.0 − 0.72 = 2.88
        // upwards for dy = −1.
        const qreal roomX = rx - pupil - line * 0.3;
        const qreal roomY = ry - pupil - line * 0.3;
        p.drawEllipse(c + QPointF(dx * roomX, dy * roomY), pupil, pupil);
    }

    void stroke(const QPainterPath& path, qreal widthFactor = 1.0) const
    {
        p.setPen(pen(ink, widthFactor));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    void line2(QPointF a, QPointF b, qreal widthFactor = 1.0) const
    {
        p.setPen(pen(ink, widthFactor));
        p.drawLine(a, b);
    }

    // The outline defaults to 0.8 of the feature line, a little thinner than open strokes.
    void filled(const QPainterPath& path, const QColor& fill, qreal widthFactor = 0.8) const
    {
        p.setPen(pen(ink, widthFactor));
        p.setBrush(fill);
        p.drawPath(path);
    }

    void tear(QPointF top, qreal length) const
    {
        // The two cubics mirror each other about the vertical through top, giving a pointed tip at
        // top and a rounded bottom length units below it.
        const qreal w = (small ? 3.4 : 2.8);
        QPainterPath drop;
        drop.moveTo(top);
        drop.cubicTo(top + QPointF(-w * 0.4, length * 0.45), top + QPointF(-w * 1.1, length * 0.7),
                     top + QPointF(0, length));
        drop.cubicTo(top + QPointF(w * 1.1, length * 0.7), top + QPointF(w * 0.4, length * 0.45),
                     top);
        p.setPen(QPen(tearEdge, small ? 1.4 : 1.0));
        p.setBrush(tearFill);
        p.drawPath(drop);
    }

    void blush(QPointF c) const
    {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(236, 64, 128, 185));
        // The alpha of 185 lets the head gradient show through the cheek colour.
        p.drawEllipse(c, small ? 5.5 : 5.0, small ? 3.6 : 3.0);
    }
};

// This is a single quadratic arc. Because y grows downwards, a control point above both ends bows
// the line upwards, as in the frowns of Sad and Angry.
QPainterPath curve(QPointF a, QPointF control, QPointF b)
{
    QPainterPath path(a);
    path.quadTo(control, b);
    return path;
}

void paintMood(Face& f, int mood)
{
    // These are the base eye centres; most moods offset them rather than placing eyes afresh.
    const QPointF le(18, 21), re(34, 21);
    switch (mood) {
    case Neutral:
        f.head(false);
        f.dotEye(le);
        f.dotEye(re);
        f.line2(QPointF(17.5, 36), QPointF(34.5, 36));
        break;

    case Happy: {
        f.head(false);
        f.dotEye(le + QPointF(0, -1));
        f.dotEye(re + QPointF(0, -1));
        QPainterPath mouth(QPointF(13.5, 30));
        mouth.quadTo(QPointF(26, 33), QPointF(38.5, 30));
        mouth.cubicTo(QPointF(37, 40), QPointF(31, 44), QPointF(26, 44));
        mouth.cubicTo(QPointF(21, 44), QPointF(15, 40), QPointF(13.5, 30));
        f.filled(mouth, mouthFill);
        // Tongue, clipped to the mouth so it never spills over the lip line.
        f.p.save();
        f.p.setClipPath(mouth);
        f.p.setPen(Qt::NoPen);
        f.p.setBrush(tongueFill);
        f.p.drawEllipse(QPointF(26, 45), 8, 5.5);
        f.p.restore();
        // Drawing the same path again with a transparent brush adds only the outline, putting the
        // lip line back over the tongue's edge.
        f.filled(mouth, Qt::transparent);
        break;
    }

    case Sad:
        f.head(false);
        f.dotEye(le + QPointF(0, 1), 3.1, 4.2);
        f.dotEye(re + QPointF(0, 1), 3.1, 4.2);
        // Inner ends of the brows raised.
        f.line2(QPointF(12.5, 14.5), QPointF(21.5, 11), 0.85);
        f.line2(QPointF(39.5, 14.5), QPointF(30.5, 11), 0.85);
        f.stroke(curve(QPointF(17, 40), QPointF(26, 31), QPointF(35, 40)));
        break;

    case Crying: {
        f.head(false);
        // Eyes squeezed shut, curved down at the outside.
        f.stroke(curve(QPointF(13, 20), QPointF(18, 16), QPointF(23, 21)));
        f.stroke(curve(QPointF(39, 20), QPointF(34, 16), QPointF(29, 21)));
        if (!f.small) { // at 26 pixels brows would merge with the shut eyes
            f.line2(QPointF(12.5, 13), QPointF(21.5, 10.5), 0.8);
            f.line2(QPointF(39.5, 13), QPointF(30.5, 10.5), 0.8);
        }
        QPainterPath mouth(QPointF(17, 40.5));
        mouth.cubicTo(QPointF(18, 31), QPointF(34, 31), QPointF(35, 40.5));
        mouth.quadTo(QPointF(26, 37.5), QPointF(17, 40.5));
        f.filled(mouth, mouthFill);
        // The tears start just below the outer ends of the shut eyes; at the small size they are
        // one unit shorter.
        f.tear(QPointF(15, 22.5), f.small ? 15 : 16);
        f.tear(QPointF(37, 22.5), f.small ? 15 : 16);
        break;
    }

    case Angry: {
        f.head(true);
        // The eyes are lowered by 2 and squashed to a 3.6 vertical radius, so the lowered brows
        // sit close above them.
        f.dotEye(le + QPointF(0, 2), 3.2, 3.6);
        f.dotEye(re + QPointF(0, 2), 3.2, 3.6);
        // Brows pulled down towards the nose.
        f.line2(QPointF(11.5, 13), QPointF(23.5, 18.5), 1.15);
        f.line2(QPointF(40.5, 13), QPointF(28.5, 18.5), 1.15);
        f.stroke(curve(QPointF(17, 40), QPointF(26, 33), QPointF(35, 40)));
        break;
    }

    case Rude: {
        f.head(false);
        // Eyes scrunched as chevrons while blowing a raspberry.
        f.stroke([] {
            QPainterPath path(QPointF(14, 16.5));
            path.lineTo(QPointF(22, 20.5));
            path.lineTo(QPointF(14, 24.5));
            return path;
        }());
        f.stroke([] {
            QPainterPath path(QPointF(38, 16.5));
            path.lineTo(QPointF(30, 20.5));
            path.lineTo(QPointF(38, 24.5));
            return path;
        }());
        QPainterPath tongue(QPointF(20, 33));
        tongue.lineTo(QPointF(20, 39));
        tongue.cubicTo(QPointF(20, 46.5), QPointF(32, 46.5), QPointF(32, 39));
        tongue.lineTo(QPointF(32, 33));
        tongue.closeSubpath();
        f.filled(tongue, tongueFill, 0.7);
        // A thin centre crease runs down the tongue.
        f.line2(QPointF(26, 34.5), QPointF(26, 39.5), 0.5);
        // The lip line is drawn after the tongue, so it covers the tongue's straight top at y 33.
        // The quadratic's midpoint is at 0.25·32 + 0.5·35 + 0.25·32 = 33.5.
        f.stroke(curve(QPointF(14.5, 32), QPointF(26, 35), QPointF(37.5, 32)));
        break;
    }

    case Shocked: {
        f.head(false);
        // With dx and dy at zero the pupils sit dead centre, giving the staring look.
        f.whiteEye(le + QPointF(0, -1), 4.8, 6.0, 0, 0, 1.9);
        f.whiteEye(re + QPointF(0, -1), 4.8, 6.0, 0, 0, 1.9);
        f.stroke(curve(QPointF(13, 9.5), QPointF(18, 6.5), QPointF(23, 9.5)), 0.8);
        f.stroke(curve(QPointF(29, 9.5), QPointF(34, 6.5), QPointF(39, 9.5)), 0.8);
        QPainterPath mouth;
        mouth.addEllipse(QPointF(26, 38.5), 5.2, 6.2);
        f.filled(mouth, mouthFill);
        break;
    }

    case Embarassed: {
        f.head(false);
        f.blush(QPointF(13, 29));
        f.blush(QPointF(39, 29));
        // Looking away, down and to the side.
        f.dotEye(le + QPointF(-1, 1), 3.0, 4.0);
        f.dotEye(re + QPointF(-1, 1), 3.0, 4.0);
        // A wobbly mouth; fewer, wider waves at the small size.
        const int waves = f.small ? 3 : 4;
        const qreal step = 16.0 / waves;
        QPainterPath mouth(QPointF(18, 37));
        for (int i = 0; i < waves; ++i) {
            const qreal x = 18 + i * step;
            mouth.quadTo(QPointF(x + step / 2, i % 2 ? 40.5 : 33.5), QPointF(x + step, 37));
        }
        f.stroke(mouth, f.small ? 0.7 : 0.85);
        // A sweat drop at the upper right, from y 8 to 17, just inside the head's outline.
        f.tear(QPointF(42, 8), f.small ? 9 : 9);
        break;
    }

    case Eyeroll:
        f.head(false);
        f.whiteEye(le, 4.5, 5.6, -0.15, -1, 2.0);
        f.whiteEye(re, 4.5, 5.6, -0.15, -1, 2.0);
        if (!f.small) { // no room above the eye whites at 26 pixels
            f.line2(QPointF(29, 11), QPointF(38.5, 10), 0.8);
            f.line2(QPointF(13.5, 12.5), QPointF(22.5, 12.5), 0.8);
        }
        f.stroke(curve(QPointF(18, 37), QPointF(27, 35), QPointF(35, 35)));
        break;

    case Crazy: {
        f.head(false);
        // The eyes are deliberately unequal: the left is large with its pupil pushed down and
        // right, and the right is small with its pupil up and left.
        f.whiteEye(QPointF(17, 20), 6.2, 7.0, 0.7, 0.5, 2.0);
        f.whiteEye(QPointF(35, 21), 3.6, 4.2, -0.6, -0.7, 1.5);
        QPainterPath mouth(QPointF(12.5, 32));
        mouth.cubicTo(QPointF(20, 36), QPointF(32, 35), QPointF(40, 29));
        mouth.cubicTo(QPointF(38, 40), QPointF(28, 45), QPointF(19, 42));
        mouth.cubicTo(QPointF(15, 40.5), QPointF(13.5, 37), QPointF(12.5, 32));
        f.filled(mouth, mouthFill);
        // Tongue lolling out of the corner.
        QPainterPath tongue(QPointF(27, 40.5));
        tongue.cubicTo(QPointF(27, 49), QPointF(37, 49), QPointF(36, 38));
        // closeSubpath adds the straight edge from (36,38) back to (27,40.5), which lies across
        // the mouth fill.
        tongue.closeSubpath();
        f.filled(tongue, tongueFill, 0.7);
        break;
    }
    }
}

} // namespace

// mood indexes the table directly and must lie in 0..moodCount−1.
QString moodName(int mood)
{
    static const char* const names[moodCount] = {"neutral", "happy", "sad",     "crying",
                                                 "angry",   "rude",  "shocked", "embarassed",
                                                 "eyeroll", "crazy"};
    return QString::fromLatin1(names[mood]);
}

QImage drawEmoticon(int mood, int size, int ratio)
{
    // The pixel size is size × ratio; for example, size 26 at ratio 2 gives a 52×52 image.
    QImage image(size * ratio, size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // This scale maps the 52-unit design square onto the whole image, so 1 face unit becomes size
    // × ratio / 52 pixels.
    p.scale(size * ratio / 52.0, size * ratio / 52.0);
    // The design follows the size on the surface, not the pixel count.
    const bool small = size < 40;
    Face face{p, small, small ? 3.4 : 2.4, small ? 1.15 : 1.0};
    // paintMood has no default case, so a mood outside 0..9 leaves the image fully transparent.
    paintMood(face, mood);
    return image;
}
