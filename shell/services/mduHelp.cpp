/*
 * Works out which help page belongs to a window, an error or a path and puts it on screen, and
 * also builds the keyword index and opens the tips window. A context number becomes a file path,
 * the file is checked on disk, and showInHelpWindow hands it to the registered help window or,
 * with none registered, to the desktop. The two window factories are shared state held in function
 * statics, so they have to be registered before the calls that depend on them. The windows are
 * driven by method name through Qt's meta-object system, so their classes are not needed here.
 */
#include "shell/services/mduHelp.h"

#include "lib/Globals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduFormSettings.h"
#include "platform/Desktop.h"
#include "platform/MessageService.h"
#include "platform/Registry.h"
#include "shell/MainWindowApi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace cw::mduFormLib {
namespace {

// A function-local static is built on first use, so registration does not depend on the
// initialization order of other sources. It stays empty until RegisterTipsWindow runs, and calling
// an empty std::function throws, so test it first.
std::function<QWidget*(QWidget*)>& tipsFactory()
{
    static std::function<QWidget*(QWidget*)> factory;
    return factory;
}

std::function<QWidget*()>& helpFactory()
{
    static std::function<QWidget*()> factory;
    return factory;
}

QWidget* activeWindow()
{
    if (MainWindowApi* main = mainWindow())
        if (QWidget* child = main->activeChild())
            return child;
    return QApplication::activeWindow();
}

// The page of each window that sets no context of its own. The product search sets 400 or 1300
// by its mode; the main window and any window not listed here take 100.
const QHash<QString, int>& formContexts()
{
    // Keyed by the window's objectName with exact case; renaming a form without changing its entry
    // here silently sends its help to page 100.
    static const QHash<QString, int> contexts{
        {QStringLiteral("frmShoppingList"), 200},   {QStringLiteral("frmPurchase"), 210},
        {QStringLiteral("frmPurchasedItem"), 220},  {QStringLiteral("frmProduct"), 300},
        {QStringLiteral("frmCategory"), 310},       {QStringLiteral("frmShop"), 320},
        {QStringLiteral("frmSearch"), 400},         {QStringLiteral("frmProductSearch"), 400},
        {QStringLiteral("frmBankAccount"), 500},    {QStringLiteral("frmBudget"), 510},
        {QStringLiteral("frmGLAccount"), 520},      {QStringLiteral("frmGeneralLedger"), 530},
        {QStringLiteral("frmRecipe"), 600},         {QStringLiteral("frmRecipeBooks"), 600},
        {QStringLiteral("frmMealOrganizer"), 610},  {QStringLiteral("frmReferences"), 700},
        {QStringLiteral("frmDeleteManager"), 710},  {QStringLiteral("frmMessageBoard"), 720},
        {QStringLiteral("frmFind"), 730},           {QStringLiteral("frmCalendar"), 730},
        {QStringLiteral("frmCalculator"), 730},     {QStringLiteral("frmSpellingCheck"), 730},
        {QStringLiteral("frmTips"), 730},           {QStringLiteral("frmVideo"), 730},
        {QStringLiteral("frmZibbaAssistance"), 730}, {QStringLiteral("frmHelp"), 100},
    };
    return contexts;
}

// The pages' titles and keywords are HTML text: "Help &gt; Index" is read "Help > Index".
QString plainText(QString html)
{
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&#x27;"), QStringLiteral("'"));
    // The ampersand goes last, so that "&amp;lt;" ends as the literal text "&lt;"; replaced first,
    // it would be unescaped twice and end as "<".
    return html.replace(QStringLiteral("&amp;"), QStringLiteral("&")).trimmed();
}

QString fileOf(const QString& path)
{
    return path.section(u'#', 0, 0);
}

// `member` is either "ShowPage", which receives the path, or the name of a method without
// arguments, for which the path is ignored. The direct connection runs the method before this
// returns. A true result from invokeMethod means the method was found and called, not that the
// page loaded.
bool showInHelpWindow(const QString& path, const char* member = "ShowPage")
{
    if (helpFactory()) {
        QWidget* window = helpFactory()();
        if (!window)
            return false;
        if (qstrcmp(member, "ShowPage") == 0)
            return QMetaObject::invokeMethod(window, member, Qt::DirectConnection, Q_ARG(QString, path));
        return QMetaObject::invokeMethod(window, member, Qt::DirectConnection);
    }
    // The anchor is set apart from the path because fromLocalFile treats "#" as part of the file
    // name and would encode it. "300.html#top" becomes the file "300.html" with the fragment
    // "top".
    QUrl url = QUrl::fromLocalFile(fileOf(path));
    if (path.contains(u'#'))
        url.setFragment(path.section(u'#', 1));
    return desktop().openUrl(url);
}

void reportMissing(const QString& page)
{
    messages().show({.title = QStringLiteral("Help"),
                     .text = QStringLiteral("The help page %1 was not found. Reinstall Cartwise to put its help "
                                            "pages back.").arg(QDir::toNativeSeparators(page)),
                     .icon = MsgIcon::Exclamation,
                     .buttons = MsgButtons::OK});
}

class HelpKey final : public QObject {
public:
    // A filter on the application object sees the events of its widgets before they do. QObject's
    // destructor takes the filter off again when the owner deletes this object.
    explicit HelpKey(QObject* owner) : QObject(owner) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // F1 with a modifier, such as Shift+F1, passes through untouched.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        // Help opens on the release, not the press. A held key can send repeated release events
        // marked as auto-repeat; these are swallowed without opening anything, so one stroke opens
        // one page.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            ShowContextHelp();
        return true;
    }
};

} // namespace

