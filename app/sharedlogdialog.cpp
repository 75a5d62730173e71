/*
 * Loads, edits and stores where the call log is kept: on this PC, or on a PostgreSQL server with
 * host, port, database, user, password and TLS mode. load() and save() read and write these fields
 * under one settings group, and pass the password through PasswordVault so that only its protected
 * form reaches the settings. The dialog fills its widgets from load() through setChosen() and
 * reads them back through chosen(). On accept it checks the required fields, saves, and hands the
 * settings to the CallLogStore. test() opens a separate SharedLogLink with the current fields and
 * reports the outcome through showTestResult() when the link's job finishes.
 */
#include "app/sharedlogdialog.h"

#include "app/passwordvault.h"
#include "calllog/calllogstore.h"
#include "calllog/shared/sharedloglink.h"
#include "settings/usersettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// libpq's TLS modes, in the words the dialog shows them with.
struct TlsMode
{
    // The value libpq takes as sslmode; it becomes the item data of the TLS combo box and is what
    // gets stored.
    const char* mode;
    // Marked for translation under the SharedLogDialog context only; tr() in the constructor looks
    // it up at runtime in that same context, so the context name must match the class.
    const char* words;
};
// The order here is the order of the combo box entries; setChosen() finds an entry by its mode,
// not by its position, so reordering leaves stored choices intact.
const TlsMode tlsModes[] = {
    {"disable", QT_TRANSLATE_NOOP("SharedLogDialog", "Off")},
    {"prefer", QT_TRANSLATE_NOOP("SharedLogDialog", "When the server offers it")},
    {"require", QT_TRANSLATE_NOOP("SharedLogDialog", "Required")},
    {"verify-ca", QT_TRANSLATE_NOOP("SharedLogDialog", "Required, certificate checked")},
    {"verify-full",
     QT_TRANSLATE_NOOP("SharedLogDialog", "Required, certificate and server name checked")},
};

} // namespace

// load() and save() both open this group, so they read and write the same keys.
const char* const SharedLogDialog::settingsGroup = "sharedCallLog";

SharedLogSettings SharedLogDialog::load(QSettings& settings)
{
    // Starts from SharedLogSettings' own defaults, which the port and sslMode reads fall back to
    // when nothing is stored.
    SharedLogSettings s;
    settings.beginGroup(QLatin1String(settingsGroup));
    s.enabled = settings.value(QStringLiteral("enabled"), false).toBool();
    s.host = settings.value(QStringLiteral("host")).toString();
    s.port = settings.value(QStringLiteral("port"), s.port).toInt();
    s.database = settings.value(QStringLiteral("database")).toString();
    s.user = settings.value(QStringLiteral("user")).toString();
    s.sslMode = settings.value(QStringLiteral("sslMode"), s.sslMode).toString();
    // save() writes an empty value when there was no password or it could not be protected; such a
    // value leaves the password empty without the vault being touched.
    const QString stored = settings.value(QStringLiteral("password")).toString();
    settings.endGroup();
    if (!stored.isEmpty()) {
        PasswordVault vault(PasswordVault::keyFilePathFor(settings));
        s.password = vault.reveal(stored);
    }
    return s;
}

bool SharedLogDialog::save(QSettings& settings, const SharedLogSettings& s)
{
    // Stays a null QString when the password is empty, so an empty value is written and any
    // earlier protected password is cleared.
    QString stored;
    bool ok = true;
    if (!s.password.isEmpty()) {
        PasswordVault vault(PasswordVault::keyFilePathFor(settings));
        stored = vault.protect(s.password);
        // protect() signals failure with a null result; the rest of the choice is still written,
        // and only the return value tells the caller.
        ok = !stored.isNull();
    }
    settings.beginGroup(QLatin1String(settingsGroup));
    settings.setValue(QStringLiteral("enabled"), s.enabled);
    settings.setValue(QStringLiteral("host"), s.host);
    settings.setValue(QStringLiteral("port"), s.port);
    settings.setValue(QStringLiteral("database"), s.database);
    settings.setValue(QStringLiteral("user"), s.user);
    settings.setValue(QStringLiteral("sslMode"), s.sslMode);
    // Never in clear: without a key the password is not kept at all.
    settings.setValue(QStringLiteral("password"), stored);
    settings.endGroup();
    return ok;
}

