#include "shell/services/mduHelp.h"

#include "lib/Globals.h"
#include "lib/mduFormSettings.h"
#include "platform/Desktop.h"
#include "platform/MessageService.h"
#include "platform/Registry.h"
#include "shell/MainWindowApi.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace cw::mduFormLib {
namespace {

std::function<QWidget*(QWidget*)>& tipsFactory()
{
    static std::function<QWidget*(QWidget*)> factory;
    return factory;
}

QWidget* activeWindow()
{
    if (MainWindowApi* main = mainWindow())
        if (QWidget* child = main->activeChild())
            return child;
    return QApplication::activeWindow();
}

} // namespace

QString HelpPagePath(int context)
{
    const QString page = gHelpFolder + QString::number(context) + QStringLiteral(".html");
    if (context > 0 && QFileInfo(page).isFile())
        return page;
    return gHelpFolder + QStringLiteral("index.html");
}

bool ShowContextHelp()
{
    int context = 0;
    if (QWidget* window = activeWindow()) {
        context = window->property("HelpContextID").toInt();
        if (context == 0) {
            context = 100;
            window->setProperty("HelpContextID", context);
        }
    }
    const QString page = HelpPagePath(context);
    if (!QFileInfo(page).isFile()) {
        messages().show({.title = QStringLiteral("Help"),
                         .text = QStringLiteral("The help file ") + page + QStringLiteral(" was not found."),
                         .icon = MsgIcon::Exclamation,
                         .buttons = MsgButtons::OK});
        return false;
    }
    return desktop().openUrl(QUrl::fromLocalFile(page));
}

bool ShowHelpIndex()
{
    return ShowContextHelp();
}

void RegisterTipsWindow(std::function<QWidget*(QWidget* parent)> factory)
{
    tipsFactory() = std::move(factory);
}

bool TipsAtStartupOn()
{
    return GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"),
                      QStringLiteral("1"))
               .trimmed()
        == QStringLiteral("1");
}

QString TipsFilePath()
{
    return gHelpFolder + QStringLiteral("CartwiseTips.txt");
}

void ShowTipsAtStartup()
{
    // Without a tips window to show, hiding the start picture would leave the frame empty.
    if (!TipsAtStartupOn() || !tipsFactory())
        return;
    if (MainWindowApi* main = mainWindow())
        main->HideStartPicture();
    ShowTips();
}

QWidget* ShowTips()
{
    if (!tipsFactory())
        return nullptr;
    MainWindowApi* main = mainWindow();
    QWidget* owner = main ? main->window() : nullptr;
    QWidget* tips = tipsFactory()(owner);
    if (!tips)
        return nullptr;
    QWidget* placed = PlacedWindow(tips);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(placed); sub && sub->mdiArea()) {
        // A child window of the frame is placed in the frame's working area.
        const QSize area = sub->mdiArea()->viewport()->size();
        sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 3));
    } else if (owner) {
        const QRect frame = owner->geometry();
        const QSize size = tips->size();
        // A separate window is placed in screen coordinates, a child inside the main window.
        const QPoint origin = tips->isWindow() ? frame.topLeft() : QPoint(0, 0);
        tips->move(origin.x() + (frame.width() - size.width()) / 2, origin.y() + (frame.height() - size.height()) / 3);
    }
    QMetaObject::invokeMethod(tips, "LoadTipsFile", Qt::DirectConnection, Q_ARG(QString, TipsFilePath()));
    tips->show();
    return tips;
}

} // namespace cw::mduFormLib