void InstallHelpKey(QObject* owner)
{
    new HelpKey(owner);
}

QStringList TrainingVideoFiles(const QString& folder)
{
    QStringList files;
    // QDir reads an empty path as the current directory, so without this test an unset folder
    // would list unrelated files.
    if (folder.isEmpty())
        return files;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        if (f.fileName().endsWith(QStringLiteral(".avi"), Qt::CaseSensitive))
            files << f.absoluteFilePath();
    return files;
}

QString HelpContentsPath()
{
    // The folder and the file name are joined as they stand, so gHelpFolder has to end with a
    // separator.
    return gHelpFolder + QStringLiteral("index.html");
}

QString HelpPagePath(int context)
{
    return gHelpFolder + QString::number(context) + QStringLiteral(".html");
}

int HelpContextOf(QWidget* window)
{
    if (!window)
        return 100;
    // A property that was never set reads as 0, the same as one set to 0, so both lead to the
    // lookup. A window named frmProduct gets 300 stored, and later calls return that without
    // looking at its name again.
    int context = window->property("HelpContextID").toInt();
    if (context == 0) {
        context = formContexts().value(window->objectName(), 100);
        window->setProperty("HelpContextID", context);
    }
    return context;
}

namespace {

// A page of a window or of an error: a missing one is named, and the contents show instead.
bool showPageOrContents(const QString& page)
{
    if (QFileInfo(page).isFile())
        return showInHelpWindow(page);
    reportMissing(page);
    return QFileInfo(HelpContentsPath()).isFile() && showInHelpWindow(HelpContentsPath());
}

// The program's window that holds `widget`: a child window of the frame, or a window of its own
// other than the frame itself.
QWidget* windowHolding(QWidget* widget, MainWindowApi* main)
{
    QWidget* frame = main ? main->window() : nullptr;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        // Tested before isWindow so that the form inside the sub-window is returned, not its
        // QMdiSubWindow wrapper: the form's name is what formContexts knows. Reaching the frame
        // gives nullptr, which lets the caller fall back to the active child.
        if (qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return w;
        if (w->isWindow())
            return w == frame ? nullptr : w;
    }
    return nullptr;
}

} // namespace

bool ShowContextHelp()
{
    return showPageOrContents(HelpPagePath(HelpContextOf(activeWindow())));
}

