/*
 * Edits one unit's talent board setup and stores it for that unit. load() and save() keep the
 * fields in a talentBoard group nested under the unit's key, and pass the password through
 * PasswordVault. The constructor builds the widgets without text; retranslate() sets every label,
 * hint and tooltip, sizes the fields that have hints to fit them, and redraws the URL line and QR
 * code, and a language change calls it again. chosen() reads the widgets back, problemText()
 * checks them in a fixed order, and accept() refuses to close while it finds a problem; saving is
 * left to the caller.
 */
#include "app/talentboarddialog.h"

#include "app/passwordvault.h"
#include "app/qrcode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace {

// QSettings treats the slash as a group separator, so for a unit key unitA the board's values live
// in unitA/talentBoard.
QString groupOf(const QString& unitKey)
{
    return unitKey + QStringLiteral("/talentBoard");
}

// A hint cut short reads as nonsense ("The certificate's ..."): the field
// is made wide enough for the whole of it, in whatever language it is.
void fitPlaceholder(QLineEdit* edit)
{
    const QFontMetrics metrics = edit->fontMetrics();
    const QString hint = edit->placeholderText();
    // QLineEdit cuts the hint with elidedText(), which can want a pixel or
    // two more than the text's advance.
    const int advance = metrics.horizontalAdvance(hint);
    // Widens one pixel at a time until the hint is no longer elided, and stops at twice its
    // advance. For an advance of 200 px that fits at 201, room ends at 201; an empty hint gives 0
    // without looping.
    int room = advance;
    while (room < 2 * advance && metrics.elidedText(hint, Qt::ElideRight, room) != hint) {
        ++room;
    }
    // Text margins and contents margins both take room inside the field, so the requested width
    // covers them too.
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    QStyleOptionFrame option;
    option.initFrom(edit);
    // Gives the option the frame width QLineEdit uses, so the style computes the outer size from
    // the same frame.
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    // QLineEdit leaves 2 px beside its text on either side.
    const QSize text(room + 4 + margins.left() + margins.right(), metrics.height());
    // The style turns the text size into the size of the whole field, frame included, so the
    // minimum width holds in every style.
    edit->setMinimumWidth(
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width());
}

} // namespace

BoardConfig TalentBoardDialog::load(QSettings& settings, const QString& unitKey)
{
    // Starts from BoardConfig's defaults, which the address and port reads fall back to.
    BoardConfig config;
    settings.beginGroup(groupOf(unitKey));
    config.enabled = settings.value(QStringLiteral("enabled"), false).toBool();
    config.address = settings.value(QStringLiteral("address"), config.address).toString();
    const uint port = settings.value(QStringLiteral("port"), config.port).toUInt();
    // A port of 65535 or above falls back to the default, which matches the spin box's top of
    // 65534: a stored 65535 is dropped and 8080 is kept.
    config.port = port < 65535 ? quint16(port) : config.port;
    const QString stored = settings.value(QStringLiteral("password")).toString();
    config.chatAllowed = settings.value(QStringLiteral("chatAllowed"), false).toBool();
    config.certificateFile = settings.value(QStringLiteral("certificateFile")).toString();
    config.keyFile = settings.value(QStringLiteral("keyFile")).toString();
    settings.endGroup();
    // An empty stored value leaves the password empty without the vault being consulted.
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
    // An empty password leaves stored null, which clears any earlier stored password; a failed
    // protect() also yields null and sets ok to false.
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
    settings.setValue(QStringLiteral("chatAllowed"), config.chatAllowed);
    // Where the files are, not what they hold: the key stays in its file.
    settings.setValue(QStringLiteral("certificateFile"), config.certificateFile);
    settings.setValue(QStringLiteral("keyFile"), config.keyFile);
    settings.endGroup();
    return ok;
}

