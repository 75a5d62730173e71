#include "surface/items/linepanel.h"

#include <QFont>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

namespace {

// Item-coordinate regions, normal layout first, large layout second.
QRectF statusBoxRegion(bool large)
{
    return large ? QRectF(130, 5, 438, 100) : QRectF(130, 5, 438, 45);
}

const QRectF lineNumberRegion(62, 5, 40, 18);

QRectF utilityRegion(bool large)
{
    return large ? QRectF(62, 90, 20, 14) : QRectF(62, 38, 20, 14);
}

QRectF genderRegion(bool large)
{
    return large ? QRectF(190, 28, 30, 12) : QRectF(140, 34, 30, 12);
}

QRectF timerRegion(bool large)
{
    return large ? QRectF(455, 10, 100, 28) : QRectF(455, 10, 100, 18);
}

QRectF headlineRegion(bool large)
{
    return large ? QRectF(140, 58, 420, 28) : QRectF(170, 10, 275, 18);
}

QRectF detailRegion(bool large)
{
    return large ? QRectF(140, 78, 420, 28) : QRectF(170, 27, 385, 18);
}

const QPointF emoticonOrigin(133, 7);

// Arial's lines are taller than the text boxes: top-aligned, the digits of
// the line number and the descenders of the texts reach up to four units
// below their box. Each text is clipped to its box widened downwards by that
// much (long texts are still cut at the sides), and its repaint covers the
// same area, so no stale ink is left below a box.
constexpr qreal textOverhang = 4;

QRectF textArea(const QRectF& box)
{
    return box.adjusted(0, 0, 0, textOverhang);
}

void drawTextIn(QPainter* painter, const QRectF& exposed, const QRectF& box, int flags,
                const QString& text)
{
    if (text.isEmpty() || !exposed.intersects(textArea(box))) {
        return;
    }
    painter->save();
    painter->setClipRect(textArea(box), Qt::IntersectClip);
    painter->drawText(box, flags | Qt::TextDontClip, text);
    painter->restore();
}

// Between the state tag and the detail after it.
constexpr qreal stateTagGap = 8;

// The hover outline is 3 wide and so reaches 1.5 outside the status box;
// its repaint takes that margin too, or leaving would strand a sliver of it.
constexpr qreal hoverOutlineMargin = 2;

QFont arial(int pointSize, bool bold)
{
    return QFont(QStringLiteral("Arial"), pointSize, bold ? QFont::Bold : QFont::Normal);
}

// The line lays its HOLD lamp, tilted, over the panel's left end just right
// of the number: one digit clears it, two at full width (10-12) run into its
// ring. They are condensed instead, keeping the height and place of one.
QFont lineNumberFont(const QString& digits)
{
    QFont font = arial(16, true);
    if (digits.size() > 1) {
        font.setStretch(QFont::Condensed);
    }
    return font;
}

QColor statusFill(int code, bool hover)
{
    const int h = hover ? 238 : 221;
    switch (code) {
    case 1:
        return QColor(255, h, h);
    case 2:
        return QColor(255, 255, h);
    case 3:
        return QColor(h, 255, h);
    case 4:
        return QColor(h, h, 255);
    case 5:
        return QColor(170, 170, 170);
    default:
        return QColor(h, h, h);
    }
}

} // namespace

LinePanel::LinePanel(QGraphicsItem* parent) : SurfacePanel(parent)
{
    setAcceptHoverEvents(true);
    // A blinking lamp over the panel's left end repaints the panel there; the
    // exposed rectangle lets paint() leave out what lies elsewhere.
    setFlag(ItemUsesExtendedStyleOption);
}

void LinePanel::setLineNumber(int number)
{
    if (number == lineNumber) {
        return;
    }
    lineNumber = number;
    update(textArea(lineNumberRegion));
}

QColor LinePanel::statusColor(int code)
{
    return statusFill(code, false);
}

