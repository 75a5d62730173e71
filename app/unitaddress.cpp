/*
 * Splits typed unit address text into a host and an optional port, and builds the unit key for a
 * host and port through ZAVIGui::keyFor.
 */
#include "app/unitaddress.h"

#include "surface/zavigui.h"

namespace {

const QChar colon(QLatin1Char(':'));
const QChar openBracket(QLatin1Char('['));
const QChar closeBracket(QLatin1Char(']'));

} // namespace

UnitAddress UnitAddress::parse(const QString& text)
{
    UnitAddress address;
    QString rest;
    // A bracketed host such as [::1]:5000 gives host ::1 and port 5000; anything after the bracket
    // other than a colon returns before valid is set.
    if (text.startsWith(openBracket)) {
        const int end = text.indexOf(closeBracket);
        if (end < 0) {
            return address;
        }
        address.hostText = text.mid(1, end - 1);
        rest = text.mid(end + 1);
        if (!rest.isEmpty() && !rest.startsWith(colon)) {
            return address;
        }
    } else if (text.count(colon) == 1) {
        const int at = text.indexOf(colon);
        address.hostText = text.left(at);
        rest = text.mid(at);
    } else {
        address.hostText = text;
    }
    if (!rest.isEmpty()) {
        address.portGiven = true;
        address.port = rest.mid(1);
        // Refuses a port that holds further separators, as in [::1]:5:6. Digits are not checked,
        // and host: gives an empty port that still counts as given.
        if (address.port.contains(colon) || address.port.contains(openBracket) ||
            address.port.contains(closeBracket)) {
            return address;
        }
    }
    address.valid = !address.hostText.isEmpty() && !address.hostText.contains(openBracket) &&
                    !address.hostText.contains(closeBracket);
    return address;
}

QString UnitAddress::key(const QString& host, int port)
{
    return ZAVIGui::keyFor(host, port);
}
