#include "eoy/EndOfYear.h"
#include "eoy/frmMain.h"

#include "lib/mduDesktop.h"
#include "platform/Desktop.h"
#include "platform/FileModes.h"

#include <QApplication>

// Started by the main program by its path, without arguments, after a backup.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Cartwise"));
    QApplication::setApplicationName(QStringLiteral("CartwiseEOY"));
    cw::MakeNewFilesOwnerOnly();
    // The boxes of a start that stops carry the program's icon too, and the windows the installed
    // desktop entry's (on Wayland the entry is found by this name).
    QApplication::setWindowIcon(cw::programIcon());
    QGuiApplication::setDesktopFileName(cw::mduLib::kDesktopId + QStringLiteral("EOY"));
    cw::eoy::EndOfYearSession session;
    cw::eoy::InstallErrorHelp(cw::eoy::GetInstallPath());
    if (!session.Start())
        return 1;
    cw::eoy::frmMain window(session);
    window.show();
    const int code = QApplication::exec();
    session.CloseDatabases();
    return code;
}
