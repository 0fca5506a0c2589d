#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Cartwise"));
    QApplication::setApplicationName(QStringLiteral("Cartwise"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Cartwise"));
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
}
