#include "app/portvalidator.h"

PortValidator::PortValidator(QObject* parent) : QValidator(parent) {}

QValidator::State PortValidator::validate(QString& input, int&) const
{
    // Empty stays allowed so that the field can be cleared and retyped.
    if (input.isEmpty()) {
        return Intermediate;
    }
    bool ok = false;
    const int port = input.toInt(&ok, 10);
    if (!ok) {
        return Invalid;
    }
    return port >= 1 && port <= 65535 ? Acceptable : Invalid;
}
