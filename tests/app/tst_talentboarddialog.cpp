/*
 * Tests the talent board dialog and the board that each unit window gets from stored settings.
 * Settings are redirected into a temporary home and are cleared before and after every test, so
 * stored boards and language choices never carry from one test to the next. A BoardConfig is
 * either stored with TalentBoardDialog::save and read back with load, or stored and then picked up
 * when TalentBoards attaches a board to a ZAVIGui window under the same unit key. Dialog tests set
 * widgets by object name and call accept, whose checks decide the result. Language tests switch a
 * LanguageChoice and expect both the dialog and a page connected over WebSocket to follow.
 */
#include "app/languagechoice.h"
#include "app/mainwindow.h"
#include "app/qrcode.h"
#include "app/talentboarddialog.h"
#include "app/talentboards.h"
#include "app/unittablemodel.h"
#include "board/boardserver.h"
#include "surface/customgraphicsview.h"
#include "settings/usersettings.h"
#include "surface/zavigui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

namespace {

// A page port whose data port (the next one up) is free too. Chosen below
// Linux's ephemeral range (32768 and up), so that no connection another
// test opens meanwhile is given either of them.
quint16 freeBoardPort()
{
    // Steps by two so each page port keeps its data port partner. Both servers listen at the same
    // moment, so the pair is known free, and both close when the loop body ends, leaving the ports
    // for the board. For example, if 20000 is busy, 20002 and 20003 are tried next.
    for (quint16 port = 20000; port < 32000; port += 2) {
        QTcpServer page;
        QTcpServer data;
        if (page.listen(QHostAddress::LocalHost, port) &&
            data.listen(QHostAddress::LocalHost, quint16(port + 1))) {
            return port;
        }
    }
    // Zero means no free pair was found in the range; the caller checks for it before using the
    // port.
    return 0;
}

} // namespace

// The talent board's settings: what is stored (the password protected),
// what the dialog lets through, and a window given its stored board.
class TestTalentBoardDialog : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test, so the environment it sets holds for all of them.
    void initTestCase();
    void init();
    void cleanup();
    void passwordIsStoredProtected();
    void otherAddressesNeedAPassword_data();
    void otherAddressesNeedAPassword();
    void windowStartsItsStoredBoard();
    void mainWindowSetsUpTheSelectedUnitsBoard();
    void dialogAndPageFollowALanguageSwitch();
    void dialogShowsTheAddressAsAQrCode();
    void hintsShowWholeInEveryLanguage();

private:
    // Holds the redirected settings and the certificate file that the data rows point at, and is
    // removed together with the test object.
    QTemporaryDir home;
};

void TestTalentBoardDialog::initTestCase()
{
    QVERIFY(home.isValid());
    // HOME is moved and XDG_CONFIG_HOME unset so that settings resolved from the environment land
    // in the temporary directory too; setPath does the same for QSettings' native format. This
    // must happen before any settings object is opened.
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
}

void TestTalentBoardDialog::init()
{
    // Each test starts with no stored board and no stored language.
    UserSettings::open().clear();
}

void TestTalentBoardDialog::cleanup()
{
    // The language stays the source's for the next test.
    UserSettings::open().clear();
}

