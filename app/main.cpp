/*
 * Startup's outcome decides whether the Qt event loop runs; after it ends, teardown precedes
 * returning its exit code.
 */
#include "shell/Startup.h"
#include "shell/frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Cartwise"));
    QApplication::setApplicationName(QStringLiteral("Cartwise"));
    cw::StartResult start = cw::StartCartwise(cw::mduCartwise::ParseArguments(QApplication::arguments()));
    if (start.outcome != cw::StartResult::Outcome::Run)
        return start.outcome == cw::StartResult::Outcome::Quit ? 0 : 1;
    const int code = QApplication::exec();
    // Left to scope exit, the window would be destroyed only after ShutdownCartwise had run.
    start.window.reset();
    cw::ShutdownCartwise();
    return code;
}
