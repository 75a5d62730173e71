#pragma once

#include <QPointF>
#include <QtGlobal>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QWidget;

// Embeds `widget` in `scene` through a proxy at `pos` and `z`, at the size
// the widget has now. The proxy normally grows a widget to its minimum size
// hint, which depends on font and style; a widget resized beforehand keeps
// that size, so the surface looks the same everywhere. The caller keeps the
// widget; destroying it removes the proxy.
QGraphicsProxyWidget* embedWidget(QGraphicsScene* scene, QWidget* widget, const QPointF& pos,
                                  qreal z);
