#pragma once

#include <QValidator>

// Lets a line edit hold nothing or a TCP port number, 1 to 65535, as
// Acceptable; a number out of range (up to six digits) is Intermediate, so
// the field shows it and the dialog can say why it is refused.
class PortValidator : public QValidator
{
    Q_OBJECT

public:
    explicit PortValidator(QObject* parent = nullptr);

    static constexpr int maxDigits = 6;

    State validate(QString& input, int& pos) const override;
};