// Builds the widgets, connects them, then fills them from the stored choice; setChosen() comes
// last because it touches every widget created above.
SharedLogDialog::SharedLogDialog(CallLogStore* store, QWidget* parent)
    : QDialog(parent), store(store)
{
    setWindowTitle(tr("Call Log Location"));
    auto* layout = new QVBoxLayout(this);

    localChoice = new QRadioButton(tr("On this PC only"), this);
    localChoice->setObjectName(QStringLiteral("localChoice"));
    sharedChoice = new QRadioButton(tr("In the station's shared log (PostgreSQL server)"), this);
    sharedChoice->setObjectName(QStringLiteral("sharedChoice"));
    layout->addWidget(localChoice);
    layout->addWidget(sharedChoice);

    auto* form = new QFormLayout;
    hostEdit = new QLineEdit(this);
    hostEdit->setObjectName(QStringLiteral("hostEdit"));
    portEdit = new QSpinBox(this);
    portEdit->setObjectName(QStringLiteral("portEdit"));
    // The spin box can hold no value outside the TCP port range, so it cannot hold 0 or anything
    // above 65535.
    portEdit->setRange(1, 65535);
    databaseEdit = new QLineEdit(this);
    databaseEdit->setObjectName(QStringLiteral("databaseEdit"));
    userEdit = new QLineEdit(this);
    userEdit->setObjectName(QStringLiteral("userEdit"));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    tlsChoice = new QComboBox(this);
    tlsChoice->setObjectName(QStringLiteral("tlsChoice"));
    for (const TlsMode& m : tlsModes) {
        // Shows the translated words but keeps the libpq mode as item data, which chosen() reads
        // and setChosen() searches.
        tlsChoice->addItem(tr(m.words), QString::fromLatin1(m.mode));
    }
    form->addRow(tr("&Server:"), hostEdit);
    form->addRow(tr("&Port:"), portEdit);
    form->addRow(tr("&Database:"), databaseEdit);
    form->addRow(tr("&User:"), userEdit);
    form->addRow(tr("Pass&word:"), passwordEdit);
    form->addRow(tr("&TLS:"), tlsChoice);
    layout->addLayout(form);

    testConnection = new QPushButton(tr("Test connection"), this);
    testConnection->setObjectName(QStringLiteral("testConnection"));
    testConnection->setAccessibleDescription(
        tr("Connects to the server and says whether the shared log can be used"));
    layout->addWidget(testConnection, 0, Qt::AlignLeft);
    resultLabel = new QLabel(this);
    resultLabel->setObjectName(QStringLiteral("testResult"));
    resultLabel->setAccessibleName(tr("Test result"));
    resultLabel->setWordWrap(true);
    resultLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(resultLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &SharedLogDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SharedLogDialog::reject);
    connect(testConnection, &QPushButton::clicked, this, &SharedLogDialog::test);
    // The two radio buttons are exclusive, so checking either one changes sharedChoice's state;
    // this one connection keeps the server fields in step.
    connect(sharedChoice, &QRadioButton::toggled, this, &SharedLogDialog::updateEnabled);

    // These are the same organization and application settings that accept() later writes.
    QSettings settings(UserSettings::organization(), UserSettings::application());
    setChosen(load(settings));
}

SharedLogSettings SharedLogDialog::chosen() const
{
    SharedLogSettings s;
    s.enabled = sharedChoice->isChecked();
    // Host, database and user are trimmed so that stray spaces cannot make them look filled in;
    // the password keeps its spaces as typed.
    s.host = hostEdit->text().trimmed();
    s.port = portEdit->value();
    s.database = databaseEdit->text().trimmed();
    s.user = userEdit->text().trimmed();
    s.password = passwordEdit->text();
    // Takes the libpq mode from the item data, not the shown words, so the stored value does not
    // depend on the language.
    s.sslMode = tlsChoice->currentData().toString();
    return s;
}

