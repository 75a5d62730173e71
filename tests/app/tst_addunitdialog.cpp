/*
 * Drives AddUnitDialog through Qt Test, one data-driven case per child widget for its grid cell,
 * class and starting text, and further cases for the window itself, the port field's keystroke
 * filtering, the accessors after OK, Cancel, and refusal of OK with a reason in labelProblem.
 * Cases that need a modal run queue their typing and clicks with a zero-delay timer before calling
 * exec(), because exec() blocks in its own event loop until the dialog closes. The refusal case
 * instead shows the dialog non-modally, types directly and inspects the button and label.
 */
#include "app/addunitdialog.h"
#include "app/portvalidator.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestAddUnitDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void window();
    void portFieldRefusesKeystrokes_data();
    void portFieldRefusesKeystrokes();
    void accessorsAfterOk_data();
    void accessorsAfterOk();
    void cancelRejects();
    void okRefusedWithReason_data();
    void okRefusedWithReason();
};

// Each row names a child by objectName and gives its expected class, grid cell as a QRect and
// starting text; the port field starts at 8080 and the button box spans both columns of the fourth
// row.
void TestAddUnitDialog::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QRect>("cell"); // x column, y row, width column span, height row span
    QTest::addColumn<QString>("text");
    QTest::newRow("label") << "label"
                           << "QLabel" << QRect(0, 0, 1, 1) << "Address";
    QTest::newRow("lineAddress") << "lineAddress"
                                 << "QLineEdit" << QRect(1, 0, 1, 1) << "";
    QTest::newRow("label_3") << "label_3"
                             << "QLabel" << QRect(0, 1, 1, 1) << "Port";
    QTest::newRow("linePort") << "linePort"
                              << "QLineEdit" << QRect(1, 1, 1, 1) << "8080";
    QTest::newRow("label_2") << "label_2"
                             << "QLabel" << QRect(0, 2, 1, 1) << "Username";
    QTest::newRow("lineName") << "lineName"
                              << "QLineEdit" << QRect(1, 2, 1, 1) << "";
    QTest::newRow("buttonBox") << "buttonBox"
                               << "QDialogButtonBox" << QRect(0, 3, 2, 1) << "";
}

void TestAddUnitDialog::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QRect, cell);
    QFETCH(QString, text);
    AddUnitDialog dialog;
    auto* grid = dialog.findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    auto* widget = dialog.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), qPrintable(type));

    // Starting from -1 means a widget absent from the grid gives a rectangle of -1 values instead
    // of a real cell, so the comparison fails.
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    // getItemPosition reports row before column, so the QRect is built as column, row, column
    // span, row span to match the data's x, y, width, height meaning.
    QCOMPARE(QRect(column, row, columnSpan, rowSpan), cell);

    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(edit->text(), text);
    } else {
        // Only the button box row reaches this branch; the cast result is used unchecked because
        // the class comparison above has already failed any other type.
        auto* box = qobject_cast<QDialogButtonBox*>(widget);
        QCOMPARE(box->orientation(), Qt::Horizontal);
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }
}

void TestAddUnitDialog::window()
{
    AddUnitDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("AddUnitDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add a new ZAVI Zaverid Unit"));
    QCOMPARE(dialog.size(), QSize(302, 139));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    auto* port = dialog.findChild<QLineEdit*>(QStringLiteral("linePort"));
    // The port field's validator must be a PortValidator; portFieldRefusesKeystrokes shows which
    // keystrokes it lets through.
    QVERIFY(qobject_cast<const PortValidator*>(port->validator()));
    // Before any input, port() gives the field's 8080 and the address and user name are empty.
    QCOMPARE(dialog.port(), 8080);
    QCOMPARE(dialog.address(), QString());
    QCOMPARE(dialog.userName(), QString());

    // Constructing with a parent must pass it on as the dialog's parent widget.
    QWidget parent;
    AddUnitDialog named(&parent);
    QCOMPARE(named.parentWidget(), &parent);
}

void TestAddUnitDialog::portFieldRefusesKeystrokes_data()
{
    // Each row pairs what is typed with what the field keeps: up to six digits stay even when zero
    // or above 65535, a seventh digit is dropped, and so are minus signs and letters, so -1 leaves
    // 1 and a8b0 leaves 80.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("1") << "1"
                       << "1";
    QTest::newRow("443") << "443"
                         << "443";
    QTest::newRow("65535") << "65535"
                           << "65535";
    // Out of range stays in the field (and OK is refused) rather than
    // losing the last digit without a word.
    QTest::newRow("65536") << "65536"
                           << "65536";
    QTest::newRow("70000") << "70000"
                           << "70000";
    QTest::newRow("0") << "0"
                       << "0";
    QTest::newRow("seven digits") << "1234567"
                                  << "123456";
    QTest::newRow("-1") << "-1"
                        << "1";
    QTest::newRow("letters") << "a8b0"
                             << "80";
}

