#pragma once

#include <QImage>
#include <QString>

// Every function returns a premultiplied ARGB image of exactly the size asked
// for, transparent outside the artwork.

// Mood index as the rest of the program uses it: 0 neutral .. 9 crazy.
constexpr int moodCount = 10;
QString moodName(int mood);
QImage drawEmoticon(int mood, int size);

QImage drawMakerLogo(int width, int height);
QImage drawProductLogo(int width, int height);
QImage drawAppIcon(int size);
QImage drawGear(int size);