void TestTalentBoardDialog::passwordIsStoredProtected()
{
    BoardConfig config;
    config.enabled = true;
    config.address = QStringLiteral("0.0.0.0");
    config.port = 9100;
    config.password = QStringLiteral("Studio-B-42");
    config.chatAllowed = true;
    config.certificateFile = QStringLiteral("/etc/zavi/board-cert.pem");
    config.keyFile = QStringLiteral("/etc/zavi/board-key.pem");
    {
        UserSettings settings;
        // Saved in its own scope so this settings object is destroyed before a second one reads
        // the file.
        QVERIFY(TalentBoardDialog::save(settings, QStringLiteral("10.0.0.5:8080"), config));
    }
    UserSettings settings;
    QFile file(settings.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // The raw file must hold the port in plain form but not the password text; on failure the
    // whole file is printed.
    QVERIFY(raw.contains("9100"));
    QVERIFY2(!raw.contains("Studio-B-42"), raw.constData());
    const BoardConfig loaded = TalentBoardDialog::load(settings, QStringLiteral("10.0.0.5:8080"));
    QCOMPARE(loaded.enabled, true);
    QCOMPARE(loaded.address, config.address);
    QCOMPARE(loaded.port, config.port);
    // load gives back the clear password, so the protection is undone on reading.
    QCOMPARE(loaded.password, config.password);
    QCOMPARE(loaded.chatAllowed, true);
    QCOMPARE(loaded.certificateFile, config.certificateFile);
    QCOMPARE(loaded.keyFile, config.keyFile);
    // Another unit has its own board, off until set, and no chat from it.
    const BoardConfig other = TalentBoardDialog::load(settings, QStringLiteral("10.0.0.6:8080"));
    QVERIFY(!other.enabled);
    QVERIFY(!other.chatAllowed);
    // A default config has neither certificate nor key, so it is not secure.
    QVERIFY(!other.isSecure());
}

void TestTalentBoardDialog::otherAddressesNeedAPassword_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    // Loopback is accepted without a password, any address that other hosts can reach needs one,
    // and text that is not an address is refused even with a password.
    QTest::newRow("loopback, none") << true << "127.0.0.1" << "" << "" << "" << true;
    QTest::newRow("IPv6 loopback, none") << true << "::1" << "" << "" << "" << true;
    QTest::newRow("every network, none") << true << "0.0.0.0" << "" << "" << "" << false;
    QTest::newRow("every network, one") << true << "0.0.0.0" << "pw" << "" << "" << true;
    QTest::newRow("a network address, none") << true << "192.0.2.2" << "" << "" << "" << false;
    QTest::newRow("not an address") << true << "studio-pc" << "pw" << "" << "" << false;
    // The files are checked where they are; their contents when the board starts.
    const QString file = home.filePath(QStringLiteral("board.pem"));
    // The file only has to exist with some content; it is closed when the data function returns.
    QFile pem(file);
    QVERIFY(pem.open(QIODevice::WriteOnly));
    pem.write("-----BEGIN CERTIFICATE-----\n");
    // The same file serves as both certificate and key, because at this stage only their presence,
    // pairing and existence are checked.
    QTest::newRow("certificate and key") << true << "127.0.0.1" << "" << file << file << true;
    QTest::newRow("certificate without key") << true << "127.0.0.1" << "" << file << "" << false;
    QTest::newRow("key without certificate") << true << "127.0.0.1" << "" << "" << file << false;
    // A path with a suffix that names no file, so the certificate does not exist.
    QTest::newRow("no such certificate")
        << true << "127.0.0.1" << "" << file + QStringLiteral(".gone") << file << false;
    // A switched-off board is accepted whatever its address.
    QTest::newRow("off, anything") << false << "0.0.0.0" << "" << "" << "" << true;
}

void TestTalentBoardDialog::otherAddressesNeedAPassword()
{
    QFETCH(bool, enabled);
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(QString, certificate);
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    TalentBoardDialog dialog(QStringLiteral("127.0.0.1:8080"), BoardConfig());
    dialog.findChild<QLineEdit*>(QStringLiteral("certificate"))->setText(certificate);
    dialog.findChild<QLineEdit*>(QStringLiteral("key"))->setText(key);
    dialog.findChild<QCheckBox*>(QStringLiteral("enabled"))->setChecked(enabled);
    dialog.findChild<QComboBox*>(QStringLiteral("address"))->setCurrentText(address);
    dialog.findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
    // Shown first because a child of a hidden dialog never reports itself as visible, which would
    // make the problem label check meaningless.
    dialog.show();
    dialog.accept();
    // A refused entry leaves the dialog not accepted and shows the problem label; an accepted one
    // keeps the label hidden.
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.problemLabel()->isVisible(), !accepted);
}

void TestTalentBoardDialog::windowStartsItsStoredBoard()
{
    BoardConfig config;
    config.enabled = true;
    config.port = 0;
    {
        UserSettings settings;
        // The key has to match the window's address and port, or attach would not find this stored
        // board.
        QVERIFY(TalentBoardDialog::save(settings, QStringLiteral("127.0.0.1:9"), config));
    }
    // No unit answers there; the board serves the window all the same.
    ZAVIGui gui(QStringLiteral("127.0.0.1"), 9, QStringLiteral("demo"), QString());
    TalentBoards boards;
    // attach builds the window's board from its stored config; boardOf then looks it up by window.
    boards.attach(&gui);
    BoardServer* board = TalentBoards::boardOf(&gui);
    QVERIFY(board);
    QVERIFY2(board->isListening(), qPrintable(board->errorString()));
    // The first URL is plain http because the config has no certificate.
    QVERIFY(board->urls().value(0).startsWith(QLatin1String("http://127.0.0.1:")));
    // "Talent board..." is in the context menu of both views.
    QVERIFY(gui.surfaceWindow()->actions().contains(gui.talentBoardControl()));
    QVERIFY(gui.offlineWindow()->actions().contains(gui.talentBoardControl()));

    // A unit whose board is off gets one that does not listen.
    ZAVIGui other(QStringLiteral("127.0.0.1"), 10, QStringLiteral("demo"), QString());
    // Port 10 has nothing stored, so its board exists but does not listen.
    boards.attach(&other);
    QVERIFY(TalentBoards::boardOf(&other));
    QVERIFY(!TalentBoards::boardOf(&other)->isListening());
}

