/*
 * Widget tests for MainWindow. initTestCase points QSettings' user scope at a temporary directory,
 * so both the window and the store() helper read and write there. Each test seeds a unit list,
 * builds a shown window through showWindow, and drives the unit table and buttons with mouse and
 * keys. Dialogs opened by Remove and Add are answered from a handler registered with
 * whenModalOpens before the click, because the click blocks until the dialog closes. The unit list
 * reaches the store when the window is destroyed, except after a confirmed removal, which is saved
 * at once. The final test runs the application's event loop and lets a window close end it.
 */
#include "app/addunitdialog.h"
#include "app/mainwindow.h"
#include "app/requestpassworddialog.h"

#include "tests/support/modalanswer.h"
#include "tests/support/storedunits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

// Uses the same organisation and application names the window writes under, as the notifyRinging
// check confirms. A new object is made on each call.
std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QStringLiteral("Orvane"),
                                       QStringLiteral("ZAVI Zaverid Desktop"));
}

// Each element of hostTable is one unit, stored as its key followed by a username and a password
// where present; for example {"dup.example:8080", "op"}. A missing hostTable key gives an empty
// list.
QList<QStringList> storedUnits()
{
    QList<QStringList> units;
    for (const QVariant& element : store()->value(QStringLiteral("hostTable")).toList()) {
        units.append(element.toStringList());
    }
    return units;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void windowAndTable();
    void enabledStatesFollowCellClicks();
    void removal_data();
    void removal();
    void removingLastUnitStoresEmptyList();
    void add_data();
    void add();
    void textsAreTranslatedInTheirClassContext();
    void everyColumnInSightInEveryLanguage_data();
    void everyColumnInSightInEveryLanguage();
    void destructionSavesThenReleasesWidgetsBeforeModel();
    void ringNotificationSwitchIsKept();
    // Last: closing quits the application's event loops for good.
    void closingQuitsAndARemovalIsSavedAtOnce();

private:
    // Returns nullptr when no push button has this name; callers use the result directly.
    QPushButton* button(const char* name) const
    {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    QTableView* table() const
    {
        return window->findChild<QTableView*>(QStringLiteral("tableUnits"));
    }
    QAbstractItemModel* model() const { return table()->model(); }
    void showWindow();
    void clickCell(int row, int column);
    // Runs answer on the modal window that the next exec() opens.
    void expectStates(bool connect, bool remove);

    // Serves as the user-scope settings path for every test in this object, and is removed
    // together with the test object.
    QTemporaryDir home;
    // Held by pointer so that a test can destroy the window at a chosen moment and then look at
    // what it saved.
    std::unique_ptr<MainWindow> window;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(home.isValid());
    // setPath affects only QSettings objects made after it, so it has to run before any window or
    // store() call; the next check confirms the settings file is inside the temporary directory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QVERIFY(store()->fileName().startsWith(home.path()));
}

void TestMainWindow::init()
{
    // Tests that seed nothing start with an empty unit list.
    seedUnits({});
}

void TestMainWindow::cleanup()
{
    // Destroying the window here makes it write its list before the next init seeds the store
    // again.
    window.reset();
}

void TestMainWindow::showWindow()
{
    // The window reads the seeded store while it is being constructed. Waiting until it is exposed
    // gives the table real geometry for visualRect and clicks.
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestMainWindow::clickCell(int row, int column)
{
    // An index that is not shown has an empty rect, so clicking a row that does not exist fails
    // the check instead of clicking nowhere.
    const QRect cell = table()->visualRect(table()->model()->index(row, column));
    QVERIFY(cell.isValid());
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestMainWindow::expectStates(bool connect, bool remove)
{
    QCOMPARE(button("buttonConnect")->isEnabled(), connect);
    QCOMPARE(button("buttonRemove")->isEnabled(), remove);
    // Add is expected to be enabled in every state, with or without a selection.
    QVERIFY(button("buttonAdd")->isEnabled());
}

void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    // For example, the table at QRect(0, 1, 1, 5) fills column 0 from row 1 to row 5, beside
    // Connect (row 1), the spacer (row 2), Add (3), Remove (4) and Call Log (5).
    QTest::addColumn<QRect>("cell"); // x column, y row, width column span, height row span
    QTest::addColumn<QString>("text");
    QTest::newRow("label") << "label"
                           << "QLabel" << QRect(0, 0, 1, 1) << "ZAVI Zaverid Units";
    QTest::newRow("tableUnits") << "tableUnits"
                                << "QTableView" << QRect(0, 1, 1, 5) << "";
    QTest::newRow("buttonConnect") << "buttonConnect"
                                   << "QPushButton" << QRect(1, 1, 1, 1) << "Connect";
    QTest::newRow("buttonAdd") << "buttonAdd"
                               << "QPushButton" << QRect(1, 3, 1, 1) << "Add";
    QTest::newRow("buttonRemove") << "buttonRemove"
                                  << "QPushButton" << QRect(1, 4, 1, 1) << "Remove";
    QTest::newRow("buttonCallLog") << "buttonCallLog"
                                   << "QPushButton" << QRect(1, 5, 1, 1) << "Call Log";
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QRect, cell);
    QFETCH(QString, text);
    // The window is never shown here; only its layout structure is examined.
    MainWindow main;
    QWidget* central = main.centralWidget();
    QCOMPARE(central->objectName(), QStringLiteral("centralwidget"));
    auto* grid = qobject_cast<QGridLayout*>(central->layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));

    auto* widget = central->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), qPrintable(type));
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    // getItemPosition gives the row first, so the rect is rebuilt with the column as x to match
    // the data's order.
    QCOMPARE(QRect(column, row, columnSpan, rowSpan), cell);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(push->text(), text);
    }

    // The spacer between Connect and Add.
    QLayoutItem* spacerItem = grid->itemAtPosition(2, 1);
    QVERIFY(spacerItem && spacerItem->spacerItem());
    // A Minimum by Expanding spacer takes any extra height, pushing Add, Remove and Call Log to
    // the bottom while Connect stays at the top.
    QCOMPARE(spacerItem->sizeHint(), QSize(20, 40));
    QCOMPARE(spacerItem->spacerItem()->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(spacerItem->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

void TestMainWindow::windowAndTable()
{
    // One unit has a username and a password, the other only a key, and both appear as rows.
    seedUnits({{"a:1", "alice", "pw-a"}, {"b:2"}});
    showWindow();
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane ZAVI Desktop Control"));
    // As tall as ever; wider only where the State column needs it.
    QCOMPARE(window->height(), 361);
    QVERIFY(window->width() >= 468);

    QTableView* view = table();
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!view->isSortingEnabled());
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    // The first two column widths are fixed values, and the third column is hidden.
    QCOMPARE(view->columnWidth(0), 225);
    QCOMPARE(view->columnWidth(1), 125);
    QVERIFY(view->isColumnHidden(2));
    QVERIFY(!view->isColumnHidden(0) && !view->isColumnHidden(1));
    expectStates(false, false);

    // A double click must not open an editor on the unit list.
    clickCell(0, 1);
    const QRect cell = view->visualRect(view->model()->index(0, 1));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // If no QLineEdit exists under the viewport, the double click opened no editor.
    QVERIFY(view->viewport()->findChildren<QLineEdit*>().isEmpty());
}

void TestMainWindow::enabledStatesFollowCellClicks()
{
    seedUnits({{"a:1", "alice"}, {"b:2", "bob"}});
    showWindow();
    QTableView* view = table();

    // GIVEN nothing selected, a click below the rows changes nothing
    const QPoint below(10, view->viewport()->height() - 5);
    QVERIFY(!view->indexAt(below).isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, below);
    expectStates(false, false);

    // WHEN a cell is clicked THEN Connect and Remove are enabled
    clickCell(1, 1);
    expectStates(true, true);
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);

    // AND a click below the rows still changes nothing
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, below);
    expectStates(true, true);

    // AND moving the selection by keyboard does not recompute the states
    clickCell(0, 0);
    // Remove is disabled by hand before the key press. Remove staying disabled while row 1 becomes
    // selected shows that the key did not re-run the state update, and Connect keeps its state
    // from the click.
    window->findChild<QPushButton*>(QStringLiteral("buttonRemove"))->setEnabled(false);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->selectionModel()->selectedRows().value(0).row(), 1);
    expectStates(true, false);
}

