#pragma once

#include <QColor>

// The four colours of a round button, from the outside in.
struct ColorSet
{
    QColor rim;
    QColor ring;
    QColor face;
    QColor faceOutline;
};
