/*
 * Collects what the send-to items need from windows already open. A window is found by its object
 * name among the main window's children and read through its child named cboName, so renaming
 * either in a form makes the result empty here. The captions and the entry list work on data
 * passed in.
 */
#include "shell/services/mduSendTo.h"

#include "shell/MainWindowApi.h"

#include <QComboBox>
#include <QWidget>

namespace cw::mduFormLib {
namespace {

QWidget* firstOpenWindow(const QString& name)
{
    MainWindowApi* main = mainWindow();
    if (!main)
        return nullptr;
    const QList<QWidget*> windows = main->childWindows();
    for (QWidget* w : windows)
        if (w && w->objectName() == name)
            return w;
    return nullptr;
}

QString nameBoxText(QWidget* window)
{
    const auto* box = window->findChild<QComboBox*>(QStringLiteral("cboName"));
    return box ? box->currentText() : QString();
}

} // namespace

QString OpenPurchaseNames()
{
    QWidget* window = firstOpenWindow(QStringLiteral("frmPurchase"));
    if (!window)
        return QString();
    const QString name = nameBoxText(window);
    bool unconfirmed = false;
    // The answer arrives in unconfirmed; a window without that member gives the same empty result
    // as a confirmed purchase.
    if (!QMetaObject::invokeMethod(window, "UnconfirmedPurchase", Qt::DirectConnection, Q_RETURN_ARG(bool, unconfirmed),
                                   Q_ARG(QString, name)))
        return QString();
    return unconfirmed ? name : QString();
}

QString OpenRecipeNames()
{
    QWidget* window = firstOpenWindow(QStringLiteral("frmRecipe"));
    return window ? nameBoxText(window) : QString();
}

QString SendToShoppingListCaption(const NameIdEntry& entry)
{
    return QStringLiteral("Send to Shopping List") + u':' + u' ' + entry.name;
}

QString SendToMealOrganizerCaption(const NameIdEntry& entry)
{
    return QStringLiteral("Send to Meal Organizer") + u' ' + entry.name;
}

void AddEntryUnlessPlaceholder(int& count, EntryList& list, const QString& name, qint32 id)
{
    if (name == QStringLiteral("zzzUnknown"))
        return;
    // Position 0 is filled before the first entry: an empty list with count 0 becomes two long,
    // and the entry lands at 1.
    if (list.isEmpty())
        list.append(NameIdEntry{});
    ++count;
    list.resize(count + 1);
    list[count] = NameIdEntry{name, id};
}

} // namespace cw::mduFormLib