void TestMainWindow::removal_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("remainingKeys");
    // The answer is carried as an int for QFETCH. Yes removes the clicked middle row b:2, and No
    // keeps all three rows.
    QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList{"a:1", "c:3"};
    QTest::newRow("no") << int(QMessageBox::No) << QStringList{"a:1", "b:2", "c:3"};
}

void TestMainWindow::removal()
{
    QFETCH(int, answer);
    QFETCH(QStringList, remainingKeys);
    seedUnits({{"a:1", "alice"}, {"b:2", "bob", "pw"}, {"c:3"}});
    showWindow();
    clickCell(1, 0);
    expectStates(true, true);

    QString title, text, informative;
    QMessageBox::StandardButtons buttons;
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* noButton = nullptr;
    // The handler is registered before the click, because the message box runs a nested loop
    // inside the click; the values it records are read after the click returns.
    whenModalOpens(this, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        informative = box->informativeText();
        buttons = box->standardButtons();
        defaultButton = box->defaultButton();
        noButton = box->button(QMessageBox::No);
        QTest::mouseClick(box->button(QMessageBox::StandardButton(answer)), Qt::LeftButton);
    });
    QTest::mouseClick(button("buttonRemove"), Qt::LeftButton);

    QCOMPARE(title, QStringLiteral("Remove Entry"));
    QCOMPARE(text, QStringLiteral("Are you sure you want to remove this entry?"));
    QCOMPARE(informative, QStringLiteral("This cannot be undone."));
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default button, so pressing Enter keeps the entry.
    QVERIFY(defaultButton && defaultButton == noButton);

    QStringList keys;
    for (int row = 0; row < table()->model()->rowCount(); ++row) {
        keys.append(table()->model()->index(row, 0).data().toString());
    }
    QCOMPARE(keys, remainingKeys);
    if (answer == QMessageBox::Yes) {
        expectStates(false, false);
        QVERIFY(table()->selectionModel()->selectedRows().isEmpty());
    } else {
        expectStates(true, true);
        QCOMPARE(table()->selectionModel()->selectedRows().value(0).row(), 1);
    }
    // Nothing reaches the store before the window is destroyed.
    QCOMPARE(storedUnits().size(), 3);
}

