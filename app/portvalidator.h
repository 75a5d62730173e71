#pragma once

#include <QValidator>

// Lets a line edit hold nothing or a TCP port number, 1 to 65535.
class PortValidator : public QValidator
{
    Q_OBJECT

public:
    explicit PortValidator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
};
