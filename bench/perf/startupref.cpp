// The floor for start-up: a main window holding a table view over a small
// model, nothing else.
#include "bench/perf/firstpaintprobe.h"

#include <QApplication>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Address", "Port", "User"});
    auto* table = new QTableView(&window);
    table->setModel(&model);
    window.setCentralWidget(table);
    window.resize(468, 361);
    new FirstPaintProbe(&window);
    window.show();
    return app.exec();
}
