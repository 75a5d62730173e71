#include "surface/items/lookcache.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRectF>

#include <cmath>

namespace {

// Positions reached by different sums differ in the last bits; far below
// what the rasteriser resolves.
bool sameTransform(const QTransform& a, const QTransform& b)
{
    const auto near = [](qreal x, qreal y) { return std::abs(x - y) < 1e-9; };
    return near(a.m11(), b.m11()) && near(a.m12(), b.m12()) && near(a.m13(), b.m13()) &&
           near(a.m21(), b.m21()) && near(a.m22(), b.m22()) && near(a.m23(), b.m23()) &&
           near(a.m31(), b.m31()) && near(a.m32(), b.m32()) && near(a.m33(), b.m33());
}

} // namespace

bool LookCache::paint(QPainter* painter, int key, const QRectF& inkRect,
                      const std::function<void(QPainter*)>& draw)
{
    // With opacity the shapes of a look blend into each other as well as
    // into the background; a bitmap would blend only once.
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter->opacity() < 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        return false;
    }

    // Looks are blitted one bitmap pixel to one device pixel: the world
    // transform is dropped, which leaves the device pixel ratio and the
    // widget's place in its window.
    const QTransform device = painter->deviceTransform();
    painter->save();
    painter->resetTransform();
    const QTransform base = painter->deviceTransform();
    if (base.type() > QTransform::TxScale || base.m11() != base.m22()) {
        painter->restore();
        return false;
    }
    Bank& bank = bankFor(base.m11());

    // A whole-pixel move rasterises the same; a fraction, a new scale or a
    // new rotation does not.
    const qreal wholeX = std::floor(device.dx());
    const qreal wholeY = std::floor(device.dy());
    const QTransform drawing = device * QTransform::fromTranslate(-wholeX, -wholeY);
    const int hints = int(painter->renderHints());
    if (!sameTransform(drawing, bank.drawnTransform) || hints != bank.drawnHints) {
        bank.clear();
        bank.drawnTransform = drawing;
        bank.drawnHints = hints;
    }

    int slot = -1;
    for (int i = 0; i < bank.count; ++i) {
        if (bank.looks[i].key == key) {
            slot = i;
        }
    }
    if (slot < 0) {
        const QRect area = drawing.mapRect(inkRect).toAlignedRect();
        QPixmap pixmap(area.size());
        pixmap.fill(Qt::transparent);
        QPainter offscreen(&pixmap);
        offscreen.setRenderHints(painter->renderHints());
        offscreen.setTransform(drawing * QTransform::fromTranslate(-area.x(), -area.y()));
        draw(&offscreen);
        offscreen.end();
        pixmap.setDevicePixelRatio(base.m11());

        // Full, the look used longest ago gives way.
        slot = bank.count < int(bank.looks.size()) ? bank.count++ : 1 - bank.lastUsed;
        bank.looks[slot] = Look{key, pixmap, area.topLeft()};
    }
    bank.lastUsed = slot;

    const Look& look = bank.looks[slot];
    painter->drawPixmap(
        base.inverted().map(QPointF(wholeX + look.offset.x(), wholeY + look.offset.y())),
        look.pixmap);
    painter->restore();
    return true;
}

LookCache::Bank& LookCache::bankFor(qreal ratio)
{
    for (int i = 0; i < int(banks.size()); ++i) {
        if (banks[i].ratio == ratio) {
            lastBank = i;
            return banks[i];
        }
    }
    // A third ratio takes the bank used longest ago.
    const int i = banks[0].ratio == 0 ? 0 : banks[1].ratio == 0 ? 1 : 1 - lastBank;
    banks[i].clear();
    banks[i].ratio = ratio;
    lastBank = i;
    return banks[i];
}

void LookCache::clear()
{
    for (Bank& bank : banks) {
        bank.clear();
    }
}

void LookCache::Bank::clear()
{
    // Lines restate steady lamps with every status report: clearing nothing
    // must cost nothing (even a null QPixmap allocates).
    for (int i = 0; i < count; ++i) {
        looks[i] = Look{};
    }
    count = 0;
    lastUsed = 0;
}

int LookCache::size() const
{
    return banks[0].count + banks[1].count;
}
