// A window with one plain Qt button and nothing of the program: the Orca
// test first makes sure Orca speaks this, so that a speech setup that
// cannot work fails as such and is not taken for the program's fault.
#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPushButton button(QStringLiteral("Speech check"));
    button.setWindowTitle(QStringLiteral("Speech probe"));
    button.resize(240, 80);
    button.show();
    return app.exec();
}