void TestTalentBoardDialog::mainWindowSetsUpTheSelectedUnitsBoard()
{
    {
        UnitTableModel units;
        // The unit is saved and the model destroyed before MainWindow is built, so the window
        // reads it from the store.
        units.insertRows(0, 1);
        units.setData(units.index(0, 0), QStringLiteral("127.0.0.1:9"));
        units.setData(units.index(0, 1), QStringLiteral("demo"));
        units.save();
    }
    MainWindow main;
    auto* button = main.findChild<QPushButton*>(QStringLiteral("buttonTalentBoard"));
    QVERIFY(button);
    // GIVEN no unit window: there is no board to set up.
    QVERIFY(!button->isEnabled());
    // Opens a window for the stored unit; the button becomes usable, but its board stays silent
    // because nothing has switched it on yet.
    QVERIFY(main.connectStoredUnit(QStringLiteral("127.0.0.1"), 9));
    ZAVIGui* gui = main.unitWindow(QStringLiteral("127.0.0.1:9"));
    QVERIFY(gui);
    QVERIFY(button->isEnabled());
    QVERIFY(!TalentBoards::boardOf(gui)->isListening());

    // WHEN the user switches the board on from the main window, the
    // selected unit's window serves it (the dialog, then the notice of
    // where to open it, are answered as a user would).
    const quint16 port = freeBoardPort();
    QVERIFY(port != 0);
    QString dialogTitle;
    QTimer answer;
    // Clicking the button opens modal windows whose own event loops block the click until they are
    // answered. This timer keeps firing inside those loops, fills in the dialog first and then
    // accepts the notice box. The first spin box found is taken to be the port.
    connect(&answer, &QTimer::timeout, this, [&dialogTitle, port] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<TalentBoardDialog*>(modal)) {
            dialogTitle = dialog->windowTitle();
            dialog->findChild<QCheckBox*>(QStringLiteral("enabled"))->setChecked(true);
            dialog->findChild<QSpinBox*>()->setValue(port);
            dialog->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->accept();
        }
    });
    answer.start(10);
    // Returns only after both modal windows have closed.
    QTest::mouseClick(button, Qt::LeftButton);
    answer.stop();
    // The dialog title names the selected unit's key.
    QVERIFY2(dialogTitle.contains(QLatin1String("127.0.0.1:9")), qPrintable(dialogTitle));
    BoardServer* board = TalentBoards::boardOf(gui);
    QVERIFY2(board->isListening(), qPrintable(board->errorString()));
    // The board serves on the port chosen in the dialog, the one freeBoardPort left free.
    QCOMPARE(board->pagePort(), port);
    // And the choice is the unit's stored board.
    UserSettings settings;
    // Accepting the dialog also stored the choice under the unit's key.
    QVERIFY(TalentBoardDialog::load(settings, QStringLiteral("127.0.0.1:9")).enabled);
}

