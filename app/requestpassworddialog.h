#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QLineEdit;

// Asks for a unit's password after its login was refused, with the choice
// of saving it. The main window decides what the answer does.
class RequestPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RequestPasswordDialog(QWidget* parent = nullptr);

    QString password() const;
    bool savePassword() const;

private:
    QGridLayout* gridLayout = nullptr;
    QLineEdit* linePassword = nullptr;
    QCheckBox* checkSavePassword = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
