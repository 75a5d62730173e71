#include "surface/items/infopanel.h"

#include "surface/items/textfit.h"

#include <QFont>
#include <QPainter>

namespace {

QFont antialiasedArial(int pointSize)
{
    QFont font(QStringLiteral("Arial"), pointSize, QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

InfoPanel::InfoPanel(QGraphicsItem* parent) : SurfacePanel(parent) {}

void InfoPanel::setLine(int index)
{
    if (!noLine && index == lineIndex) {
        return;
    }
    noLine = false;
    lineIndex = index;
    update();
}

void InfoPanel::setMood(int moodIndex)
{
    if (moodIndex == mood) {
        return;
    }
    mood = moodIndex;
    update();
}

QRectF InfoPanel::boundingRect() const
{
    return QRectF(0, 0, 325, 360);
}

void InfoPanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    paintBackground(painter, QRectF(0, 0, 325, 360));

    painter->setPen(Qt::black);
    painter->setFont(antialiasedArial(16));
    const QString title = noLine ? QStringLiteral("Select a Line")
                                 : QStringLiteral("Line %1 Information").arg(lineIndex + 1);
    painter->drawText(QRectF(0, 0, 325, 30), Qt::AlignCenter, title);

    // The labels line up with the editor's widgets at the same heights.
    const QFont labelFont = antialiasedArial(14);
    const struct
    {
        const char* text;
        int y;
        Qt::Alignment alignment;
    } labels[] = {
        {"Name", 50, Qt::AlignRight | Qt::AlignVCenter},
        {"Location", 80, Qt::AlignRight | Qt::AlignVCenter},
        {"Topic", 110, Qt::AlignRight | Qt::AlignVCenter},
        {"Gender", 150, Qt::AlignRight | Qt::AlignVCenter},
        {"Mood", 190, Qt::AlignRight | Qt::AlignVCenter},
        {"Notes", 230, Qt::AlignRight | Qt::AlignTop},
    };
    for (const auto& label : labels) {
        const QString text = QString::fromLatin1(label.text);
        const QRectF box(5, label.y, 70, 25);
        // "Location" is wider than the label column in Arial 14 bold.
        painter->setFont(fitToWidth(labelFont, text, box.width(), painter->device()));
        painter->drawText(box, int(label.alignment), text);
    }

    drawArtwork(painter, QPointF(272, 190), emoticon(mood, true));
    painter->restore();
}