void TestMainWindow::removingLastUnitStoresEmptyList()
{
    seedUnits({{"only:8080", "op", "pw"}});
    showWindow();
    clickCell(0, 0);
    whenModalOpens(this, [](QWidget* modal) {
        QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes),
                          Qt::LeftButton);
    });
    QTest::mouseClick(button("buttonRemove"), Qt::LeftButton);
    QCOMPARE(table()->model()->rowCount(), 0);

    // Destroying the window writes the list. An existing key holding an empty list tells a stored
    // empty list apart from a list that was never written.
    window.reset();
    QVERIFY(store()->contains(QStringLiteral("hostTable")));
    QCOMPARE(storedUnits(), QList<QStringList>());
}

void TestMainWindow::add_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("portText"); // typed into the emptied port field
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expectedKey"); // empty: no row added
    QTest::newRow("empty port gives 8080") << "studio.example"
                                           << "" << true << "studio.example:8080";
    QTest::newRow("typed port") << "10.0.0.9"
                                << "443" << true << "10.0.0.9:443";
    // The key is the same as the seeded unit's, yet a second row is still added, and both are
    // stored.
    QTest::newRow("duplicate of a stored unit") << "dup.example"
                                                << "8080" << true << "dup.example:8080";
    QTest::newRow("placeholder-like address kept") << "a%2b"
                                                   << "7" << true << "a%2b:7";
    // In brackets, so that the key reads back as this address and port.
    QTest::newRow("ipv6 address") << "::1"
                                  << "9000" << true << "[::1]:9000";
    // An address typed with brackets keeps a single pair, and the empty port becomes 8080.
    QTest::newRow("ipv6 address typed in brackets") << "[fe80::1]"
                                                    << "" << true << "[fe80::1]:8080";
    QTest::newRow("cancelled") << "studio.example"
                               << "" << false << "";
}

