/*
 * Shows a message on the main window, or does nothing when there is none.
 */
#include "shell/services/mduStatus.h"

#include "shell/MainWindowApi.h"

namespace cw::mduLib {

void ShowStatusMessage(const QString& text)
{
    MainWindowApi* main = mainWindow();
    if (!main)
        return;
    main->setStatusMessage(text);
    main->ShowEye();
}

} // namespace cw::mduLib
