#include "surface/items/surfacepanel.h"

#include <QPainter>
#include <QPen>

namespace {

// Spelled as in the image names, by mood index.
const char* const moodNames[10] = {"neutral", "happy",   "sad",        "crying",  "angry",
                                   "rude",    "shocked", "embarassed", "eyeroll", "crazy"};

} // namespace

SurfacePanel::SurfacePanel(QGraphicsItem* parent)
    : QObject(nullptr), QGraphicsItem(parent),
      makerLogoLarge(QStringLiteral(":/icons/orvane_logo_300.png")),
      productLogoLarge(QStringLiteral(":/icons/zavi_logo_300.png")),
      makerLogoSmall(QStringLiteral(":/icons/orvane_logo_100.png")),
      productLogoSmall(QStringLiteral(":/icons/zavi_logo_100.png"))
{
    for (int i = 0; i < 10; ++i) {
        const QString name = QString::fromLatin1(moodNames[i]);
        emoticons[i] = QPixmap(QStringLiteral(":/icons/emoticon_%1.png").arg(name));
        emoticonsSmall[i] = QPixmap(QStringLiteral(":/icons/emoticon_%1_26.png").arg(name));
    }
}

void SurfacePanel::paintBackground(QPainter* painter, const QRectF& rect)
{
    painter->setPen(
        QPen(QBrush(QColor(170, 170, 204)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(QColor(204, 204, 238));
    painter->drawRoundedRect(rect, 10, 10);
}

const QPixmap& SurfacePanel::emoticon(int moodIndex, bool small) const
{
    static const QPixmap none;
    if (moodIndex < 0 || moodIndex >= 10) {
        return none;
    }
    return small ? emoticonsSmall[moodIndex] : emoticons[moodIndex];
}
