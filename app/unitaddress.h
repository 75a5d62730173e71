#pragma once

#include <QString>

// A unit's address and port as the unit list's keys and --connect write
// them: "host:port" with a name or an IPv4 address, "[address]:port" with
// an IPv6 address, whose own colons would leave the port unclear, and,
// where the port may be left out, the address alone ("host", "[::1]", or
// an IPv6 address bare, since it has more than one colon).
class UnitAddress
{
public:
    // Splits without judging the port: what follows the separating colon
    // is portText(), even when it is no number. Invalid when the text is of
    // none of these forms: no address, a bracket that does not close or is
    // followed by anything but ":port", or a bracket inside the address.
    static UnitAddress parse(const QString& text);

    // The key a unit is stored and known by: brackets around an address
    // with colons, so that parse() reads it back.
    static QString key(const QString& host, int port);

    bool isValid() const { return valid; }
    // Without brackets: what a socket connects to.
    QString host() const { return hostText; }
    bool hasPort() const { return portGiven; }
    QString portText() const { return port; }

private:
    QString hostText;
    QString port;
    bool portGiven = false;
    bool valid = false;
};