bool ShowErrorHelp(const ErrorInfo& error, QWidget* origin)
{
    MainWindowApi* main = mainWindow();
    // Without a main window the registered help window is passed over and the desktop opens the
    // contents, even when the error has a context of its own.
    if (!main) {
        const QString contents = HelpContentsPath();
        if (!QFileInfo(contents).isFile()) {
            reportMissing(contents);
            return false;
        }
        return desktop().openUrl(QUrl::fromLocalFile(contents));
    }
    if (error.helpContext > 0)
        return showPageOrContents(HelpPagePath(error.helpContext));
    QWidget* window = windowHolding(origin, main);
    if (!window)
        window = main->activeChild();
    if (!window)
        return ShowHelpContents();
    return showPageOrContents(HelpPagePath(HelpContextOf(window)));
}

void InstallErrorHelp()
{
    // The lambda captures nothing, so it can be kept for the whole run; the result of
    // ShowErrorHelp is dropped here.
    MduAppMsgBox::SetErrorHelpOpener([](const ErrorInfo& error, QWidget* origin) { ShowErrorHelp(error, origin); });
}

bool ShowHelpContents()
{
    return ShowHelpPage(HelpContentsPath());
}

bool ShowHelpIndex()
{
    if (!helpFactory())
        return ShowHelpContents();
    return showInHelpWindow(QString(), "ShowIndex");
}

bool ShowHelpPage(const QString& path)
{
    // The check uses the path without its anchor, since no file is named "300.html#top"; the full
    // path is still passed on so that the window can jump to the anchor.
    if (!QFileInfo(fileOf(path)).isFile()) {
        reportMissing(fileOf(path));
        return false;
    }
    return showInHelpWindow(path);
}

QList<HelpIndexEntry> ReadHelpIndex(const QString& folder)
{
    // Matches only when name comes before content and both use double quotes. Pages without such a
    // line add no entries.
    static const QRegularExpression keywords(
        QStringLiteral(R"re(<meta\s+name\s*=\s*"keywords"\s+content\s*=\s*"([^"]*)")re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<HelpIndexEntry> entries;
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        const QString pageTitle = plainText(title.match(text).captured(1));
        const QRegularExpressionMatch found = keywords.match(text);
        if (!found.hasMatch())
            continue;
        // Unescaped before the split: "&gt;" holds the separator.
        for (const QString& keyword : plainText(found.captured(1)).split(u';', Qt::SkipEmptyParts))
            if (!keyword.trimmed().isEmpty())
                entries.append({keyword.trimmed(), pageTitle, info.absoluteFilePath()});
    }
    // Entries equal in both keyword and title come out in no fixed order, because std::sort is not
    // stable.
    std::sort(entries.begin(), entries.end(), [](const HelpIndexEntry& a, const HelpIndexEntry& b) {
        if (const int c = a.keyword.compare(b.keyword, Qt::CaseInsensitive); c != 0)
            return c < 0;
        return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

void RegisterHelpWindow(std::function<QWidget*()> factory)
{
    helpFactory() = std::move(factory);
}

void RegisterTipsWindow(std::function<QWidget*(QWidget* parent)> factory)
{
    tipsFactory() = std::move(factory);
}

bool TipsAtStartupOn()
{
    // Only "1", with surrounding blanks ignored, turns the tips on; "0", "True" or an empty value
    // all count as off.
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
        // In an area of 1000 by 700 a window of 400 by 300 goes to x = 300 and y = 133. The lower
        // bound of 0 keeps the title bar and left edge reachable when the window is larger than
        // the area.
        sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 3));
    } else if (owner) {
        const QRect frame = owner->geometry();
        const QSize size = tips->size();
        // A separate window is placed in screen coordinates, a child inside the main window.
        const QPoint origin = tips->isWindow() ? frame.topLeft() : QPoint(0, 0);
        // With the frame at (100, 50), sized 1000 by 700, a separate window of 400 by 300 moves to
        // (400, 183), and a child to (300, 133).
        tips->move(origin.x() + (frame.width() - size.width()) / 2, origin.y() + (frame.height() - size.height()) / 3);
    }
    // Loaded before show, so the window does not appear empty first. The result is ignored: a
    // window that lacks the method is still shown.
    QMetaObject::invokeMethod(tips, "LoadTipsFile", Qt::DirectConnection, Q_ARG(QString, TipsFilePath()));
    tips->show();
    return tips;
}

} // namespace cw::mduFormLib