void TestAddUnitDialog::portFieldRefusesKeystrokes()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    AddUnitDialog dialog;
    auto* port = dialog.findChild<QLineEdit*>(QStringLiteral("linePort"));
    // The field starts with 8080, so it is cleared before typing or the typed digits would be
    // appended.
    port->clear();
    QTest::keyClicks(port, typed);
    QCOMPARE(port->text(), kept);
}

void TestAddUnitDialog::accessorsAfterOk_data()
{
    // An empty port field reads back as -1 from port(), and address and user name come back
    // exactly as typed, surrounding spaces included.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<int>("port");
    QTest::newRow("typical") << "10.1.2.3"
                             << "443"
                             << "screener" << 443;
    QTest::newRow("empty port") << "studio.example"
                                << ""
                                << "host" << -1;
    QTest::newRow("untrimmed user") << "studio"
                                    << "8080"
                                    << " op " << 8080;
    QTest::newRow("blanks kept") << " studio "
                                 << "1"
                                 << "" << 1;
}

void TestAddUnitDialog::accessorsAfterOk()
{
    QFETCH(QString, address);
    QFETCH(QString, portText);
    QFETCH(QString, userName);
    QFETCH(int, port);

    AddUnitDialog dialog;
    // exec() blocks, so the typing and the OK click are queued to run inside its event loop; the
    // lambda captures the local dialog by reference, which stays alive because exec() only returns
    // after the click closes it.
    QTimer::singleShot(0, this, [&] {
        auto* portEdit = dialog.findChild<QLineEdit*>(QStringLiteral("linePort"));
        portEdit->clear();
        QTest::keyClicks(portEdit, portText);
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineAddress")), address);
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineName")), userName);
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // The accessors are read only after exec() has returned Accepted from the queued OK click.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.address(), address);
    QCOMPARE(dialog.port(), port);
    QCOMPARE(dialog.userName(), userName);
}

void TestAddUnitDialog::cancelRejects()
{
    AddUnitDialog dialog;
    // The Cancel click is queued the same way, since exec() would otherwise never return.
    QTimer::singleShot(0, this, [&] {
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

void TestAddUnitDialog::okRefusedWithReason_data()
{
    // Rows with an empty reason expect OK enabled and labelProblem empty; an address of blanks
    // counts as none, zero and 70000 are out of range, and an empty port field is accepted as the
    // default.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("reason");
    const QString noAddress = QStringLiteral("Enter the unit's address (a name or an IP address).");
    const QString badPort = QStringLiteral("The port must be a number from 1 to 65535.");
    QTest::newRow("empty address") << ""
                                   << "8080" << noAddress;
    QTest::newRow("blank address") << "   "
                                   << "7000" << noAddress;
    QTest::newRow("port above range") << "studio"
                                      << "70000" << badPort;
    QTest::newRow("port zero") << "studio"
                               << "0" << badPort;
    QTest::newRow("fine") << "studio"
                          << "7000" << QString();
    QTest::newRow("empty port means the default") << "studio"
                                                  << "" << QString();
}

void TestAddUnitDialog::okRefusedWithReason()
{
    QFETCH(QString, address);
    QFETCH(QString, portText);
    QFETCH(QString, reason);
    AddUnitDialog dialog;
    // Shown rather than run with exec(), so the test can type and check state without a timer;
    // isVisible() later tells whether Return accepted and closed it.
    dialog.show();
    auto* portEdit = dialog.findChild<QLineEdit*>(QStringLiteral("linePort"));
    // The field starts with 8080, so it is cleared before the row's port text is typed.
    portEdit->clear();
    QTest::keyClicks(portEdit, portText);
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("lineAddress")), address);
    auto* ok = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                   ->button(QDialogButtonBox::Ok);
    // OK is enabled exactly when no reason is expected.
    QCOMPARE(ok->isEnabled(), reason.isEmpty());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelProblem"))->text(), reason);
    // Enter in a field must not slip past the refusal either.
    QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("lineAddress")), Qt::Key_Return);
    // A refused dialog stays visible after Return; an acceptable one is accepted and hidden.
    QCOMPARE(dialog.isVisible(), !reason.isEmpty());
}

QTEST_MAIN(TestAddUnitDialog)
#include "tst_addunitdialog.moc"
