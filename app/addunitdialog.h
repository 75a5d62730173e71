#pragma once

#include "app/portvalidator.h"

#include <QDialog>

class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// Asks for a new unit's address, port and user name. It only collects the
// input; the main window turns an accepted dialog into a row.
class AddUnitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AddUnitDialog(QWidget* parent = nullptr);

    QString address() const;
    // The port field as a decimal number, -1 when it holds none.
    int port() const;
    QString userName() const;
    // Why OK is refused, empty when it is not.
    QString problem() const;

private:
    PortValidator portValidator;
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineAddress = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* linePort = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* lineName = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* labelProblem = nullptr;

    void checkInput();
};
