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

// A full disk, a read-only folder or a folder gone fails every write of an action, and each
// caller passed its own failure on: one typed quantity gave a box per line of the list. The first
// says it plainly; the others of the same action are not shown. The action ends when the program
// is back in its event loop after the box closed: the box's own loop, while it is on screen, is
// still the action (a reset from there let the same cell's second failure show its box again).
bool toldThisAction = false;

QString titleOf(int number)
{
    if (number == kDiskFullError)
        return QStringLiteral("Disk Full");
    if (number == kReadOnlyError)
        return QStringLiteral("Read-Only");
    return QStringLiteral("Folder Not Found");
}

bool tellPlainly(const DataError* error)
{
    if (!error || (error->number != kDiskFullError && error->number != kReadOnlyError && error->number != kFolderGoneError))
        return false;
    if (toldThisAction)
        return true;
    toldThisAction = true;
    messages().show({.title = titleOf(error->number), .text = error->description, .icon = MsgIcon::Critical});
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