void LinePanel::setColorCode(int code)
{
    if (code == colorCode) {
        return;
    }
    colorCode = code;
    update(statusBoxRegion(large));
}

void LinePanel::setTexts(QString newHeadline, QString newDetail)
{
    if (newHeadline != headline) {
        headline = std::move(newHeadline);
        update(textArea(headlineRegion(large)));
    }
    if (newDetail != detail) {
        detail = std::move(newDetail);
        update(textArea(detailRegion(large)));
    }
}

void LinePanel::setAllTexts(QString newHeadline, QString newDetail, QString newGenderMark,
                            QString newTimerText)
{
    setTexts(std::move(newHeadline), std::move(newDetail));
    setGenderMark(std::move(newGenderMark));
    setTimerText(std::move(newTimerText));
}

void LinePanel::setGenderMark(QString mark)
{
    if (mark == genderMark) {
        return;
    }
    genderMark = std::move(mark);
    update(textArea(genderRegion(large)));
    showToolTip();
}

void LinePanel::setLineToolTip(QString text)
{
    lineTip = std::move(text);
    showToolTip();
}

void LinePanel::setGenderToolTip(QString text)
{
    genderTip = std::move(text);
    showToolTip();
}

void LinePanel::pointAt(const QPointF& pos)
{
    pointerOnGender = textArea(genderRegion(large)).contains(pos);
    setHover(insideStatusBox(pos));
    showToolTip();
}

void LinePanel::showToolTip()
{
    const bool onMark = pointerOnGender && !genderMark.isEmpty() && !genderTip.isEmpty();
    const QString& text = onMark ? genderTip : lineTip;
    if (toolTip() != text) {
        setToolTip(text);
    }
}

void LinePanel::setTimerText(QString text)
{
    if (text == timerText) {
        return;
    }
    timerText = std::move(text);
    update(textArea(timerRegion(large)));
}

void LinePanel::setStateTag(QString tag)
{
    if (tag == stateTag) {
        return;
    }
    stateTag = std::move(tag);
    // The detail gives way to the tag, so both repaint.
    update(textArea(detailRegion(large)));
}

void LinePanel::setMood(int moodIndex)
{
    if (moodIndex == mood) {
        return;
    }
    mood = moodIndex;
    update(statusBoxRegion(large));
}

void LinePanel::setUtility(bool shown)
{
    if (shown == utility) {
        return;
    }
    utility = shown;
    update();
}

void LinePanel::setHighlighted(bool on)
{
    if (on == highlighted) {
        return;
    }
    highlighted = on;
    update();
}

void LinePanel::setLarge(bool on)
{
    if (on == large) {
        return;
    }
    prepareGeometryChange();
    large = on;
    rows = large ? 2 : 1;
    update();
}

QRectF LinePanel::boundingRect() const
{
    return QRectF(0, 0, 680, 55 * rows);
}

