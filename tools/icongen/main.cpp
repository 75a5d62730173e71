// Generator of the program's built-in images. The PNGs it writes are committed
// under resources/; run it again after changing the artwork:
//
//   cmake --build build --target icongen
//   build/tools/icongen/icongen resources/icons resources/zavi-desktop.png
//
// The first argument is the directory for the 25 resource images, the optional
// second one the file for the desktop entry's 128x128 icon. Text is set in
// DejaVu Sans, so regenerate on a machine that has it (fonts-dejavu-core).

#include "artwork.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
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

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a platform plugin; the offscreen one works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: icongen <icon-directory> [<app-icon.png>]\n");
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

    bool ok = true;
    ok &= save(drawMakerLogo(300, 56), dir.filePath(QStringLiteral("orvane_logo_300.png")));
    ok &= save(drawProductLogo(300, 61), dir.filePath(QStringLiteral("zavi_logo_300.png")));
    ok &= save(drawMakerLogo(100, 19), dir.filePath(QStringLiteral("orvane_logo_100.png")));
    ok &= save(drawProductLogo(100, 20), dir.filePath(QStringLiteral("zavi_logo_100.png")));
    ok &= save(drawGear(32), dir.filePath(QStringLiteral("gear.png")));
    for (int mood = 0; mood < moodCount; ++mood) {
        const QString base = QStringLiteral("emoticon_") + moodName(mood);
        ok &= save(drawEmoticon(mood, 52), dir.filePath(base + QStringLiteral(".png")));
        ok &= save(drawEmoticon(mood, 26), dir.filePath(base + QStringLiteral("_26.png")));
    }
    if (args.size() == 3) {
        ok &= save(drawAppIcon(128), args.at(2));
    }
    return ok ? 0 : 1;
}
