/*
 * Answers a Help menu choice by its item number, with an About box or a call into mduFormLib.
 */
#include "shell/frmMain.h"

#include "lib/Globals.h"
#include "lib/ProgramVersion.h"
#include "platform/MessageService.h"
#include "shell/ShellGlobals.h"
#include "shell/services/mduHelp.h"

#include <QDir>

namespace cw {

void frmMain::runHelpItem(int index)
{
    if (index == 5) {
        // One arg call fills both places in a single pass, so a %2 inside the version text stays
        // as it is.
        messages().show({.title = QStringLiteral("About Cartwise"),
                         .text = QStringLiteral("Cartwise %1\nA household organiser: shopping, meals and money.\n\n"
                                                "Data folder: %2")
                                     .arg(programVersion(), QDir::toNativeSeparators(gDataHome)),
                         .icon = MsgIcon::Information});
        return;
    }
    // DoSoftwareMenuItem lets through only 1, 2 and 5, so the else serves 1.
    if (index == 2)
        mduFormLib::ShowHelpIndex();
    else
        mduFormLib::ShowHelpContents();
}

} // namespace cw