// Each widget gets its value from config but no text; retranslate() at the end supplies all texts,
// so it must run after every widget it touches exists.
TalentBoardDialog::TalentBoardDialog(const QString& unitKey, const BoardConfig& config,
                                     QWidget* parent)
    : QDialog(parent), unitKey(unitKey)
{
    auto* layout = new QVBoxLayout(this);

    intro = new QLabel(this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    enabledBox = new QCheckBox(this);
    enabledBox->setObjectName(QStringLiteral("enabled"));
    enabledBox->setChecked(config.enabled);
    layout->addWidget(enabledBox);

    auto* form = new QFormLayout;
    addressBox = new QComboBox(this);
    addressBox->setObjectName(QStringLiteral("address"));
    addressBox->setEditable(true);
    // Loopback must stay first and the any address second, because retranslate() sets the tooltips
    // of items 0 and 1 by index.
    addressBox->addItem(QStringLiteral("127.0.0.1"));
    addressBox->addItem(QStringLiteral("0.0.0.0"));
    // Adds each IPv4 address of this PC that is not loopback; the box is editable, so other
    // addresses can still be typed.
    for (const QHostAddress& host : QNetworkInterface::allAddresses()) {
        if (host.protocol() == QAbstractSocket::IPv4Protocol && !host.isLoopback()) {
            addressBox->addItem(host.toString());
        }
    }
    // setCurrentText shows the stored address even when it is not among the items.
    addressBox->setCurrentText(config.address);
    portBox = new QSpinBox(this);
    // The next port up carries the live data.
    portBox->setRange(1, 65534);
    portBox->setValue(config.port);
    passwordEdit = new QLineEdit(config.password, this);
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    addressLabel = new QLabel(this);
    // The buddies let the labels' mnemonics, set in retranslate(), move focus to their fields.
    addressLabel->setBuddy(addressBox);
    portLabel = new QLabel(this);
    portLabel->setBuddy(portBox);
    passwordLabel = new QLabel(this);
    passwordLabel->setBuddy(passwordEdit);
    form->addRow(addressLabel, addressBox);
    form->addRow(portLabel, portBox);
    form->addRow(passwordLabel, passwordEdit);
    certificateEdit = new QLineEdit(config.certificateFile, this);
    certificateEdit->setObjectName(QStringLiteral("certificate"));
    keyEdit = new QLineEdit(config.keyFile, this);
    keyEdit->setObjectName(QStringLiteral("key"));
    certificateLabel = new QLabel(this);
    certificateLabel->setBuddy(certificateEdit);
    keyLabel = new QLabel(this);
    keyLabel->setBuddy(keyEdit);
    certificateBrowse = new QPushButton(this);
    keyBrowse = new QPushButton(this);
    // Builds a row of field and browse button. The file dialog opens at the field's current text,
    // and cancelling returns an empty name, which leaves the field as it was.
    const auto fileRow = [this](QLineEdit* edit, QPushButton* browse) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(browse);
        connect(browse, &QPushButton::clicked, this, [this, edit] {
            const QString chosen = QFileDialog::getOpenFileName(
                this, QString(), edit->text(), tr("PEM files (*.pem *.crt *.key);;All files (*)"));
            if (!chosen.isEmpty()) {
                edit->setText(chosen);
            }
        });
        return row;
    };
    form->addRow(certificateLabel, fileRow(certificateEdit, certificateBrowse));
    form->addRow(keyLabel, fileRow(keyEdit, keyBrowse));
    layout->addLayout(form);

    chatBox = new QCheckBox(this);
    chatBox->setObjectName(QStringLiteral("chatAllowed"));
    chatBox->setChecked(config.chatAllowed);
    layout->addWidget(chatBox);

    urlLabel = new QLabel(this);
    urlLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    urlLabel->setWordWrap(true);
    layout->addWidget(urlLabel);
    qrLabel = new QLabel(this);
    qrLabel->setObjectName(QStringLiteral("qrCode"));
    qrLabel->setAlignment(Qt::AlignCenter);
    // Stays hidden until showUrls() has a code to show.
    qrLabel->hide();
    layout->addWidget(qrLabel);
    problem = new QLabel(this);
    problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    problem->setWordWrap(true);
    // Shown only by accept(), when problemText() finds a reason to refuse.
    problem->hide();
    layout->addWidget(problem);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TalentBoardDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TalentBoardDialog::reject);
    layout->addWidget(buttons);

    connect(enabledBox, &QCheckBox::toggled, this, &TalentBoardDialog::updateEnabled);
    // Sets the enabled state once here, since toggled fires only on later changes.
    updateEnabled();
    retranslate();
}