void LinePanel::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    // Callers outside a view may leave the exposed rectangle empty: all of it.
    const QRectF exposed =
        option && !option->exposedRect.isEmpty() ? option->exposedRect : boundingRect();
    // A shape outlined with a pen of width w inks up to w / 2 outside it.
    const auto shows = [&exposed](const QRectF& shape, qreal penWidth) {
        const qreal m = penWidth / 2;
        return exposed.intersects(shape.adjusted(-m, -m, m, m));
    };

    painter->save();

    paintBackground(painter, QRectF(0, 0, 680, 55 * rows));

    const QRectF band(55, 0, 575, 55 * rows);
    if (shows(band, 2)) {
        painter->setPen(
            QPen(QBrush(QColor(204, 204, 238)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(highlighted ? QColor(136, 136, 170) : QColor(170, 170, 204));
        painter->drawRoundedRect(band, 10, 10);
    }

    const QRectF statusBox = statusBoxRegion(large);
    const int statusPen = hover ? 3 : 2;
    if (shows(statusBox, statusPen)) {
        painter->setPen(
            QPen(QBrush(Qt::black), statusPen, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(statusFill(colorCode, hover));
        painter->drawRoundedRect(statusBox, 5, 5);
    }

    painter->setPen(Qt::black);
    const QString digits = QString::number(lineNumber);
    painter->setFont(lineNumberFont(digits));
    drawTextIn(painter, exposed, lineNumberRegion, Qt::AlignLeft, digits);

    if (utility) {
        painter->setFont(arial(12, false));
        //: One-letter mark on the line panel for a utility line, 20 px wide
        drawTextIn(painter, exposed, utilityRegion(large), Qt::AlignLeft, tr("U"));
    }

    if (colorCode >= 1 && colorCode <= 4) {
        const Artwork& face = emoticon(mood, !large);
        if (exposed.intersects(QRectF(emoticonOrigin, QSizeF(face.normal.size())))) {
            drawArtwork(painter, emoticonOrigin, face);
        }
    }

    painter->setFont(arial(10, true));
    drawTextIn(painter, exposed, genderRegion(large), Qt::AlignLeft | Qt::AlignTop, genderMark);

    painter->setFont(arial(large ? 16 : 12, true));
    drawTextIn(painter, exposed, timerRegion(large), Qt::AlignRight | Qt::AlignTop, timerText);

    const int textSize = large ? 18 : 12;
    painter->setFont(arial(textSize, true));
    // A name too long for its box ends in an ellipsis, as the detail does,
    // rather than being cut through a letter; tooltip and screen reader keep
    // it whole.
    const QRectF headlineBox = headlineRegion(large);
    if (!headline.isEmpty() && exposed.intersects(textArea(headlineBox))) {
        drawTextIn(
            painter, exposed, headlineBox, Qt::AlignLeft | Qt::AlignTop,
            painter->fontMetrics().elidedText(headline, Qt::ElideRight, int(headlineBox.width())));
    }
    // The tag takes the start of the detail row, the detail what is left.
    QRectF detailBox = detailRegion(large);
    if (!stateTag.isEmpty() && exposed.intersects(textArea(detailBox))) {
        painter->setFont(arial(large ? 12 : 9, true));
        const qreal tagWidth = painter->fontMetrics().horizontalAdvance(stateTag);
        const QRectF tagBox(detailBox.left(), detailBox.top(), tagWidth, detailBox.height());
        drawTextIn(painter, exposed, tagBox, Qt::AlignLeft | Qt::AlignVCenter, stateTag);
        detailBox.setLeft(tagBox.right() + stateTagGap);
    }
    // Right-aligned, an overlong detail would lose its beginning, where the
    // topic is; its end gives way instead.
    if (!detail.isEmpty() && exposed.intersects(textArea(detailBox))) {
        painter->setFont(arial(textSize, false));
        drawTextIn(
            painter, exposed, detailBox, Qt::AlignRight | Qt::AlignTop,
            painter->fontMetrics().elidedText(detail, Qt::ElideRight, int(detailBox.width())));
    }

    painter->restore();
}

bool LinePanel::insideStatusBox(const QPointF& pos) const
{
    return pos.x() >= 130 && pos.x() <= 568 && pos.y() >= 5 && pos.y() <= 50 * rows;
}

void LinePanel::setHover(bool on)
{
    if (on == hover) {
        return;
    }
    hover = on;
    update(statusBoxRegion(large).adjusted(-hoverOutlineMargin, -hoverOutlineMargin,
                                           hoverOutlineMargin, hoverOutlineMargin));
}

void LinePanel::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Any button counts; a press elsewhere on the panel is left to others.
    if (!insideStatusBox(event->pos())) {
        event->ignore();
        return;
    }
    emit selected();
}

void LinePanel::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    pointAt(event->pos());
}

void LinePanel::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    pointAt(event->pos());
}

void LinePanel::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    pointerOnGender = false;
    setHover(false);
    showToolTip();
}
