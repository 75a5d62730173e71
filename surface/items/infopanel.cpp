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

const struct
{
    const char* text;
    int y;
    Qt::Alignment alignment;
} labelRows[] = {
    //: Caller editor labels: a 70 px column in Arial 14 bold
    {QT_TRANSLATE_NOOP("InfoPanel", "Name"), 50, Qt::AlignRight | Qt::AlignVCenter},
    {QT_TRANSLATE_NOOP("InfoPanel", "Location"), 80, Qt::AlignRight | Qt::AlignVCenter},
    {QT_TRANSLATE_NOOP("InfoPanel", "Topic"), 110, Qt::AlignRight | Qt::AlignVCenter},
    {QT_TRANSLATE_NOOP("InfoPanel", "Gender"), 150, Qt::AlignRight | Qt::AlignVCenter},
    {QT_TRANSLATE_NOOP("InfoPanel", "Mood"), 190, Qt::AlignRight | Qt::AlignVCenter},
    {QT_TRANSLATE_NOOP("InfoPanel", "Notes"), 230, Qt::AlignRight | Qt::AlignTop},
};

} // namespace

QStringList InfoPanel::fieldLabels()
{
    QStringList texts;
    for (const auto& label : labelRows) {
        texts.append(tr(label.text));
    }
    return texts;
}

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
    QString title;
    if (noLine) {
        //: Title of the caller editor before a line is selected, 325 px wide, Arial 16 bold
        title = tr("Select a Line");
    } else {
        //: Title of the caller editor for the selected line, 325 px wide, Arial 16 bold
        title = tr("Line %1 Information").arg(lineIndex + 1);
    }
    painter->drawText(QRectF(0, 0, 325, 30), Qt::AlignCenter, title);

    // The labels line up with the editor's widgets at the same heights.
    const QFont labelFont = antialiasedArial(14);
    const QStringList texts = fieldLabels();
    for (int i = 0; i < texts.size(); ++i) {
        const QRectF box(labelLeft, labelRows[i].y, labelWidth, 25);
        // "Location" is wider than the label column in Arial 14 bold, and so
        // are several translations: narrowed, not cut.
        painter->setFont(fitToWidth(labelFont, texts.at(i), box.width(), painter->device()));
        painter->drawText(box, int(labelRows[i].alignment), texts.at(i));
    }

    drawArtwork(painter, QPointF(272, 190), emoticon(mood, true));
    painter->restore();
}
