#include "app/displayscaling.h"

#include <QGuiApplication>
#include <QList>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// The resource string the desktop set on the default screen's root window
// (what xrdb shows); empty without an X display.
QByteArray rootResources()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    QByteArray resources;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i) {
            xcb_screen_next(&screens);
        }
        if (screens.rem) {
            const xcb_get_property_cookie_t cookie =
                xcb_get_property(connection, false, screens.data->root, XCB_ATOM_RESOURCE_MANAGER,
                                 XCB_ATOM_STRING, 0, 1 << 16);
            if (xcb_get_property_reply_t* reply =
                    xcb_get_property_reply(connection, cookie, nullptr)) {
                resources = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                       xcb_get_property_value_length(reply));
                std::free(reply);
            }
        }
    }
    xcb_disconnect(connection);
    return resources;
}

bool onX11()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !qgetenv("DISPLAY").isEmpty() && (platform.isEmpty() || platform.startsWith("xcb"));
}
#endif

} // namespace

int DisplayScaling::resourceDpi(const QByteArray& resources)
{
    const QByteArray key("Xft.dpi:");
    for (const QByteArray& line : resources.split('\n')) {
        if (line.startsWith(key)) {
            bool ok = false;
            const int dpi = line.mid(key.size()).trimmed().toInt(&ok);
            return ok && dpi > 0 ? dpi : 0;
        }
    }
    return 0;
}

void DisplayScaling::setUp()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Without Xft.dpi, Qt 5 scales by the screen's physical density (4 %
    // larger at 100 dpi) where Qt 6 takes the reference 96: the desktop's
    // scale setting is what counts, so both builds show the same sizes.
    if (onX11() && qEnvironmentVariableIsEmpty("QT_FONT_DPI") &&
        resourceDpi(rootResources()) == 0) {
        qputenv("QT_FONT_DPI", "96");
    }
#endif
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}