void TestTalentBoardDialog::dialogAndPageFollowALanguageSwitch()
{
    BoardConfig config;
    config.enabled = true;
    config.port = 0;
    {
        UserSettings settings;
        QVERIFY(TalentBoardDialog::save(settings, QStringLiteral("127.0.0.1:9"), config));
    }
    LanguageChoice language;
    // English is chosen first so that picking German afterwards is a real change.
    language.choose(QStringLiteral("en"));
    ZAVIGui gui(QStringLiteral("127.0.0.1"), 9, QStringLiteral("demo"), QString());
    TalentBoards boards;
    boards.attach(&gui);
    BoardServer* board = TalentBoards::boardOf(&gui);
    QVERIFY2(board->isListening(), qPrintable(board->errorString()));
    // Uses the window's key, the one the config was stored under.
    TalentBoardDialog dialog(gui.key(), config);

    QList<QJsonObject> received;
    QWebSocket browser;
    connect(&browser, &QWebSocket::textMessageReceived, this, [&received](const QString& text) {
        received.append(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    // The browser joins on the board's data port, not its page port.
    browser.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(board->dataPort())));
    // Waits for the greeting and the first snapshot; from marks where the later messages start, so
    // the texts sent on joining cannot satisfy the check below.
    QTRY_VERIFY(received.size() >= 2); // hello and the first snapshot
    const int from = received.size();

    // WHEN the user picks German while the dialog and a browser are open.
    language.choose(QStringLiteral("de"));
    // QTRY because the retranslation reaches the widgets through the event loop.
    QTRY_COMPARE(dialog.findChild<QCheckBox*>(QStringLiteral("enabled"))->text(),
                 QStringLiteral("Moderatorenanzeige &bereitstellen"));
    QCOMPARE(gui.talentBoardControl()->text(), QStringLiteral("Moderatorenanzeige..."));
    // THEN the page gets its texts again, and the lines in the new words.
    QJsonObject texts;
    // Looks only at messages that arrived after the switch; QTRY calls the lambda again until a
    // texts message turns up or the wait times out.
    QTRY_VERIFY([&] {
        for (int i = from; i < received.size(); ++i) {
            if (received.at(i).value(QStringLiteral("type")).toString() == QLatin1String("texts")) {
                texts = received.at(i);
                return true;
            }
        }
        return false;
    }());
    QCOMPARE(texts.value(QStringLiteral("language")).toString(), QStringLiteral("de"));
    QCOMPARE(texts.value(QStringLiteral("texts")).toObject().value(QStringLiteral("title")).toString(),
             QStringLiteral("Moderatorenanzeige"));
    // An empty choice goes back to the source language for the tests that follow.
    language.choose(QString());
}

void TestTalentBoardDialog::dialogShowsTheAddressAsAQrCode()
{
    TalentBoardDialog dialog(QStringLiteral("127.0.0.1:8080"), BoardConfig());
    dialog.show();
    // GIVEN the board is off: nothing to point a camera at.
    dialog.showUrls({});
    QVERIFY(!dialog.qrCodeLabel()->isVisible());
    // WHEN it runs: the code of the first address, whole.
    const QString url = QStringLiteral("https://192.0.2.2:8470/");
    // Two addresses are given, but the code must show only the first one.
    dialog.showUrls({url, QStringLiteral("https://198.51.100.7:8470/")});
    QVERIFY(dialog.qrCodeLabel()->isVisible());
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QImage shown = dialog.qrCodeLabel()->pixmap().toImage();
#else
    const QImage shown = dialog.qrCodeLabel()->pixmap(Qt::ReturnByValue).toImage();
#endif
    // The expected image is built with the same QrCode class at scale 4. The shown one is
    // converted to RGB32 before comparing, so only pixels are compared and not the image format.
    const QImage expected = QrCode(url.toUtf8()).toImage(4);
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), expected);
    // The label must be at least as wide as the code, so no module is clipped.
    QVERIFY(dialog.qrCodeLabel()->size().width() >= expected.width());
    dialog.showUrls({});
    QVERIFY(!dialog.qrCodeLabel()->isVisible());
}

void TestTalentBoardDialog::hintsShowWholeInEveryLanguage()
{
    LanguageChoice language;
    // Each language gets a fresh window and dialog, built after the switch.
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("es")}) {
        language.choose(code);
        // Opened over a unit window, as the program opens it.
        ZAVIGui gui(QStringLiteral("127.0.0.1"), 9, QStringLiteral("demo"), QString());
        // Parented to the surface window so the dialog takes that window's style and font, as it
        // does in the program.
        TalentBoardDialog dialog(gui.key(), BoardConfig(), gui.surfaceWindow());
        dialog.show();
        // Waits until the dialog is shown on screen, so the line edit sizes are final before they
        // are measured.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int hints = 0;
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
            const QString hint = edit->placeholderText();
            if (hint.isEmpty()) {
                continue;
            }
            ++hints;
            // The room QLineEdit paints its text in.
            QStyleOptionFrame option;
            option.initFrom(edit);
            // Rebuilds QLineEdit's own layout: the frame width goes into the option, then the
            // contents rect is reduced by the text margins.
            option.lineWidth =
                edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
            const QRect contents =
                edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit) -
                edit->textMargins();
            // Subtracts a further 4 px for the margin QLineEdit keeps around its text.
            const int room = contents.width() - 4;
            // Measured as QLineEdit cuts it.
            const QString shown = edit->fontMetrics().elidedText(hint, Qt::ElideRight, room);
            QVERIFY2(shown == hint, qPrintable(QStringLiteral("%1: \"%2\" shown as \"%3\" in %4 px")
                                                   .arg(code, hint, shown)
                                                   .arg(room)));
        }
        // Three line edits carry hints; counting them keeps the test from passing with nothing
        // checked.
        QCOMPARE(hints, 3);
    }
    language.choose(QString());
}

QTEST_MAIN(TestTalentBoardDialog)
#include "tst_talentboarddialog.moc"
