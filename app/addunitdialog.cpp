/*
 * Builds a dialog that collects a unit's address, port and user name in a three-row grid, with OK
 * and Cancel in the grid's last row and a problem label below the grid. Each change to the address
 * or port text reruns checkInput, which asks problem() for the first reason to refuse and shows it
 * there. OK is enabled only while problem() has no reason. The port field starts at 8080 and is
 * filtered by the dialog's own validator, and port() turns its text into a number.
 */
#include "app/addunitdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddUnitDialog::AddUnitDialog(QWidget* parent) : QDialog(parent), portValidator(this)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("AddUnitDialog"));
    }
    resize(302, 139);
    setWindowTitle(tr("Add a new ZAVI Zaverid Unit"));

    // The grid keeps its places; the reason for a refused OK goes below it.
    auto* outer = new QVBoxLayout(this);
    gridLayout = new QGridLayout();
    outer->addLayout(gridLayout);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    const auto makeLabel = [this](const QString& name, const QString& text) {
        auto* created = new QLabel(text, this);
        created->setObjectName(name);
        // Right alignment puts each label against its field.
        created->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return created;
    };
    const auto makeLineEdit = [this](const QString& name) {
        auto* created = new QLineEdit(this);
        created->setObjectName(name);
        return created;
    };

    label = makeLabel(QStringLiteral("label"), tr("Address"));
    gridLayout->addWidget(label, 0, 0, 1, 1);
    lineAddress = makeLineEdit(QStringLiteral("lineAddress"));
    gridLayout->addWidget(lineAddress, 0, 1, 1, 1);

    label_3 = makeLabel(QStringLiteral("label_3"), tr("Port"));
    gridLayout->addWidget(label_3, 1, 0, 1, 1);
    linePort = makeLineEdit(QStringLiteral("linePort"));
    gridLayout->addWidget(linePort, 1, 1, 1, 1);

    label_2 = makeLabel(QStringLiteral("label_2"), tr("Username"));
    gridLayout->addWidget(label_2, 2, 0, 1, 1);
    lineName = makeLineEdit(QStringLiteral("lineName"));
    gridLayout->addWidget(lineName, 2, 1, 1, 1);

    // Screen readers name each field by its label.
    label->setBuddy(lineAddress);
    label_3->setBuddy(linePort);
    label_2->setBuddy(lineName);
    lineAddress->setAccessibleDescription(tr("A host name or an IP address"));
    linePort->setAccessibleDescription(tr("1 to 65535; 8080 unless the unit was set otherwise"));
    lineName->setAccessibleDescription(tr("The user name to log in with"));

    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 3, 0, 1, 2);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    labelProblem = new QLabel(this);
    labelProblem->setObjectName(QStringLiteral("labelProblem"));
    labelProblem->setAccessibleName(tr("Problem"));
    labelProblem->setWordWrap(true);
    labelProblem->setStyleSheet(QStringLiteral("color: #a00000"));
    outer->addWidget(labelProblem);

    linePort->setText(QStringLiteral("8080"));
    linePort->setValidator(&portValidator);
    connect(lineAddress, &QLineEdit::textChanged, this, &AddUnitDialog::checkInput);
    connect(linePort, &QLineEdit::textChanged, this, &AddUnitDialog::checkInput);
    // This runs once here because the port text was set before the connections. It makes the empty
    // address disable OK and show its reason from the start.
    checkInput();

    // Drops the title bar's context help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

QString AddUnitDialog::address() const
{
    return lineAddress->text();
}

int AddUnitDialog::port() const
{
    bool ok = false;
    const int value = linePort->text().toInt(&ok, 10);
    // toInt fails on empty or non-numeric text, so an empty field gives -1 while "8080" gives
    // 8080.
    return ok ? value : -1;
}

QString AddUnitDialog::userName() const
{
    return lineName->text();
}

QString AddUnitDialog::problem() const
{
    // Whitespace alone counts as empty, though address() returns the text untrimmed.
    if (lineAddress->text().trimmed().isEmpty()) {
        return tr("Enter the unit's address (a name or an IP address).");
    }
    // Empty port text is not refused here, so OK stays enabled with it and port() then gives -1.
    if (!linePort->hasAcceptableInput() && !linePort->text().isEmpty()) {
        return tr("The port must be a number from 1 to 65535.");
    }
    return QString();
}

void AddUnitDialog::checkInput()
{
    const QString why = problem();
    labelProblem->setText(why);
    // The label and OK change in the same step: an empty reason clears the label and enables OK.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(why.isEmpty());
}
