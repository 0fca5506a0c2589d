#include "bookadd/Folioseed.h"
#include "platform/Desktop.h"

#include "platform/FileModes.h"

#include <QApplication>
#include <QFileInfo>

// Run from a recipe-book package folder: adds the book to the installation of this computer.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Cartwise"));
    QApplication::setApplicationName(QStringLiteral("Folioseed"));
    cw::MakeNewFilesOwnerOnly();
    QApplication::setWindowIcon(cw::programIcon());
    return cw::bookadd::Main(QCoreApplication::applicationDirPath(),
                             QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
