#include "eoy/EndOfYear.h"
#include "eoy/frmMain.h"

#include "platform/FileModes.h"

#include <QApplication>

// Started by the main program by its path, without arguments, after a backup.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Cartwise"));
    QApplication::setApplicationName(QStringLiteral("CartwiseEOY"));
    cw::MakeNewFilesOwnerOnly();
    cw::eoy::EndOfYearSession session;
    if (!session.Start())
        return 1;
    cw::eoy::frmMain window(session);
    window.show();
    const int code = QApplication::exec();
    session.CloseDatabases();
    return code;
}
