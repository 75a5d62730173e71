// Test helper: saves the unit list over and over until it is killed, so that
// a test can kill a program at arbitrary points of its save.
//   zavi_test_savechild <settings directory> <rows>
// Round r stores rows "unit<p>-<i>:8080", "op", "pw<p>-<i>" with p = r % 2.
// "saved" is printed once the first round is stored.
#include "app/unittablemodel.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <settings directory> <rows>\n", argv[0]);
        return 2;
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromLocal8Bit(argv[1]));
    const int rows = QByteArray(argv[2]).toInt();

    UnitTableModel model;
    model.load();
    for (int round = 0;; ++round) {
        if (model.rowCount() > 0) {
            model.removeRows(0, model.rowCount());
        }
        model.insertRows(0, rows);
        const int parity = round % 2;
        for (int i = 0; i < rows; ++i) {
            model.setData(model.index(i, 0), QStringLiteral("unit%1-%2:8080").arg(parity).arg(i));
            model.setData(model.index(i, 1), QStringLiteral("op"));
            model.setData(model.index(i, 2), QStringLiteral("pw%1-%2").arg(parity).arg(i));
        }
        model.save();
        if (round == 0) {
            std::puts("saved");
            std::fflush(stdout);
        }
    }
}
