/*
 * Checks every program window as a screen reader and a keyboard meet it. Each data row holds an
 * Opener that builds one window and gives the owning object to a unique_ptr kept by the test. The
 * window's Tab order is then collected and checked three ways: each control has an accessible
 * name, no step goes back in reading order, and Tab always leaves the control. initTestCase must
 * run first: it points settings at a temporary directory, seeds one stored unit and installs the
 * accessibility factory. A separate test starts the surface against a fake unit and checks the
 * accessible text of its fields.
 */
#include "app/addunitdialog.h"
#include "app/calllogwindow.h"
#include "app/mainwindow.h"
#include "app/requestpassworddialog.h"
#include "lines/lines.h"
#include "surface/chat.h"
#include "surface/infoedit.h"
#include "accessibility/unitaccessibility.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"
#include "tests/support/storedunits.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// Every window of the program as a screen reader and a keyboard meet it:
// each control says what it is, and Tab goes through the controls in the
// order they are seen.
class TestAccessibleWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controlsAreNamedAndTabFollowsTheLayout_data();
    void controlsAreNamedAndTabFollowsTheLayout();
    void surfaceFieldsNameTheirLine();

private:
    // Settings live here for the whole run, so the directory must outlive every test.
    QTemporaryDir home;
};

namespace {

using Opener = std::function<QWidget*(std::unique_ptr<QObject>& keep)>;

// Controls a keyboard reaches, in the window's Tab order.
QList<QWidget*> tabOrder(QWidget* window)
{
    // Walks the focus chain from the window until it comes back round; the cap of 200 stops a
    // chain that never returns to the start.
    QList<QWidget*> order;
    QWidget* start = window;
    QWidget* at = start->nextInFocusChain();
    while (at != start && order.size() < 200) {
        // Skips controls in other windows, hidden ones, ones Tab cannot reach and ones with a
        // focus proxy.
        if (at->window() == window && at->isVisible() && (at->focusPolicy() & Qt::TabFocus) &&
            !at->focusProxy()) {
            order.append(at);
        }
        at = at->nextInFocusChain();
    }
    return order;
}

QRect placeOf(QWidget* widget)
{
    // Window coordinates, so controls with different parents can be compared.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Reading order: a control wholly above another comes first; side by side,
// the left one does.
bool readBefore(const QRect& a, const QRect& b)
{
    // Example: a spans y 0 to 9 and b starts at y 20, so a comes first whatever the x values; if
    // the ranges overlap, the left edge decides.
    if (a.bottom() < b.top()) {
        return true;
    }
    if (b.bottom() < a.top()) {
        return false;
    }
    return a.left() < b.left();
}

QString label(QWidget* widget)
{
    // Gives, for example, QLineEdit "host" in failure messages.
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

} // namespace

Q_DECLARE_METATYPE(Opener)

void TestAccessibleWindows::initTestCase()
{
    QVERIFY(home.isValid());
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    seedUnits({{"10.0.0.5:8080", "op", ""}});
    UnitAccessibility::installFactory();
}

void TestAccessibleWindows::controlsAreNamedAndTabFollowsTheLayout_data()
{
    QTest::addColumn<Opener>("open");

    // keep owns the top-level object, so it is deleted when the row ends.
    QTest::newRow("main window") << Opener([](std::unique_ptr<QObject>& keep) {
        auto* window = new MainWindow;
        keep.reset(window);
        return window;
    });
    QTest::newRow("add unit") << Opener([](std::unique_ptr<QObject>& keep) {
        auto* dialog = new AddUnitDialog;
        keep.reset(dialog);
        return dialog;
    });
    QTest::newRow("password") << Opener([](std::unique_ptr<QObject>& keep) {
        auto* dialog = new RequestPasswordDialog;
        dialog->setUnit(QStringLiteral("10.0.0.5:8080"), QStringLiteral("op"));
        keep.reset(dialog);
        return dialog;
    });
    // The returned call log window belongs to the main window that keep holds.
    QTest::newRow("call log") << Opener([](std::unique_ptr<QObject>& keep) {
        auto* main = new MainWindow;
        keep.reset(main);
        main->handleCallLog();
        return main->callLogWindow();
    });
}

void TestAccessibleWindows::controlsAreNamedAndTabFollowsTheLayout()
{
    QFETCH(Opener, open);
    std::unique_ptr<QObject> keep;
    QWidget* window = open(keep);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const QList<QWidget*> order = tabOrder(window);
    // At least two controls, so the order check compares something.
    QVERIFY(order.size() >= 2);
    for (QWidget* control : order) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(label(control) + " has no name"));
    }
    for (int i = 1; i < order.size(); ++i) {
        // Equal positions pass, because readBefore is false both ways.
        QVERIFY2(!readBefore(placeOf(order.at(i)), placeOf(order.at(i - 1))),
                 qPrintable(QStringLiteral("Tab goes from %1 back to %2")
                                .arg(label(order.at(i - 1)), label(order.at(i)))));
    }
    // Tab leaves every control: a table at once, not cell by cell; a date
    // after its day, month and year.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (QWidget* control : order) {
        control->setFocus(Qt::TabFocusReason);
        // Item views get one Tab press and other controls up to three, so a control with several
        // sections still passes; the loop stops as soon as focus moves.
        const int allowed = qobject_cast<QAbstractItemView*>(control) ? 1 : 3;
        for (int i = 0; i < allowed && QApplication::focusWidget() == control; ++i) {
            QTest::keyClick(control, Qt::Key_Tab);
        }
        QVERIFY2(QApplication::focusWidget() != control,
                 qPrintable(label(control) + " keeps the Tab key"));
    }
}

// On the surface the labels are painted: the fields name themselves, and
// say which line they are for once one is chosen.
void TestAccessibleWindows::surfaceFieldsNameTheirLine()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    unit.answerLogins();
    ZAVIGui gui(unit.host(), unit.port(), "op", "pw");
    QTRY_VERIFY(gui.surfaceWindow()->isVisible());
    gui.linesController()->panelSelected(6);

    QList<QWidget*> fields = gui.callerEditor()->fieldsInOrder();
    for (QWidget* field : fields) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
        const QString description = iface->text(QAccessible::Description);
        QVERIFY2(description.startsWith(field->accessibleName() + QStringLiteral(", line 7")),
                 qPrintable(description));
    }
    Chat* chat = gui.chatController();
    // The chat's transcript, entry line and send control each need both a name and a description.
    for (QWidget* widget :
         {static_cast<QWidget*>(chat->transcriptView()), static_cast<QWidget*>(chat->entryLine()),
          static_cast<QWidget*>(chat->sendControl())}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
        QVERIFY(!iface->text(QAccessible::Description).isEmpty());
    }
}

QTEST_MAIN(TestAccessibleWindows)
#include "tst_accessiblewindows.moc"
