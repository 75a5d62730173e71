/*
 * Builds the password prompt by hand: a hidden, word-wrapped prompt label above a grid that holds
 * the password field, the save check box and the OK/Cancel box. Accepted and rejected end the
 * dialog. setUnit fills in the label and shows it. After exec, the caller reads password,
 * savePassword and shownPrompt.
 */
#include "app/requestpassworddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

RequestPasswordDialog::RequestPasswordDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("RequestPasswordDialog"));
    }
    setWindowModality(Qt::WindowModal);
    resize(260, 91);
    setModal(true);
    setWindowTitle(tr("Enter Password"));

    // The prompt sits above the grid so that the grid keeps its places.
    auto* outer = new QVBoxLayout(this);
    labelPrompt = new QLabel(this);
    labelPrompt->setObjectName(QStringLiteral("labelPrompt"));
    labelPrompt->setWordWrap(true);
    // Hidden until setUnit names a unit; until then the dialog shows only the field and the check
    // box.
    labelPrompt->setVisible(false);
    outer->addWidget(labelPrompt);
    gridLayout = new QGridLayout();
    outer->addLayout(gridLayout);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    linePassword = new QLineEdit(this);
    linePassword->setObjectName(QStringLiteral("linePassword"));
    linePassword->setEchoMode(QLineEdit::Password);
    linePassword->setAccessibleName(tr("Password"));
    gridLayout->addWidget(linePassword, 0, 0, 1, 1);

    checkSavePassword = new QCheckBox(tr("Save password"), this);
    checkSavePassword->setObjectName(QStringLiteral("checkSavePassword"));
    // Saving needs an explicit choice every time the dialog opens.
    checkSavePassword->setChecked(false);
    gridLayout->addWidget(checkSavePassword, 1, 0, 1, 1);

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 2, 0, 1, 1);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Removes the title-bar help button, which this dialog gives nothing to.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The field takes the focus so that the password can be typed at once.
    linePassword->setFocus();
}

QString RequestPasswordDialog::password() const
{
    return linePassword->text();
}

bool RequestPasswordDialog::savePassword() const
{
    return checkSavePassword->isChecked();
}

void RequestPasswordDialog::setUnit(const QString& unitKey, const QString& userName)
{
    // With no user name only the unit key is named. Otherwise %1 is the user name and %2 the key.
    labelPrompt->setText(userName.isEmpty()
                             ? tr("Password for the unit at %1:").arg(unitKey)
                             : tr("Password of %1 for the unit at %2:").arg(userName, unitKey));
    labelPrompt->setVisible(true);
    // The field has no label of its own; the prompt says whose password.
    linePassword->setAccessibleDescription(labelPrompt->text());
    // Long keys must fit beside the fixed width.
    adjustSize();
}

QString RequestPasswordDialog::shownPrompt() const
{
    // isVisible is also false while the dialog itself is hidden, so the prompt is reported only
    // while both it and the dialog are showing.
    return labelPrompt->isVisible() ? labelPrompt->text() : QString();
}
