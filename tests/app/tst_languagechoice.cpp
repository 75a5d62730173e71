/*
 * Tests the program's language choice in a process whose main() clears the locale variables and
 * sets LANG to German before QApplication exists, so each MainWindow here starts in German unless
 * a stored choice says otherwise. The helpers read label texts, find the checkable entries of the
 * menu named languageMenu by their data code (an empty code is the system's language), and read
 * push buttons by object name. init and cleanup both delete the stored choice under
 * LanguageChoice::settingKey, so each test starts with no choice and leaves none behind.
 */
#include "app/addunitdialog.h"
#include "app/calllogwindow.h"
#include "app/languagechoice.h"
#include "app/mainwindow.h"
#include "app/requestpassworddialog.h"
#include "calllog/calllogmodel.h"
#include "lines/line.h"
#include "lines/lines.h"
#include "settings/usersettings.h"
#include "surface/infoedit.h"
#include "surface/items/infopanel.h"
#include "surface/top.h"
#include "surface/zavigui.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

// findChildren searches at any depth, so labels inside nested layouts and group widgets are
// included; callers only test membership, never order.
QStringList labelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

// Only checkable actions can match, so plain menu entries are skipped. With no menu named
// languageMenu, the loop runs over an empty list and the result is nullptr.
QAction* languageAction(MainWindow& window, const QString& code)
{
    auto* menu = window.findChild<QMenu*>(QStringLiteral("languageMenu"));
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (action->isCheckable() && action->data().toString() == code) {
            return action;
        }
    }
    return nullptr;
}

// Precondition: a push button with this object name exists under the window, because the lookup
// result is used without a check.
QString buttonText(const MainWindow& window, const char* name)
{
    return window.findChild<QPushButton*>(QLatin1String(name))->text();
}

} // namespace

// The program is started as on a German desktop: LANG=de_DE.UTF-8 and
// nothing that would override it (see main() below).
class tst_LanguageChoice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void followsTheSystemLocale();
    void unitWindowReadsGerman();
    void callLogReadsGermanAndGermanDates();
    void choiceOverridesAtOnceAndIsKept();
};

// Removing the key makes LanguageChoice fall back to the system locale that main() set to German.
void tst_LanguageChoice::init()
{
    UserSettings::open().remove(QLatin1String(LanguageChoice::settingKey));
}

void tst_LanguageChoice::cleanup()
{
    UserSettings::open().remove(QLatin1String(LanguageChoice::settingKey));
}