void TestMainWindow::add()
{
    QFETCH(QString, address);
    QFETCH(QString, portText);
    QFETCH(bool, accept);
    QFETCH(QString, expectedKey);
    seedUnits({{"dup.example:8080", "op"}});
    showWindow();
    // Row 0 is selected before Add, so after a cancel that row is still the selected one.
    clickCell(0, 0);

    whenModalOpens(this, [&](QWidget* modal) {
        auto* dialog = qobject_cast<AddUnitDialog*>(modal);
        QVERIFY(dialog);
        auto* port = dialog->findChild<QLineEdit*>(QStringLiteral("linePort"));
        // The field is cleared first so that the typed text is the whole port; typing nothing
        // tests the default.
        port->clear();
        QTest::keyClicks(port, portText);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineAddress")), address);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineName")),
                         QStringLiteral("screener"));
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    QTest::mouseClick(button("buttonAdd"), Qt::LeftButton);

    QAbstractItemModel* model = table()->model();
    // The new row is selected, ready to connect; a cancel changes nothing.
    expectStates(true, true);
    QCOMPARE(table()->selectionModel()->selectedRows().value(0).row(), accept ? 1 : 0);
    if (!accept) {
        QCOMPARE(model->rowCount(), 1);
        return;
    }
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(1, 0).data().toString(), expectedKey);
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("screener"));
    // A unit added through the dialog has no password, so the third column has no data.
    QVERIFY(!model->index(1, 2).data().isValid());

    window.reset();
    QCOMPARE(storedUnits(),
             (QList<QStringList>{{"dup.example:8080", "op"}, {expectedKey, "screener"}}));
}

namespace {

// Records the translation context of every text looked up while installed.
class RecordingTranslator : public QTranslator
{
public:
    // A non-empty translator is consulted for every lookup. Returning an empty string makes Qt use
    // the source text, so texts stay English while each lookup is recorded as "context|source".
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        looked.append(QString::fromUtf8(context) + QLatin1Char('|') +
                      QString::fromUtf8(sourceText));
        return QString();
    }
    // Mutable because translate() is a const override.
    mutable QStringList looked;
};

} // namespace

void TestMainWindow::textsAreTranslatedInTheirClassContext()
{
    seedUnits({{"a:1", "alice"}});
    RecordingTranslator translator;
    // Installed before the window is built, so the texts set during construction are recorded too.
    QCoreApplication::installTranslator(&translator);
    showWindow();
    // Reading each header triggers the model's own lookups, which are recorded under
    // UnitTableModel.
    for (int section = 0; section < 3; ++section) {
        table()->model()->headerData(section, Qt::Horizontal);
    }
    clickCell(0, 0);
    whenModalOpens(this, [](QWidget* modal) {
        QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No),
                          Qt::LeftButton);
    });
    QTest::mouseClick(button("buttonRemove"), Qt::LeftButton);
    // The add dialog is closed without input, so it adds nothing; it only needs to be constructed.
    whenModalOpens(this, [](QWidget* modal) { modal->close(); });
    QTest::mouseClick(button("buttonAdd"), Qt::LeftButton);
    RequestPasswordDialog prompt;
    // Removed before the checks, so no later lookups are added to the record.
    QCoreApplication::removeTranslator(&translator);

    const QStringList expected{
        "MainWindow|Orvane ZAVI Desktop Control",
        "MainWindow|ZAVI Zaverid Units",
        "MainWindow|Connect",
        "MainWindow|Add",
        "MainWindow|Remove",
        "MainWindow|Call Log",
        "MainWindow|Remove Entry",
        "MainWindow|Are you sure you want to remove this entry?",
        "MainWindow|This cannot be undone.",
        "UnitTableModel|Address : Port",
        "UnitTableModel|Username",
        "UnitTableModel|Password",
        "AddUnitDialog|Add a new ZAVI Zaverid Unit",
        "AddUnitDialog|Address",
        "AddUnitDialog|Port",
        "AddUnitDialog|Username",
        "RequestPasswordDialog|Enter Password",
        "RequestPasswordDialog|Save password",
    };
    // Only containment is checked, so the order of lookups and any extra lookups do not matter.
    for (const QString& text : expected) {
        QVERIFY2(translator.looked.contains(text), qPrintable(text));
    }
}

// The unit list is written before anything is torn down, and the table goes
// while the model it shows still exists.
void TestMainWindow::everyColumnInSightInEveryLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
    QTest::newRow("Spanish") << "es";
}

