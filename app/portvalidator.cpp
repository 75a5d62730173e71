#include "app/portvalidator.h"

#include <algorithm>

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
    if (port >= 1 && port <= 65535) {
        return Acceptable;
    }
    // A number out of range stays in the field, marked, rather than losing
    // a digit to the refusal: "70000" must not quietly become "7000".
    const bool digitsOnly =
        std::all_of(input.cbegin(), input.cend(), [](QChar c) { return c.isDigit(); });
    return digitsOnly && input.size() <= maxDigits ? Intermediate : Invalid;
}