// With no stored choice, chosen() is an empty string while the effective locale is still German;
// the two are separate answers.
void tst_LanguageChoice::followsTheSystemLocale()
{
    MainWindow window;
    QCOMPARE(window.languageChoice().chosen(), QString());
    QCOMPARE(window.languageChoice().locale().language(), QLocale::German);
    QCOMPARE(buttonText(window, "buttonConnect"), QStringLiteral("Verbinden"));
    QCOMPARE(buttonText(window, "buttonAdd"), QStringLiteral("Hinzufügen"));
    QCOMPARE(buttonText(window, "buttonCallLog"), QStringLiteral("Anrufprotokoll"));
    QVERIFY(labelTexts(window).contains(QStringLiteral("ZAVI-Zaverid-Anlagen")));
    QCOMPARE(window.findChild<QMenu*>(QStringLiteral("languageMenu"))->title(),
             QStringLiteral("&Sprache"));
    // The system's choice is the checked one; each language in itself.
    QVERIFY(languageAction(window, QString())->isChecked());
    QCOMPARE(languageAction(window, QString())->text(), QStringLiteral("Systemsprache"));
    QCOMPARE(languageAction(window, QStringLiteral("es"))->text(), QStringLiteral("Español"));
    // The unit table's header comes from its model, so this shows that model texts are translated
    // as well as widget texts.
    QCOMPARE(window.findChild<QTableView*>()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Adresse : Port"));

    // The dialogs, Qt's own buttons included where the system has them.
    AddUnitDialog add(&window);
    QCOMPARE(add.windowTitle(), QStringLiteral("Neue ZAVI-Zaverid-Anlage hinzufügen"));
    const QStringList addLabels = labelTexts(add);
    // Each label must equal the word exactly, because contains() compares whole strings.
    for (const char* expected : {"Adresse", "Port", "Benutzername"}) {
        QVERIFY2(addLabels.contains(QString::fromUtf8(expected)), expected);
    }
    // Qt's translations are a package of their own (qttranslations5-l10n).
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString qtBase =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
#else
    const QString qtBase =
        QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
#endif
    // Without Qt's own German catalogue, the Cancel button keeps Qt's English text, so the check
    // is skipped rather than failed.
    if (QFile::exists(qtBase)) {
        QCOMPARE(add.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
                 QStringLiteral("Abbrechen"));
    }
    // The line edit's accessible name is checked as well, because screen readers read that text
    // and not the visible labels.
    RequestPasswordDialog password(&window);
    QCOMPARE(password.windowTitle(), QStringLiteral("Passwort eingeben"));
    QCOMPARE(password.findChild<QCheckBox*>()->text(), QStringLiteral("Passwort speichern"));
    QCOMPARE(password.findChild<QLineEdit*>()->accessibleName(), QStringLiteral("Passwort"));
}

void tst_LanguageChoice::unitWindowReadsGerman()
{
    MainWindow window;
    // A unit that never answers: the surface is built all the same.
    QTcpServer closed;
    // Listening and then closing at once gives a local port with nothing listening on it, so
    // ZAVIGui gets no answer from the unit.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ZAVIGui gui(QStringLiteral("127.0.0.1"), port, QStringLiteral("host"), QString());

    // fieldLabels is called on the class, so its German texts are read without any panel instance.
    QCOMPARE(InfoPanel::fieldLabels(),
             QStringList({"Name", "Ort", "Thema", "Geschl.", "Laune", "Notizen"}));
    InfoEdit* editor = gui.callerEditor();
    QCOMPARE(editor->genderChoice()->itemText(1), QStringLiteral("Männlich"));
    QCOMPARE(editor->moodChoice()->itemText(1), QStringLiteral("Fröhlich"));
    QVERIFY(editor->nameField()->accessibleDescription().startsWith(
        QStringLiteral("Name des Anrufers")));
    // The German busy-out label carries its own hyphen and line break, so the break is part of the
    // translated text.
    QCOMPARE(gui.surfaceController()->busyOutButton()->label(), QStringLiteral("BE-\nSETZT"));
    Line* line = gui.linesController()->line(0);
    QCOMPARE(line->answerLamp()->label(), QStringLiteral("ANNEHM."));
    QCOMPARE(line->airLamp()->label(), QStringLiteral("ON AIR"));
    // A title is shown translated; the unit's own word is what it matches.
    line->updateStatus(QStringLiteral("ringing"), false, false, false, 1, 0, false, 0);
    // The unit's English word goes in and the German word comes out.
    QCOMPARE(line->stateWords(), QStringLiteral("Klingelt"));
}

void tst_LanguageChoice::callLogReadsGermanAndGermanDates()
{
    MainWindow window;
    // Clearing the store first leaves exactly the one record attached below, which the row count
    // of 1 relies on.
    QVERIFY(window.callLogStore().clear());
    // Today's date at 09:05:07 gives a zero-padded hour, minute and second, which the expected
    // time text spells out.
    const QDateTime started(QDate::currentDate(), QTime(9, 5, 7));
    CallRecord call;
    call.unitKey = QStringLiteral("studio:8080");
    // rang equals started and ended is 60000 ms, one minute, later; nothing else is set on the
    // record, and the outcome column is expected to read Nicht angenommen.
    call.started = started.toMSecsSinceEpoch();
    call.rang = call.started;
    call.ended = call.started + 60000;
    call.lastSeen = call.ended;
    call.name = QStringLiteral("Ann Smith");
    window.callLogStore().attach(call);
    // handleCallLog opens the log window; callLogWindow() returns null if no window was made.
    window.handleCallLog();
    CallLogWindow* log = window.callLogWindow();
    QVERIFY(log);

    QCOMPARE(log->windowTitle(), QStringLiteral("Anrufprotokoll"));
    QAbstractItemModel* model = log->table()->model();
    QCOMPARE(model->headerData(CallLogModel::OnAir, Qt::Horizontal).toString(),
             QStringLiteral("Auf Sendung"));
    // Longer German titles still show whole.
    const QHeaderView* header = log->table()->horizontalHeader();
    // Every column except the last must be at least its size hint wide, so no German title is cut
    // short. A failure message names the title.
    for (int column = 0; column < header->count() - 1; ++column) {
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                 qPrintable(model->headerData(column, Qt::Horizontal).toString()));
    }
    // QTRY_COMPARE keeps processing events until the row appears, because it may arrive only after
    // the window has been shown.
    QTRY_COMPARE(model->rowCount(), 1);
    // German order and separators, four-digit year, seconds.
    QCOMPARE(model->index(0, CallLogModel::Time).data().toString(),
             started.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 09:05:07"));
    QCOMPARE(model->index(0, CallLogModel::Outcome).data().toString(),
             QStringLiteral("Nicht angenommen"));
}

void tst_LanguageChoice::choiceOverridesAtOnceAndIsKept()
{
    {
        // This window is destroyed at the end of its scope, before the second one is built, so the
        // second can only learn the choice from the stored setting.
        MainWindow window;
        // GIVEN the German desktop, WHEN English is chosen in the menu
        languageAction(window, QStringLiteral("en"))->trigger();
        // THEN the open window reads English at once, its dates follow it
        QTRY_COMPARE(buttonText(window, "buttonConnect"), QStringLiteral("Connect"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvane ZAVI Desktop Control"));
        // The default QLocale() follows the choice too, so dates and numbers change along with the
        // texts.
        QCOMPARE(QLocale().language(), QLocale::English);
        QVERIFY(languageAction(window, QStringLiteral("en"))->isChecked());
        // A second switch, from English straight to Spanish, checks that one override replaces
        // another while the window is open, including the menu title.
        languageAction(window, QStringLiteral("es"))->trigger();
        QTRY_COMPARE(buttonText(window, "buttonConnect"), QStringLiteral("Conectar"));
        QCOMPARE(window.findChild<QMenu*>(QStringLiteral("languageMenu"))->title(),
                 QStringLiteral("&Idioma"));
    }
    // AND the next start keeps the choice over the system's language
    {
        MainWindow window;
        // A new window in the same process, still under LANG=de, reads back "es".
        QCOMPARE(window.languageChoice().chosen(), QStringLiteral("es"));
        QCOMPARE(buttonText(window, "buttonRemove"), QStringLiteral("Quitar"));
        // Back to the system's language: German again.
        languageAction(window, QString())->trigger();
        QTRY_COMPARE(buttonText(window, "buttonRemove"), QStringLiteral("Entfernen"));
        // The empty code gives up the stored choice, so the process default returns to German.
        QCOMPARE(QLocale().language(), QLocale::German);
    }
    // A stored code the program does not know counts as the system's.
    UserSettings::open().setValue(QLatin1String(LanguageChoice::settingKey), QStringLiteral("xx"));
    MainWindow window;
    QCOMPARE(window.languageChoice().chosen(), QString());
    QCOMPARE(buttonText(window, "buttonConnect"), QStringLiteral("Verbinden"));
}

// main() is written out by hand because the locale variables must be set before QApplication reads
// them, which QTEST_MAIN would not allow.
int main(int argc, char* argv[])
{
    // Before the application reads the locale: a German desktop.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LANGUAGE"}) {
        // These variables take precedence over LANG, so each one is unset to leave LANG alone
        // deciding the system language.
        qunsetenv(variable);
    }
    qputenv("LANG", "de_DE.UTF-8");
    QApplication app(argc, argv);
    // Logical DPI is held at 96, so text widths, such as those in the header size checks, do not
    // depend on the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_LanguageChoice test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languagechoice.moc"
