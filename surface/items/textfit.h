#pragma once

#include <QFont>

class QPaintDevice;
class QString;

// A label wider than its box keeps its font (family, size, weight) but is
// narrowed just enough to fit, rather than losing its edges to the box's
// clip. Measured on the device drawn on, whose resolution sets the glyphs'
// size in scene units. A multi-line label is as wide as its widest line.
QFont fitToWidth(QFont font, const QString& text, qreal width, QPaintDevice* device);
