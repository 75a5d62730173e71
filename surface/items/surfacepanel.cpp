#include "surface/items/surfacepanel.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>

namespace {

// Spelled as in the image names, by mood index.
const char* const moodNames[10] = {"neutral", "happy",   "sad",        "crying",  "angry",
                                   "rude",    "shocked", "embarassed", "eyeroll", "crazy"};

SurfacePanel::Artwork load(const QString& name)
{
    SurfacePanel::Artwork art{QPixmap(QStringLiteral(":/icons/%1.png").arg(name)),
                              QPixmap(QStringLiteral(":/icons/%1@2x.png").arg(name))};
    // The reader takes the ratio from the name unless the environment turns
    // that off; the drawing size must not depend on it.
    art.doubled.setDevicePixelRatio(2);
    return art;
}

} // namespace

SurfacePanel::SurfacePanel(QGraphicsItem* parent)
    : QObject(nullptr), QGraphicsItem(parent),
      makerLogoLarge(load(QStringLiteral("orvane_logo_300"))),
      productLogoLarge(load(QStringLiteral("zavi_logo_300"))),
      makerLogoSmall(load(QStringLiteral("orvane_logo_100"))),
      productLogoSmall(load(QStringLiteral("zavi_logo_100")))
{
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("emoticon_") + QString::fromLatin1(moodNames[i]);
        emoticons[i] = load(name);
        emoticonsSmall[i] = load(name + QStringLiteral("_26"));
    }
}

const QPixmap& SurfacePanel::artworkFor(const Artwork& art, const QPainter* painter)
{
    // The area scale: a stretched window or a high-density screen both count,
    // and a tilt does not.
    const qreal scale = std::sqrt(std::abs(painter->deviceTransform().determinant()));
    return scale > 1.001 && !art.doubled.isNull() ? art.doubled : art.normal;
}

void SurfacePanel::drawArtwork(QPainter* painter, const QPointF& at, const Artwork& art)
{
    const QPixmap& pixmap = artworkFor(art, painter);
    const QTransform device = painter->deviceTransform();
    const qreal ratio = pixmap.devicePixelRatioF();
    if (device.type() <= QTransform::TxScale && qFuzzyCompare(device.m11(), ratio) &&
        qFuzzyCompare(device.m22(), ratio)) {
        painter->drawPixmap(at, pixmap);
        return;
    }
    // Scaled by other than its ratio (a ratio of 1.5, a stretched window),
    // the image is resampled rather than given blocky pixels.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawPixmap(at, pixmap);
    painter->restore();
}

void SurfacePanel::paintBackground(QPainter* painter, const QRectF& rect)
{
    painter->setPen(
        QPen(QBrush(QColor(170, 170, 204)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(QColor(204, 204, 238));
    painter->drawRoundedRect(rect, 10, 10);
}

const SurfacePanel::Artwork& SurfacePanel::emoticon(int moodIndex, bool small) const
{
    static const Artwork none;
    if (moodIndex < 0 || moodIndex >= 10) {
        return none;
    }
    return small ? emoticonsSmall[moodIndex] : emoticons[moodIndex];
}
