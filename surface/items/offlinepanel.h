#pragma once

#include "surface/items/surfacepanel.h"

#include <QString>

// The offline view's panel: the large logos, the connection status and the
// last error.
class OfflinePanel : public SurfacePanel
{
    Q_OBJECT

public:
    explicit OfflinePanel(QGraphicsItem* parent = nullptr);

    void setStatusText(QString text);
    void setDetailText(QString text);

    QString shownStatusText() const { return statusText; }
    QString shownDetailText() const { return detailText; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;

private:
    QString statusText = QStringLiteral("Connecting...");
    QString detailText;
};
