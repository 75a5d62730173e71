#pragma once

#include <QImage>
#include <QString>

class QPainter;

// Every function returns a premultiplied ARGB image of exactly the size asked
// for, transparent outside the artwork.

// Mood index as the rest of the program uses it: 0 neutral .. 9 crazy.
constexpr int moodCount = 10;
QString moodName(int mood);
// A face shown `size` pixels wide on the surface, drawn with `ratio` image
// pixels to each of them for high-density screens.
QImage drawEmoticon(int mood, int size, int ratio = 1);

// Logos of `width` x `height` pixels on the surface, at `ratio` image pixels
// to each of them.
QImage drawMakerLogo(int width, int height, int ratio = 1);
QImage drawProductLogo(int width, int height, int ratio = 1);
// The program's icon on a `size`-pixel square; below 32 pixels it is drawn
// bolder, with fewer details.
QImage drawAppIcon(int size);
// The same on any paint device, over a square of `size` units from the
// origin (the scalable icon is the large drawing).
void paintAppIcon(QPainter& p, qreal size, bool small);
QImage drawGear(int size);
