#include "app/talentboarddialog.h"

#include "app/passwordvault.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString groupOf(const QString& unitKey)
{
    return unitKey + QStringLiteral("/talentBoard");
}

} // namespace

BoardConfig TalentBoardDialog::load(QSettings& settings, const QString& unitKey)
{
    BoardConfig config;
    settings.beginGroup(groupOf(unitKey));
    config.enabled = settings.value(QStringLiteral("enabled"), false).toBool();
    config.address = settings.value(QStringLiteral("address"), config.address).toString();
    const uint port = settings.value(QStringLiteral("port"), config.port).toUInt();
    config.port = port < 65535 ? quint16(port) : config.port;
    const QString stored = settings.value(QStringLiteral("password")).toString();
    settings.endGroup();
    if (!stored.isEmpty()) {
        PasswordVault vault(PasswordVault::keyFilePathFor(settings));
        config.password = vault.reveal(stored);
    }
    return config;
}

bool TalentBoardDialog::save(QSettings& settings, const QString& unitKey, const BoardConfig& config)
{
    QString stored;
    bool ok = true;
    if (!config.password.isEmpty()) {
        PasswordVault vault(PasswordVault::keyFilePathFor(settings));
        stored = vault.protect(config.password);
        ok = !stored.isNull();
    }
    settings.beginGroup(groupOf(unitKey));
    settings.setValue(QStringLiteral("enabled"), config.enabled);
    settings.setValue(QStringLiteral("address"), config.address);
    settings.setValue(QStringLiteral("port"), config.port);
    // Never in clear: without a key the password is not kept at all.
    settings.setValue(QStringLiteral("password"), stored);
    settings.endGroup();
    return ok;
}

TalentBoardDialog::TalentBoardDialog(const QString& unitKey, const BoardConfig& config,
                                     QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Talent Board of %1").arg(unitKey));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(tr("A live page of this unit's lines, held calls, calls on air "
                                "and studio chat, for any browser on the studio network. "
                                "It shows; it never acts on the unit."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    enabledBox = new QCheckBox(tr("&Serve the talent board"), this);
    enabledBox->setObjectName(QStringLiteral("enabled"));
    enabledBox->setChecked(config.enabled);
    layout->addWidget(enabledBox);

    auto* form = new QFormLayout;
    addressBox = new QComboBox(this);
    addressBox->setObjectName(QStringLiteral("address"));
    addressBox->setEditable(true);
    addressBox->addItem(QStringLiteral("127.0.0.1"));
    addressBox->setItemData(0, tr("This PC only"), Qt::ToolTipRole);
    addressBox->addItem(QStringLiteral("0.0.0.0"));
    addressBox->setItemData(1, tr("Every network of this PC"), Qt::ToolTipRole);
    for (const QHostAddress& host : QNetworkInterface::allAddresses()) {
        if (host.protocol() == QAbstractSocket::IPv4Protocol && !host.isLoopback()) {
            addressBox->addItem(host.toString());
        }
    }
    addressBox->setCurrentText(config.address);
    addressBox->setAccessibleDescription(
        tr("The address browsers reach the board at; loopback (127.0.0.1) is this PC only"));
    portBox = new QSpinBox(this);
    // The next port up carries the live data.
    portBox->setRange(1, 65534);
    portBox->setValue(config.port);
    passwordEdit = new QLineEdit(config.password, this);
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    passwordEdit->setPlaceholderText(tr("Needed unless the address is loopback"));
    form->addRow(tr("&Address:"), addressBox);
    form->addRow(tr("&Port:"), portBox);
    form->addRow(tr("Board pass&word:"), passwordEdit);
    layout->addLayout(form);

    urlLabel = new QLabel(this);
    urlLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    urlLabel->setWordWrap(true);
    urlLabel->setAccessibleName(tr("Where to open the board"));
    layout->addWidget(urlLabel);
    problem = new QLabel(this);
    problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    problem->setWordWrap(true);
    problem->hide();
    layout->addWidget(problem);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TalentBoardDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TalentBoardDialog::reject);
    layout->addWidget(buttons);

    connect(enabledBox, &QCheckBox::toggled, this, &TalentBoardDialog::updateEnabled);
    updateEnabled();
}

BoardConfig TalentBoardDialog::chosen() const
{
    BoardConfig config;
    config.enabled = enabledBox->isChecked();
    config.address = addressBox->currentText().trimmed();
    config.port = quint16(portBox->value());
    config.password = passwordEdit->text();
    return config;
}

void TalentBoardDialog::showUrls(const QStringList& urls)
{
    urlLabel->setText(urls.isEmpty() ? tr("The board is off.")
                                     : tr("Open the board at: %1").arg(urls.join(QStringLiteral(", "))));
}

void TalentBoardDialog::updateEnabled()
{
    const bool on = enabledBox->isChecked();
    addressBox->setEnabled(on);
    portBox->setEnabled(on);
    passwordEdit->setEnabled(on);
}

void TalentBoardDialog::accept()
{
    const BoardConfig config = chosen();
    if (config.enabled) {
        QString why;
        if (QHostAddress(config.address).isNull()) {
            why = tr("\"%1\" is not an IP address of this PC.").arg(config.address);
        } else if (config.passwordMissing()) {
            why = tr("A board other browsers can reach needs a password: only a board on the "
                     "loopback address (127.0.0.1) may go without one.");
        }
        if (!why.isEmpty()) {
            problem->setText(why);
            problem->show();
            return;
        }
    }
    QDialog::accept();
}
