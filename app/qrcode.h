#pragma once

#include <QByteArray>
#include <QImage>

// A QR code of a short text (the board's URL, for a tablet's camera), as a
// square of dark and light modules made by libqrencode.
class QrCode
{
public:
    // Null when the text cannot be encoded (empty, or too long for a code).
    explicit QrCode(const QByteArray& text);

    bool isNull() const { return width == 0; }
    // Modules per side, without the quiet zone.
    int size() const { return width; }
    bool isDark(int x, int y) const;
    // Black on white, `moduleSize` pixels a module, with the four-module
    // quiet zone readers need around the code.
    QImage toImage(int moduleSize) const;

    static constexpr int quietZone = 4;

private:
    int width = 0;
    // One byte a module, row by row; bit 0 set for a dark one.
    QByteArray modules;
};
