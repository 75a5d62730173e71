/*
 * Encodes a byte string once, at construction, with libqrencode and keeps only the side length and
 * one byte per module. Drawing reads those bytes and needs no more calls to the library. isDark
 * answers single-module queries, and toImage paints the dark modules inside a white quiet-zone
 * border.
 */
#include "app/qrcode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

QrCode::QrCode(const QByteArray& text)
{
    if (text.isEmpty()) {
        return;
    }
    // Version 0 lets the library pick the smallest that holds the text;
    // level M survives a smudged or partly glaring screen.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code) {
        return;
    }
    width = code->width;
    // The library's buffer is freed when `code` leaves scope, so the width * width module bytes
    // are copied out first.
    modules = QByteArray(reinterpret_cast<const char*>(code->data), width * width);
}

bool QrCode::isDark(int x, int y) const
{
    // Coordinates outside the code count as light, as the quiet zone around it is.
    if (x < 0 || y < 0 || x >= width || y >= width) {
        return false;
    }
    return (modules.at(y * width + x) & 1) != 0;
}

QImage QrCode::toImage(int moduleSize) const
{
    if (isNull() || moduleSize < 1) {
        return QImage();
    }
    // A 21-module code at 5 pixels a module gives (21 + 2 * 4) * 5 = 145 pixels a side.
    const int side = (width + 2 * quietZone) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            if (isDark(x, y)) {
                painter.fillRect((quietZone + x) * moduleSize, (quietZone + y) * moduleSize,
                                 moduleSize, moduleSize, Qt::black);
            }
        }
    }
    return image;
}