void TalentBoardDialog::retranslate()
{
    setWindowTitle(tr("Talent Board of %1").arg(unitKey));
    intro->setText(tr("A live page of this unit's lines, held calls, calls on air "
                      "and studio chat, for any browser on the studio network. "
                      "It shows; it never acts on the unit."));
    enabledBox->setText(tr("&Serve the talent board"));
    addressBox->setItemData(0, tr("This PC only"), Qt::ToolTipRole);
    addressBox->setItemData(1, tr("Every network of this PC"), Qt::ToolTipRole);
    addressBox->setAccessibleDescription(
        tr("The address browsers reach the board at; loopback (127.0.0.1) is this PC only"));
    passwordEdit->setPlaceholderText(tr("Needed unless the address is loopback"));
    addressLabel->setText(tr("&Address:"));
    portLabel->setText(tr("&Port:"));
    passwordLabel->setText(tr("Board pass&word:"));
    chatBox->setText(tr("Let the host send studio &chat from the board"));
    certificateLabel->setText(tr("HTTPS &certificate:"));
    keyLabel->setText(tr("HTTPS &key:"));
    certificateEdit->setPlaceholderText(tr("None: the board is served over plain HTTP"));
    keyEdit->setPlaceholderText(tr("The certificate's unencrypted key (PEM)"));
    // Runs after the placeholders are set, because the width needed depends on the translated
    // hint.
    for (QLineEdit* edit : {passwordEdit, certificateEdit, keyEdit}) {
        fitPlaceholder(edit);
    }
    //: Opens a file chooser for the board's certificate
    certificateBrowse->setText(tr("Choose..."));
    certificateBrowse->setAccessibleName(tr("Choose the certificate file"));
    //: Opens a file chooser for the board's key
    keyBrowse->setText(tr("Choose..."));
    keyBrowse->setAccessibleName(tr("Choose the key file"));
    chatBox->setToolTip(tr("The one thing a browser may send: a chat message, as this window's "
                           "chat sends it. No line is ever switched from the board."));
    urlLabel->setAccessibleName(tr("Where to open the board"));
    qrLabel->setAccessibleName(tr("QR code of the board's address"));
    qrLabel->setToolTip(tr("Point a tablet's or phone's camera here to open the board"));
    // Resets the URL line and QR code from the kept list, so the URL text follows the new
    // language.
    showUrls(urls);
    // An error already shown is reworded in the new language; a hidden one stays hidden.
    if (problem->isVisible()) {
        problem->setText(problemText());
    }
}

void TalentBoardDialog::changeEvent(QEvent* event)
{
    // Qt sends LanguageChange to widgets when a translator is installed or removed, so the texts
    // follow it without reopening the dialog.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

BoardConfig TalentBoardDialog::chosen() const
{
    BoardConfig config;
    config.enabled = enabledBox->isChecked();
    config.address = addressBox->currentText().trimmed();
    // The spin box range keeps the value within quint16.
    config.port = quint16(portBox->value());
    config.password = passwordEdit->text();
    config.chatAllowed = chatBox->isChecked();
    config.certificateFile = certificateEdit->text().trimmed();
    config.keyFile = keyEdit->text().trimmed();
    return config;
}

void TalentBoardDialog::showUrls(const QStringList& urls)
{
    // Kept so that retranslate() can redraw the URLs in a new language.
    this->urls = urls;
    // One code, of the first address: a tablet on the studio network reads it.
    const QrCode code(urls.value(0).toUtf8());
    // The pixmap is cleared and the label hidden whenever QrCode is null.
    qrLabel->setPixmap(code.isNull() ? QPixmap() : QPixmap::fromImage(code.toImage(4)));
    qrLabel->setVisible(!code.isNull());
    urlLabel->setText(urls.isEmpty()
                          ? tr("The board is off.")
                          : tr("Open the board at: %1").arg(urls.join(QStringLiteral(", "))));
}

void TalentBoardDialog::updateEnabled()
{
    const bool on = enabledBox->isChecked();
    addressBox->setEnabled(on);
    portBox->setEnabled(on);
    passwordEdit->setEnabled(on);
    chatBox->setEnabled(on);
    for (QWidget* widget :
         {static_cast<QWidget*>(certificateEdit), static_cast<QWidget*>(certificateBrowse),
          static_cast<QWidget*>(keyEdit), static_cast<QWidget*>(keyBrowse)}) {
        widget->setEnabled(on);
    }
}

QString TalentBoardDialog::problemText() const
{
    const BoardConfig config = chosen();
    // An off board passes without any check, so its other fields can be saved as they are.
    if (!config.enabled) {
        return QString();
    }
    // Only checks that the text parses as an IP address; a host name such as studio-pc is refused
    // here.
    if (QHostAddress(config.address).isNull()) {
        return tr("\"%1\" is not an IP address of this PC.").arg(config.address);
    }
    // The checks run in this order, and the first one that fails is the one reported.
    if (config.passwordMissing()) {
        return tr("A board other browsers can reach needs a password: only a board on the "
                  "loopback address (127.0.0.1) may go without one.");
    }
    // True when exactly one of the two is given; with neither the board uses plain HTTP, with both
    // HTTPS.
    if (config.certificateFile.isEmpty() != config.keyFile.isEmpty()) {
        return tr("HTTPS needs both a certificate and its key.");
    }
    // Only files that are given are checked for readability, and the first unreadable one is
    // named.
    for (const QString& file : {config.certificateFile, config.keyFile}) {
        if (!file.isEmpty() && !QFileInfo(file).isReadable()) {
            return tr("Cannot read %1.").arg(file);
        }
    }
    return QString();
}

void TalentBoardDialog::accept()
{
    // Keeps the dialog open with the reason shown; whoever runs the dialog saves the choice, not
    // this method.
    const QString why = problemText();
    if (!why.isEmpty()) {
        problem->setText(why);
        problem->show();
        return;
    }
    QDialog::accept();
}
