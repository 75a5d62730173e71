// Generator of the program's built-in images. The PNGs it writes are committed
// under resources/; run it again after changing the artwork:
//
//   cmake --build build --target icongen
//   build/tools/icongen/icongen resources/icons resources/hicolor
//
// The first argument is the directory for the 25 resource images and their
// "@2x" doubles for high-density screens, the optional second one the root of
// the desktop icon theme: the program's icon at the standard sizes
// (<N>x<N>/apps/zavi-desktop.png, each drawn at its size) and as a scalable
// drawing (scalable/apps/zavi-desktop.svg). Text is set in DejaVu Sans, so
// regenerate on a machine that has it (fonts-dejavu-core).

#include "artwork.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

namespace {

bool save(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

// The sizes a desktop's icon theme looks for first.
constexpr int themeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool saveAppIcons(const QString& root)
{
    bool ok = true;
    for (int size : themeSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "icongen: cannot create %s\n", qPrintable(dir));
            return false;
        }
        ok &= save(drawAppIcon(size), dir + QStringLiteral("/zavi-desktop.png"));
    }
    const QString dir = root + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "icongen: cannot create %s\n", qPrintable(dir));
        return false;
    }
    const QString path = dir + QStringLiteral("/zavi-desktop.svg");
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(128, 128));
    svg.setViewBox(QRect(0, 0, 128, 128));
    svg.setTitle(QStringLiteral("ZAVI Desktop"));
    QPainter painter;
    if (!painter.begin(&svg)) {
        std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
        return false;
    }
    paintAppIcon(painter, 128, false);
    painter.end();
    std::printf("%s scalable\n", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a platform plugin; the offscreen one works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: icongen <icon-directory> [<icon-theme-directory>]\n");
        return 2;
    }
    if (!QFontDatabase().families().contains(QStringLiteral("DejaVu Sans"))) {
        std::fprintf(stderr, "icongen: the font DejaVu Sans is missing; logos would change\n");
        return 1;
    }

    const QDir dir(args.at(1));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "icongen: cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }

    // Each image at its size on the surface and, as "<name>@2x.png", at twice
    // that for screens with two device pixels to a pixel (downscaled, it
    // serves 1.5 as well).
    bool ok = true;
    for (int ratio : {1, 2}) {
        const QString suffix =
            ratio == 1 ? QStringLiteral(".png") : QStringLiteral("@%1x.png").arg(ratio);
        const auto path = [&](const QString& name) { return dir.filePath(name + suffix); };
        ok &= save(drawMakerLogo(300, 56, ratio), path(QStringLiteral("orvane_logo_300")));
        ok &= save(drawProductLogo(300, 61, ratio), path(QStringLiteral("zavi_logo_300")));
        ok &= save(drawMakerLogo(100, 19, ratio), path(QStringLiteral("orvane_logo_100")));
        ok &= save(drawProductLogo(100, 20, ratio), path(QStringLiteral("zavi_logo_100")));
        ok &= save(drawGear(32 * ratio), path(QStringLiteral("gear")));
        for (int mood = 0; mood < moodCount; ++mood) {
            const QString base = QStringLiteral("emoticon_") + moodName(mood);
            ok &= save(drawEmoticon(mood, 52, ratio), path(base));
            ok &= save(drawEmoticon(mood, 26, ratio), path(base + QStringLiteral("_26")));
        }
    }
    if (args.size() == 3) {
        ok &= saveAppIcons(args.at(2));
    }
    return ok ? 0 : 1;
}
