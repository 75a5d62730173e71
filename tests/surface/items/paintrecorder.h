#pragma once

// A paint device that records what an item draws (shapes, pixmaps, texts with
// their fonts and pens) so that tests can check order, fonts and placement,
// which pixels alone cannot show reliably.

#include <QBrush>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>
#include <QTextItem>
#include <QVector>

struct PaintOp
{
    enum Kind { Shape, Pixmap, Text };
    Kind kind;
    QRectF rect;    // the shape's bounds, the pixmap's target, or the text's ink box
    QPointF origin; // text baseline origin
    QString text;
    QFont font;
    QPen pen;
    QBrush brush;
};

// What an item drew, in order.
struct Recording
{
    QVector<PaintOp> ops;

    QVector<PaintOp> texts() const { return only(PaintOp::Text); }
    QVector<PaintOp> shapes() const { return only(PaintOp::Shape); }
    QVector<PaintOp> pixmaps() const { return only(PaintOp::Pixmap); }
    // The recorded text with this content, or an op with an empty text.
    PaintOp text(const QString& content) const
    {
        for (const PaintOp& op : ops) {
            if (op.kind == PaintOp::Text && op.text == content) {
                return op;
            }
        }
        return PaintOp{PaintOp::Text, {}, {}, {}, {}, {}, {}};
    }

private:
    QVector<PaintOp> only(PaintOp::Kind kind) const
    {
        QVector<PaintOp> result;
        for (const PaintOp& op : ops) {
            if (op.kind == kind) {
                result << op;
            }
        }
        return result;
    }
};

class PaintRecorder : public QPaintDevice
{
public:
    // A resolution other than the screen's shows whether text is measured on
    // the device it is drawn on.
    explicit PaintRecorder(int dpi = 96) : dpi(dpi) {}

    Recording recording;

    QPaintEngine* paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 2048;
        case PdmHeight:
            return 1024;
        case PdmWidthMM:
            return 2048 * 254 / (10 * dpi);
        case PdmHeightMM:
            return 1024 * 254 / (10 * dpi);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(PaintRecorder* owner) : QPaintEngine(AllFeatures), owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyPen) {
                pen = state.pen();
            }
            if (state.state() & DirtyBrush) {
                brush = state.brush();
            }
            if (state.state() & DirtyFont) {
                font = state.font();
            }
        }
        void drawPath(const QPainterPath& path) override { shape(path.boundingRect()); }
        void drawEllipse(const QRectF& r) override { shape(r); }
        void drawEllipse(const QRect& r) override { shape(QRectF(r)); }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i) {
                shape(rects[i]);
            }
        }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
        {
            shape(QPolygonF(QVector<QPointF>(points, points + count)).boundingRect());
        }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
        {
            owner->recording.ops << PaintOp{PaintOp::Pixmap, r, {}, {}, font, pen, brush};
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QRectF ink(p.x(), p.y() - item.ascent(), item.width(),
                             item.ascent() + item.descent());
            owner->recording.ops << PaintOp{PaintOp::Text, ink, p,    item.text(),
                                            item.font(),   pen, brush};
        }

    private:
        void shape(const QRectF& r)
        {
            owner->recording.ops << PaintOp{PaintOp::Shape, r, {}, {}, font, pen, brush};
        }

        PaintRecorder* owner;
        QPen pen;
        QBrush brush;
        QFont font;
    };

    int dpi;
    mutable Engine engine{this};
};

// Paints one item into a recorder and returns what it drew.
template <typename Item> Recording recordPaint(Item& item, int dpi = 96)
{
    PaintRecorder recorder(dpi);
    QPainter painter(&recorder);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    painter.end();
    return recorder.recording;
}
