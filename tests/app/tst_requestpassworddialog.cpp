/*
 * Tests RequestPasswordDialog by finding its child widgets by object name. layout checks fixed
 * properties and grid positions. focusedAndMasked types through whatever widget has the focus.
 * answers and escapeRejects drive a modal exec(). Because exec() blocks in its own event loop, a
 * zero-delay timer queued before it fires inside that loop, and its lambda is what closes the
 * dialog; without the lambda the test would wait forever.
 */
#include "app/requestpassworddialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest>

class TestRequestPasswordDialog : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void focusedAndMasked();
    void answers_data();
    void answers();
    void escapeRejects();
};

void TestRequestPasswordDialog::layout()
{
    RequestPasswordDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("RequestPasswordDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter Password"));
    QCOMPARE(dialog.size(), QSize(260, 91));
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    QVERIFY(dialog.isModal());
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));

    auto* grid = dialog.findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("linePassword"));
    auto* save = dialog.findChild<QCheckBox*>(QStringLiteral("checkSavePassword"));
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(grid && password && save && box);
    // Each widget must sit at the row equal to its place in this list, in column 0, spanning one
    // cell. For example, the checkbox must be at row 1, column 0, with spans 1 and 1.
    const QList<QWidget*> order{password, save, box};
    for (int row = 0; row < order.size(); ++row) {
        int r = -1, c = -1, rs = -1, cs = -1;
        grid->getItemPosition(grid->indexOf(order.at(row)), &r, &c, &rs, &cs);
        QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({row, 0, 1, 1}));
    }
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->text(), QString());
    QCOMPARE(save->text(), QStringLiteral("Save password"));
    QVERIFY(!save->isChecked());
    QCOMPARE(box->orientation(), Qt::Horizontal);
    // Cancel beside OK: the prompt can be declined without hunting for Esc.
    QCOMPARE(box->standardButtons(),
             QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
}

void TestRequestPasswordDialog::focusedAndMasked()
{
    RequestPasswordDialog dialog;
    dialog.show();
    // Until the window is active the application may report no focus widget, so the focus check
    // would fail.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("linePassword"));
    QCOMPARE(QApplication::focusWidget(), password);

    // Typed at whatever has the focus, as a user would.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pw!"));
    QCOMPARE(dialog.password(), QStringLiteral("pw!"));
    // The field shows three mask characters, one per typed character, but never the typed text
    // itself.
    QVERIFY(!password->displayText().contains(QStringLiteral("pw!")));
    QCOMPARE(password->displayText().size(), 3);
}

void TestRequestPasswordDialog::answers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << "s3cret" << true;
    QTest::newRow("not saved") << "s3cret" << false;
    // An empty password must still be accepted, with the save choice passed back unchanged.
    QTest::newRow("empty password") << "" << true;
}

void TestRequestPasswordDialog::answers()
{
    QFETCH(QString, typed);
    QFETCH(bool, save);
    RequestPasswordDialog dialog;
    // The lambda captures the dialog and the row's values by reference, which is valid because it
    // runs before exec() returns.
    QTimer::singleShot(0, this, [&] {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("linePassword")), typed);
        if (save) {
            // On its box, as a user clicks it: the widget spans the dialog,
            // so its middle may lie beyond the label (it does with Qt 6).
            auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("checkSavePassword"));
            // The indicator width is the box's own size, so clicking at half of it and at
            // mid-height lands on the box.
            const int box = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check);
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(box / 2, check->height() / 2));
        }
        auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.password(), typed);
    QCOMPARE(dialog.savePassword(), save);
}

void TestRequestPasswordDialog::escapeRejects()
{
    RequestPasswordDialog dialog;
    QTimer::singleShot(0, this, [&] {
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("linePassword"));
        QTest::keyClicks(password, QStringLiteral("abc"));
        // Escape goes to the line edit after text was typed, and must still close the dialog as
        // rejected.
        QTest::keyClick(password, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

QTEST_MAIN(TestRequestPasswordDialog)
#include "tst_requestpassworddialog.moc"
