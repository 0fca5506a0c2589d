#include "data/DataMessages.h"

#include "data/DatabaseFiles.h"

#include "lib/MduAppMsgBox.h"
#include "platform/MessageService.h"

#include <QCoreApplication>
#include <QTimer>

namespace cw::data {

namespace {

std::optional<ErrorInfo> info(const DataError* error)
{
    if (!error) return std::nullopt;
    ErrorInfo i;
    i.number = error->number;
    i.source = error->source;
    i.description = error->description;
    return i;
}

// A full disk or a read-only file fails every write of a save, and each caller passed its own
// failure on: one user action gave five boxes. The first says it plainly; the others of the same
// action (until the program is back in its event loop) are not shown again.
bool toldThisAction = false;

bool tellPlainly(const DataError* error)
{
    if (!error || (error->number != kDiskFullError && error->number != kReadOnlyError))
        return false;
    if (toldThisAction)
        return true;
    messages().show({.title = error->number == kDiskFullError ? QStringLiteral("Disk Full") : QStringLiteral("Read-Only"),
                     .text = error->description,
                     .icon = MsgIcon::Critical});
    toldThisAction = true;
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { toldThisAction = false; });
    else
        toldThisAction = false;
    return true;
}

} // namespace

void ShowError(const DataError* error, const QString& procedure, const QString& message)
{
    if (tellPlainly(error))
        return;
    MduAppMsgBox::ShowError(info(error), procedure, message);
}

void ShowWarning(const DataError* error, const QString& procedure, const QString& message)
{
    if (tellPlainly(error))
        return;
    MduAppMsgBox::ShowWarningError(info(error), procedure, message);
}

} // namespace cw::data