// At its opening size, and after the language is switched with it open, the
// window shows every column of the unit list with its whole title.
void TestMainWindow::everyColumnInSightInEveryLanguage()
{
    QFETCH(QString, code);
    seedUnits({{"studio-one.example.org:8080", "screener"}});
    showWindow();
    QAction* choice = nullptr;
    // Searches every checkable action by its data code, not just the language menu; if several
    // match, the last one wins.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->isCheckable() && action->data().toString() == code) {
            choice = action;
        }
    }
    QVERIFY(choice);
    choice->trigger();
    // Posted events are delivered, then others are processed, so whatever the switch queued takes
    // effect before anything is measured.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    QTableView* view = table();
    const QHeaderView* header = view->horizontalHeader();
    int shown = 0;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        if (view->isColumnHidden(column)) {
            continue;
        }
        ++shown;
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
        // A shown section must end inside the viewport; for example, a section starting at 350
        // with width 125 ends at 475 and fails if the viewport is 468 wide.
        QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <=
                     view->viewport()->width(),
                 qPrintable(QStringLiteral("%1 ends at %2 of %3")
                                .arg(title)
                                .arg(header->sectionViewportPosition(column) +
                                     header->sectionSize(column))
                                .arg(view->viewport()->width())));
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(title));
    }
    // Exactly three columns are visible, and the height stays at 361 in every language.
    QCOMPARE(shown, 3);
    QCOMPARE(window->height(), 361);

    // The next test starts in English again.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->isCheckable() && action->data().toString() == QStringLiteral("en")) {
            action->trigger();
        }
    }
}

void TestMainWindow::ringNotificationSwitchIsKept()
{
    showWindow();
    auto* check = window->findChild<QCheckBox*>(QStringLiteral("checkNotifyRinging"));
    QVERIFY(check);
    QVERIFY(!check->isChecked());
    // The click lands 8 px in from the left at half height, on the check indicator.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    QVERIFY(check->isChecked());
    // The value is in the store right after the click, while the window is still open.
    QCOMPARE(QSettings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"))
                 .value(QStringLiteral("notifyRinging"))
                 .toBool(),
             true);
    // A new main window starts with it on.
    window.reset();
    showWindow();
    QVERIFY(window->findChild<QCheckBox*>(QStringLiteral("checkNotifyRinging"))->isChecked());
}

void TestMainWindow::destructionSavesThenReleasesWidgetsBeforeModel()
{
    seedUnits({{"a:1", "alice"}});
    showWindow();
    // The username is changed only in the model, so only a save can carry it to the store.
    model()->setData(model()->index(0, 1), QStringLiteral("renamed"), Qt::EditRole);

    QStringList order;
    QList<QStringList> storedWhenTableWent;
    // The store is read at the moment the table is destroyed, which shows what had been saved
    // before the widgets went.
    connect(table(), &QObject::destroyed, this, [&] {
        order.append(QStringLiteral("table"));
        storedWhenTableWent = storedUnits();
    });
    connect(model(), &QObject::destroyed, this, [&] { order.append(QStringLiteral("model")); });
    window.reset();

    QCOMPARE(order, (QStringList{"table", "model"}));
    QCOMPARE(storedWhenTableWent, (QList<QStringList>{{"a:1", "renamed"}}));
}

void TestMainWindow::closingQuitsAndARemovalIsSavedAtOnce()
{
    seedUnits({{"a:1", "alice"}, {"b:2", "bob"}});
    showWindow();
    clickCell(0, 0);
    whenModalOpens(this, [](QWidget* modal) {
        QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes),
                          Qt::LeftButton);
    });
    QTest::mouseClick(button("buttonRemove"), Qt::LeftButton);
    // A program killed now must not bring the unit back.
    QTRY_COMPARE(storedUnits(), (QList<QStringList>{{"b:2", "bob"}}));

    // GIVEN the program's event loop running WHEN the main window is closed
    // THEN it quits. The application's own loop: on Qt 6 quit() ends only
    // that one, not a nested QEventLoop.
    QObject watchdog;
    // A zero-delay timer makes the close happen inside exec() rather than before it.
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    QTimer::singleShot(5000, &watchdog, [] { QCoreApplication::exit(42); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window->isVisible());

    window.reset();
    // After the loop, destroying the window writes the same single unit, so nothing comes back.
    QCOMPARE(storedUnits(), (QList<QStringList>{{"b:2", "bob"}}));
}

// QTEST_MAIN makes the QApplication these widget tests need.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
