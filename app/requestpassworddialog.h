#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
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
    // Names the unit and the user asked for, above the field.
    void setUnit(const QString& unitKey, const QString& userName);
    QString shownPrompt() const;

private:
    QLabel* labelPrompt = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLineEdit* linePassword = nullptr;
    QCheckBox* checkSavePassword = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