void SharedLogDialog::setChosen(const SharedLogSettings& s)
{
    (s.enabled ? sharedChoice : localChoice)->setChecked(true);
    hostEdit->setText(s.host);
    portEdit->setValue(s.port);
    databaseEdit->setText(s.database);
    userEdit->setText(s.user);
    passwordEdit->setText(s.password);
    const int tls = tlsChoice->findData(s.sslMode);
    // A stored mode missing from the list, or no stored mode, falls back to prefer: an unknown
    // value makes findData return -1, and the second entry is chosen.
    tlsChoice->setCurrentIndex(tls >= 0 ? tls : tlsChoice->findData(QStringLiteral("prefer")));
    // Called directly because setChecked() emits toggled only on a real change. With both buttons
    // unchecked at first, choosing local leaves sharedChoice unchanged, and without this call the
    // fields would stay enabled.
    updateEnabled();
}

SharedLogDialog::~SharedLogDialog() = default;

// The server fields can be used only with the shared choice; the test button also stays off while
// a test runs, so at most one test is waiting at a time.
void SharedLogDialog::updateEnabled()
{
    const bool shared = sharedChoice->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{hostEdit, portEdit, databaseEdit, userEdit,
                                                      passwordEdit, tlsChoice}) {
        w->setEnabled(shared);
    }
    testConnection->setEnabled(shared && !testing);
}

void SharedLogDialog::test()
{
    // A server that does not answer takes the connect timeout, one that
    // hangs after connecting longer still: the test goes through a link of
    // its own, and the unit windows behind the dialog go on meanwhile. A
    // test still waiting when the dialog goes is left to end alone.
    const SharedLogSettings tried = chosen();
    testing = true;
    updateEnabled();
    resultLabel->setText(tr("Connecting..."));
    // Assigning a new link destroys the previous test's link; since the button is disabled while
    // testing, this happens only after the earlier test has reported.
    testLink = std::make_unique<SharedLogLink>(QString(), tried,
                                               SharedLogConnection::SchemaAccess::CheckOnly,
                                               SharedLogConnection::Clock());
    connect(testLink.get(), &SharedLogLink::jobDone, this,
            [this, tried](quint64, bool ok, const QString& problem) {
                showTestResult(tried, ok ? QString() : problem);
            });
    // The job does no work of its own: whether the link can connect with CheckOnly schema access
    // is the whole test, and jobDone carries the outcome.
    testLink->post([](SharedLogConnection&) { return true; });
}

void SharedLogDialog::showTestResult(const SharedLogSettings& tried, const QString& problem)
{
    // Clears the flag before updateEnabled(), so the test button comes back if the shared choice
    // is still selected.
    testing = false;
    updateEnabled();
    resultLabel->setText(
        problem.isEmpty() ? tr("Connected. The shared call log on %1 is ready.").arg(tried.where())
                          : problem);
}

void SharedLogDialog::accept()
{
    const SharedLogSettings s = chosen();
    // Only the shared choice needs these fields, and the spin box range keeps the port valid. The
    // dialog stays open and shows the message in the test result label.
    if (s.enabled && (s.host.isEmpty() || s.database.isEmpty() || s.user.isEmpty())) {
        resultLabel->setText(tr("Give the server, the database and the user."));
        return;
    }
    QSettings settings(UserSettings::organization(), UserSettings::application());
    // A failed save does not stop the dialog: the store still receives the settings with the
    // password in memory, so the shared log can work this session.
    if (!save(settings, s)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The password cannot be stored protected, so it was not stored. "
                                "It is used until the program ends."));
    }
    store->setShared(s);
    QDialog::accept();
}
