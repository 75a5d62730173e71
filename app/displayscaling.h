#pragma once

#include <QByteArray>

// How the program scales for the screen's density, set before the
// application object exists. Qt 6 always scales by the screen's logical
// DPI and keeps fractional factors; Qt 5 does neither unless told, and then
// sizes the scene's point-sized texts by the screen's DPI instead, so that
// they outgrow their boxes on a dense screen. Both builds are given Qt 6's
// behaviour, so the unit window looks the same with either.
class DisplayScaling
{
public:
    static void setUp();

    // The desktop's scale on X as Qt 6 reads it: the Xft.dpi resource in
    // the root window's resource string, or 0 when it names none.
    static int resourceDpi(const QByteArray& resources);
};
