#include "app/requestpassworddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>

RequestPasswordDialog::RequestPasswordDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("RequestPasswordDialog"));
    }
    setWindowModality(Qt::WindowModal);
    resize(260, 91);
    setModal(true);
    setWindowTitle(tr("Enter Password"));

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    linePassword = new QLineEdit(this);
    linePassword->setObjectName(QStringLiteral("linePassword"));
    linePassword->setEchoMode(QLineEdit::Password);
    gridLayout->addWidget(linePassword, 0, 0, 1, 1);

    checkSavePassword = new QCheckBox(tr("Save password"), this);
    checkSavePassword->setObjectName(QStringLiteral("checkSavePassword"));
    checkSavePassword->setChecked(false);
    gridLayout->addWidget(checkSavePassword, 1, 0, 1, 1);

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    gridLayout->addWidget(buttonBox, 2, 0, 1, 1);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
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
