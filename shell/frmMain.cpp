#include "shell/frmMain.h"

#include "controls/CBalloonToolTip.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/CaptionFit.h"
#include "lib/ProgramStyle.h"
#include "lib/Globals.h"
#include "lib/ProgramVersion.h"
#include "lib/mduFiles.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/Registry.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "shell/mduHousehold.h"
#include "shell/mduStoredNames.h"
#include "shell/mduYearDatabases.h"
#include "shell/services/mduHelp.h"
#include "shell/services/mduPopup.h"
#include "shell/services/mduShortcuts.h"

#include <QAbstractButton>
#include <QPointer>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTextStream>
#include <QTextToSpeech>
#include <QTimer>
#include <QToolBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace cw {
namespace {

// Menu commands of the shell itself; the windows register theirs (WindowRegistry), and the
// other items stand in the menus disabled.
const QList<QPair<int, int>> kCommands = {
    {2, 1}, {2, 2}, {2, 4}, {2, 6}, {2, 7}, {2, 8},      // File: Save, Print, Backup, Repair, Send Mail, Exit
    {3, 1}, {3, 4}, {3, 5}, {3, 6},                      // Edit: Cut, Copy, Paste, Delete
    {4, 1}, {4, 2},                                      // View: Toolbar, Status Bar
    {2, 10},                                             // File: Current Databases (after year databases)
    {6, 2}, {6, 3}, {6, 4},                              // Tools: Read Aloud, Stop Reading, Translate Stored Names
    {8, 1},                                              // Period End: End of Year
    {9, 1}, {9, 2}, {9, 5},                              // Help: Contents, Index, About
};

// Ctrl+F4 closes the child window in front, asking as its Close does. A maximised window's own
// system menu takes the key already, before any key press is sent; the others had no such key,
// so the press is caught on its way to whichever control of theirs has the focus.
class CloseChildKey final : public QObject {
public:
    explicit CloseChildKey(QMdiArea* area) : QObject(area), m_area(area) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F4 || key->modifiers() != Qt::ControlModifier)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        QMdiSubWindow* sub = m_area->activeSubWindow();
        if (!widget || !sub || (widget != sub && !sub->isAncestorOf(widget)))
            return false;
        sub->close();
        return true;
    }

private:
    QMdiArea* m_area;
};

// Alt and a letter belongs first to the window worked in: a button of the active child window
// whose caption marks that letter takes it, and the menu bar's menu of the same letter does not
// open. "Other" answers R, which every record window's Refresh marks too; Alt+R opened the menu
// and refreshed nothing, and the purchase's Print and the journal's Park and Post lost Alt+P to
// "Period End" so. A letter no button of the window marks opens the menu as before. A button
// greyed out still holds its letter, which then does nothing.
class ChildAccessKeys final : public QObject {
public:
    explicit ChildAccessKeys(QMdiArea* area) : QObject(area), m_area(area) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() != Qt::AltModifier || key->key() < Qt::Key_0 || key->key() > Qt::Key_Z)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        QMdiSubWindow* sub = m_area->activeSubWindow();
        if (!widget || widget != QApplication::focusWidget() || !sub || !sub->widget() || !sub->isAncestorOf(widget))
            return false;
        const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
        QList<QAbstractButton*> owners;
        for (QAbstractButton* button : sub->widget()->findChildren<QAbstractButton*>())
            if (button->isVisible() && QKeySequence::mnemonic(button->text()) == pressed)
                owners << button;
        if (owners.isEmpty())
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            press(owners);
        return true;
    }

private:
    // One button of the letter is pressed as its own key presses it; of two or more, the key
    // goes from one to the next without pressing any, as the buttons' own keys do.
    static void press(const QList<QAbstractButton*>& owners)
    {
        QList<QAbstractButton*> enabled;
        for (QAbstractButton* button : owners)
            if (button->isEnabled())
                enabled << button;
        if (enabled.size() == 1) {
            enabled.front()->animateClick();
            return;
        }
        if (enabled.isEmpty())
            return;
        const qsizetype at = enabled.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
        enabled.at((at + 1) % enabled.size())->setFocus(Qt::ShortcutFocusReason);
    }

    QMdiArea* m_area;
};

// Commands of the shell that the MenuItem rows of an older household do not list; they take
// their place after the listed items of their menu.
struct ShellItem { int group; int index; const char* name; };
const ShellItem kShellItems[] = {
    {5, 4, "New Recipe Book"},
    {6, 4, "Translate Stored Names"},
    {6, 5, "Make Recipe Book Package"},
};

// Items the MenuItem rows list that the program does not offer. File > Restore Databases: putting a
// set back over the files the running program holds open, with its links, windows and the lock of
// the household, is no step to take from inside it, and a damaged file, the reason to restore,
// cannot be kept as a set first (a set takes in whole files only). The box that names a damaged
// file says which set's file to copy back with Cartwise closed.
const QList<QPair<int, int>> kWithdrawnItems = {{2, 5}};

// Commands that write to the databases or their files: they run on the household's own
// databases only, never on a year set opened to look things up.
const QList<QPair<int, int>> kCurrentDatabasesOnly = {{2, 4}, {2, 5}, {2, 6}, {6, 4}, {6, 5}, {5, 3}, {5, 4}, {8, 1}};

constexpr int kRecentMax = 4;

// The title changes ours answers after the window in front last changed. Putting right one write
// of another's takes two (its write, then ours, which is a change too); the third is to spare. A
// writer still writing after that is taking turns with ours, and answering it for ever would keep
// the program busy.
constexpr int kTitleAnswersPerFrontWindow = 3;

// The windows a message's link number names (MessageBoard.FormLinkID).
QString linkedForm(int linkId)
{
    switch (linkId) {
    case 1: return QStringLiteral("frmPurchase");
    case 2: return QStringLiteral("frmProductSearch");
    case 3: return QStringLiteral("frmRecipe");
    case 4: return QStringLiteral("frmCategory");
    case 5: return QStringLiteral("frmBankAccount");
    case 6: return QStringLiteral("frmMealOrganizer");
    case 8: return QStringLiteral("frmPurchasedItem");
    default: return QString();
    }
}

// MenuItem.Keys as the key names of the Keyboard table write them ("Ctrl + P", "PgDn") to a key
// sequence; the one name Qt spells differently is Page Down.
QKeySequence shortcutSequence(const QString& keys)
{
    QString text = QString(keys).remove(QLatin1Char(' '));
    text.replace(QStringLiteral("PgDn"), QStringLiteral("PgDown"));
    return QKeySequence(text);
}

// A popup longer than the screen scrolls in one column of the screen's height. Laid out in columns
// instead, the send-to menu of a household with years of shopping lists ran in screen-high
// columns off the right edge, and the later lists could not be reached.
class ScrollingMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A helper window (calculator, calendar, find) marks itself so: it opens beside the work.
bool standsBesideWork(const QWidget* window)
{
    return window && window->property("standsBesideWork").toBool();
}

QString captionKey(const QString& caption)
{
    const int dash = caption.indexOf(QStringLiteral(" - "));
    return (dash >= 0 ? caption.left(dash) : caption).trimmed();
}

// "7 Day", "1 Month", "2 Year" (any letter case) as a number of days; 0 when it does not read so.
int periodDays(const QString& text)
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (parts.size() != 2)
        return 0;
    bool ok = false;
    const int count = parts[0].toInt(&ok);
    if (!ok || count < 1)
        return 0;
    const QString unit = parts[1].toLower();
    if (unit.startsWith(QStringLiteral("day")))
        return count;
    if (unit.startsWith(QStringLiteral("month")))
        return count * 30;
    if (unit.startsWith(QStringLiteral("year")))
        return count * 365;
    return 0;
}

bool isDue(const QString& lastDate, const QString& period)
{
    const int days = periodDays(period);
    if (days == 0)
        return false;
    const QDate last = vb::IsDate(lastDate) ? vb::CDate(lastDate).date() : QDate();
    return !last.isValid() || last.addDays(days) <= today();
}

// The window a choice of the shared popup opened for the control `activateBy` goes to.
QWidget* popupOwner(const QWidget* main, QWidget* activeChild, const QString& activateBy)
{
    // A popup opened in a window of its own (the recipe-book chooser, a dialog) answers to that
    // window: the one in front, else the one whose focus is on the control the popup was opened
    // for. The child windows stand inside this one.
    auto takesChoice = [main](QWidget* w) {
        return w && w != main && w->isVisible() && w->metaObject()->indexOfMethod("PopupMenuAction(QString,int)") >= 0;
    };
    for (QWidget* front : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (takesChoice(front))
            return front;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (takesChoice(top) && top->focusWidget() && top->focusWidget()->objectName() == activateBy)
            return top;
    return activeChild;
}

} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Cartwise"));
    mduFormLib::InstallCaptionFitting();
    mduFormLib::InstallProgramStyle();
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The area would restore a maximised window as soon as another is activated, and maximise
    // that one, a helper too (calculator, calendar, find): a helper stands beside the work and
    // leaves it as it is. The state goes from window to window in subWindowActivated instead.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMain::subWindowActivated);
    new CloseChildKey(m_mdi);
    new ChildAccessKeys(m_mdi);

    m_picMain = new QLabel(m_mdi->viewport());
    m_picMain->setObjectName(QStringLiteral("picMain"));
    m_picMain->setText(QStringLiteral("<h1>Cartwise</h1><p>Your household's shopping, meals and money.</p>"));
    m_picMain->setAlignment(Qt::AlignCenter);
    // The picture covers the empty frame and stays centred as the frame changes size.
    m_mdi->viewport()->installEventFilter(this);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    auto* popupStyle = new ScrollingMenuStyle(QStyleFactory::create(QApplication::style()->name()));
    popupStyle->setParent(m_popup);
    m_popup->setStyle(popupStyle);

    WindowRegistry& registry = WindowRegistry::instance();
    registry.setChildHost([this](QWidget* child) { AddChildWindow(child); });
    connect(&registry, &WindowRegistry::formOpened, this, &frmMain::formOpened);

    buildMenus();
    buildStatusBar();
    loadRecentWindows();
    refreshRecentMenu();
    SettingsArray placement;
    mduFormLib::LoadFormSettings(QStringLiteral("frmMain"), placement);
    if (mduLib::LookupValue(QStringLiteral("Window Width"), placement).isEmpty()) {
        // No placement saved yet (the first start). Restoring would read the missing sizes as 0
        // and shrink the frame to its minimum, hiding the start picture and cutting the status
        // text, so it takes most of the screen, centred.
        const QRect screenArea = screen()->availableGeometry();
        resize(screenArea.width() * 4 / 5, screenArea.height() * 4 / 5);
        move(screenArea.center() - rect().center());
    } else {
        mduFormLib::RestoreWindowPlacement(this, placement);
    }
    installMainWindow(this);
    m_balloon = std::make_unique<CBalloonToolTip>();
    gBalloonToolTip = m_balloon.get();
    mduFormLib::InstallHelpKey(this);
    mduFormLib::InstallErrorHelp();
    // Every window of the program, the boxes too, carries the icon the desktop shows for it.
    QApplication::setWindowIcon(programIcon());
}

frmMain::~frmMain()
{
    // The child windows die with the frame after this body: their goodbyes must not reach a
    // main window that is half gone.
    // A window closed a moment ago still waits for its deletion outside the window list.
    for (QMdiSubWindow* sub : m_mdi->findChildren<QMdiSubWindow*>())
        if (sub->widget())
            disconnect(sub->widget(), nullptr, this, nullptr);
    disconnect(m_mdi, nullptr, this, nullptr);
    if (mainWindow() == this) {
        installMainWindow(nullptr);
        WindowRegistry::instance().setChildHost({});
    }
    // The child windows, deleted after the balloon, find none to close.
    if (gBalloonToolTip == m_balloon.get())
        gBalloonToolTip = nullptr;
}

void frmMain::buildMenus()
{
    struct Item { int id; QString name; int parent; QString code; QString keys; };
    QList<Item> items;
    std::unique_ptr<Recordset> rs;
    if (gProductDatabase
        && gProductDatabase->OpenRecordSet(QStringLiteral("select * from MenuItem order by MenuItemID"), rs) && rs) {
        for (; !rs->IsEOF(); rs->MoveNext())
            items.append({rs->Field(QStringLiteral("MenuItemID")).toInt(), rs->Field(QStringLiteral("MenuName")).toString(),
                          rs->Field(QStringLiteral("PrevMenuItemID")).toInt(),
                          rs->Field(QStringLiteral("OperationCode")).toString(), rs->Field(QStringLiteral("Keys")).toString()});
    }
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));

    auto addItem = [this](QMenu* menu, int group, int index, const QString& name, const QString& keys) {
        QAction* action = menu->addAction(name);
        action->setObjectName(QStringLiteral("mnu%1_%2").arg(group).arg(index));
        if (!keys.trimmed().isEmpty()) {
            action->setShortcut(shortcutSequence(keys));
            action->installEventFilter(this);
        }
        action->setEnabled(commandAvailable(group, index));
        connect(action, &QAction::triggered, this, [this, group, index] { DoSoftwareMenuItem(group, index); });
        m_actions.insert({group, index}, action);
        if (group == 2 && index <= 2 && action->isEnabled())
            m_toolBar->addAction(action);
    };
    // Each menu of the bar answers to a letter of its own: "Open" and "Other" both began with O.
    QStringList menuNames;
    for (const Item& top : items)
        if (top.parent == 0)
            menuNames << top.name;
    const QList<QChar> accessLetters = mduFormLib::MenuAccessLetters(menuNames + QStringList{QStringLiteral("Window")});
    int menuNumber = 0;
    for (const Item& top : items) {
        if (top.parent != 0)
            continue;
        const int group = top.code.toInt();
        QMenu* menu = menuBar()->addMenu(mduFormLib::MenuCaption(top.name, accessLetters.value(menuNumber++)));
        menu->setObjectName(QStringLiteral("mnu") + QString(top.name).remove(QLatin1Char(' ')));
        connect(menu, &QMenu::aboutToShow, this, &frmMain::refreshMenuItems);
        if (group == 2)
            m_fileMenu = menu;
        struct Entry { int index; QString name; QString keys; };
        QList<Entry> entries;
        for (const Item& item : items)
            if (item.parent == top.id && !kWithdrawnItems.contains({group, item.code.toInt()}))
                entries.append({item.code.toInt(), item.name, item.keys});
        for (const ShellItem& extra : kShellItems)
            if (extra.group == group
                && std::none_of(entries.cbegin(), entries.cend(), [&extra](const Entry& e) { return e.index == extra.index; }))
                entries.append({extra.index, QString::fromLatin1(extra.name), QString()});
        // Each item of an open menu answers to a letter of its own, as the menus of the bar do.
        // File's submenu of year databases keeps its Y; the recent windows answer to their numbers.
        QStringList names;
        for (const Entry& e : std::as_const(entries))
            names << e.name;
        const QList<QChar> letters = mduFormLib::MenuAccessLetters(
            group == 2 ? names + QStringList{QStringLiteral("Year Databases")} : names);
        for (qsizetype i = 0; i < entries.size(); ++i)
            addItem(menu, group, entries[i].index, mduFormLib::MenuCaption(entries[i].name, letters.value(i)), entries[i].keys);
        if (group == 2) {
            buildYearMenu(menu);
            m_recentSeparator = menu->addSeparator();
            m_recentSeparator->setVisible(false);
        }
    }
    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("mnuWindow"));
    // A helper hides and shows itself without telling the frame: the list is made as it opens.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMain::rebuildWindowEntries);
    m_windowMenu->addAction(QStringLiteral("&Cascade"), this, &frmMain::cascadeChildren)
        ->setObjectName(QStringLiteral("mnuWindowCascade"));
    m_windowMenu->addAction(QStringLiteral("&Tile"), this, &frmMain::tileChildren)->setObjectName(QStringLiteral("mnuWindowTile"));
    m_windowMenu->addSeparator();
}

void frmMain::RefreshMenuShortcuts()
{
    std::unique_ptr<Recordset> rs;
    if (!gProductDatabase
        || !gProductDatabase->OpenRecordSet(QStringLiteral("select c.OperationCode as Item, m.OperationCode as MenuGroup, "
                                                           "c.Keys as Keys from MenuItem c, MenuItem m where "
                                                           "c.PrevMenuItemID = m.MenuItemID and m.PrevMenuItemID = 0"),
                                            rs)
        || !rs)
        return;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QAction* action = m_actions.value({rs->Field(QStringLiteral("MenuGroup")).toString().toInt(),
                                           rs->Field(QStringLiteral("Item")).toString().toInt()});
        if (!action)
            continue;
        const QString keys = rs->Field(QStringLiteral("Keys")).toString();
        action->setShortcut(keys.trimmed().isEmpty() ? QKeySequence() : shortcutSequence(keys));
        action->removeEventFilter(this);
        if (!keys.trimmed().isEmpty())
            action->installEventFilter(this);
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(watched)) {
        const QKeyCombination combination = static_cast<QShortcutEvent*>(event)->key()[0];
        const QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        mduFormLib::NoteShortcutPress(VirtualKeyCode(&press));
    }
    if (watched == m_mdi->viewport() && event->type() == QEvent::Resize)
        m_picMain->setGeometry(m_mdi->viewport()->rect());
    // A helper closing hands the front back to the window worked in before the area picks the
    // next window in its own order.
    if (event->type() == QEvent::Close) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (sub && sub == m_mdi->currentSubWindow() && m_workWindow && m_workWindow != sub && m_workWindow->isVisible())
            m_mdi->setActiveSubWindow(m_workWindow);
    }
    // The first panel of the status bar starts the assistant's tour.
    if (watched == m_statusIcon && event->type() == QEvent::MouseButtonRelease
        && WindowRegistry::instance().hasForm(QStringLiteral("frmZibbaAssistance"))) {
        HideStartPicture();
        WindowRegistry::instance().openForm(QStringLiteral("frmZibbaAssistance"));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::buildStatusBar()
{
    m_statusIcon = new QLabel(this);
    m_statusIcon->setObjectName(QStringLiteral("sbPanel1"));
    m_statusIcon->installEventFilter(this);
    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("sbPanel2"));
    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("sbClock"));
    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    statusBar()->addWidget(m_statusIcon);
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addPermanentWidget(m_clock);
    ShowEye();
}

void frmMain::ShowEye()
{
    m_statusIcon->setText(QStringLiteral("\u25CF"));
}

void frmMain::setStatusMessage(const QString& text)
{
    m_statusText->setText(text);
    ShowEye();
    emit statusMessageShown(text);
}

QString frmMain::statusMessage() const
{
    return m_statusText->text();
}

bool frmMain::IsMenuItemEnabled(int group, int index) const
{
    const QAction* action = m_actions.value({group, index});
    return action && action->isEnabled();
}

bool frmMain::commandAvailable(int group, int index) const
{
    return kCommands.contains({group, index}) || WindowRegistry::instance().hasCommand(group, index);
}

void frmMain::refreshMenuItems()
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        // Current Databases follows the year set in use (refreshYearMenu).
        if (it.key() != QPair<int, int>(2, 10))
            it.value()->setEnabled(commandAvailable(it.key().first, it.key().second));
}

void frmMain::DoSoftwareMenuItem(int group, int index)
{
    if (!commandAvailable(group, index))
        return;
    if (!mduCartwise::YearDatabaseSetInUse().isEmpty() && kCurrentDatabasesOnly.contains({group, index})) {
        messages().show({.title = QStringLiteral("Year Databases"),
                         .text = QStringLiteral("This command works on the current databases only. Choose File, Year "
                                                "Databases, Current Databases first."),
                         .icon = MsgIcon::Exclamation});
        return;
    }
    if (!kCommands.contains({group, index})) {
        const bool outer = m_recordOpened;
        const QPair<int, int> outerCommand = m_openingCommand;
        m_recordOpened = true;
        m_openingCommand = {group, index};
        WindowRegistry::instance().runCommand(group, index);
        m_recordOpened = outer;
        m_openingCommand = outerCommand;
        return;
    }
    switch (group) {
    case 2: runFileItem(index); break;
    case 3: mduFormLib::DoEditCommand(index); break;
    case 4:
        if (index == 1)
            m_toolBar->setVisible(!m_toolBar->isVisible());
        else
            statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case 6:
        if (index == 2) {
            QWidget* focus = QApplication::focusWidget();
            QString text;
            if (auto* line = qobject_cast<QLineEdit*>(focus))
                text = line->text();
            else if (auto* edit = qobject_cast<QTextEdit*>(focus))
                text = edit->textCursor().hasSelection() ? edit->textCursor().selectedText() : edit->toPlainText();
            AutoSpeakCtl(text);
        } else if (index == 3) {
            if (m_speech)
                m_speech->stop();
        } else if (index == 4) {
            translateStoredNames();
        }
        break;
    case 8: startYearEnd(); break;
    case 9: runHelpItem(index); break;
    default: break;
    }
}

void frmMain::runFileItem(int index)
{
    switch (index) {
    case 1: callChild("ClickCmdSave"); break;
    case 2: mduFormLib::PrintActiveWindow(); break;
    case 4: {
        bool cancelled = false;
        const QString set = mduCartwise::BackupDatabases(QString(), &cancelled);
        const QString problem = mduCartwise::LastBackupProblem();
        if (cancelled)
            setStatusMessage(QStringLiteral("The backup was cancelled; no backup set was made."));
        else if (set.isEmpty())
            messages().show({.title = QStringLiteral("Backup"),
                             .text = !problem.isEmpty() ? problem
                                                        : QStringLiteral("The databases could not be backed up to %1. Check "
                                                                         "that the disk has room and is writable, then try "
                                                                         "again.").arg(gDatabaseBackupFolder),
                             .icon = MsgIcon::Critical});
        else
            setStatusMessage(QStringLiteral("The databases were backed up to %1").arg(set));
        break;
    }
    case 6: {
        QString report;
        bool cancelled = false;
        const bool ok = mduCartwise::RepairDatabases(&report, &cancelled);
        messages().show({.title = QStringLiteral("Repair Databases"),
                         .text = cancelled ? QStringLiteral("The repair was cancelled. The databases listed were "
                                                            "checked and compacted; the others are as they were.\n\n") + report
                                 : ok ? QStringLiteral("The databases were checked and compacted.\n\n") + report
                                    : QStringLiteral("A database is damaged; what to do is said below it.\n\n") + report,
                         .icon = ok ? MsgIcon::Information : MsgIcon::Critical});
        break;
    }
    case 7: SendEmail(QStringLiteral("Cartwise"), QString()); break;
    case 8: close(); break;
    case 10: OpenCurrentDatabases(); break;
    default: break;
    }
}

void frmMain::translateStoredNames()
{
    const QString file = messages().chooseFile({.title = QStringLiteral("Translate Stored Names"),
                                                .folder = gDefaultFolder,
                                                .filter = QStringLiteral("Translation files (DB*);;All files (*)")});
    if (file.isEmpty())
        return;
    if (messages().show({.title = QStringLiteral("Translate Stored Names"),
                         .text = QStringLiteral("Cartwise replaces the names and descriptions stored in every database "
                                                "by their translations in %1. Go on?")
                                     .arg(QDir::toNativeSeparators(file)),
                         .icon = MsgIcon::Question,
                         .buttons = MsgButtons::YesNo}) != AnswerYes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const mduCartwise::TranslationReport report = mduCartwise::TranslateStoredNames(file);
    QApplication::restoreOverrideCursor();
    if (!report.ok) {
        messages().show({.title = QStringLiteral("Translate Stored Names"), .text = report.error, .icon = MsgIcon::Critical});
        return;
    }
    setStatusMessage(QStringLiteral("%1 stored name(s) and description(s) were translated.").arg(report.valuesChanged));
}

void frmMain::buildYearMenu(QMenu* fileMenu)
{
    m_yearMenu = new QMenu(QStringLiteral("&Year Databases"), fileMenu);
    m_yearMenu->setObjectName(QStringLiteral("mnuYearDatabases"));
    fileMenu->insertMenu(m_actions.value({2, 8}), m_yearMenu);
    // Owned by the window, so refreshing the set list (which clears the menu) keeps it.
    m_currentDatabases = new QAction(QStringLiteral("&Current Databases"), this);
    m_currentDatabases->setObjectName(QStringLiteral("mnu2_10"));
    connect(m_currentDatabases, &QAction::triggered, this, [this] { DoSoftwareMenuItem(2, 10); });
    m_actions.insert({2, 10}, m_currentDatabases);
    // A new backup set (File > Backup, the automatic backup, the year end) shows the next time
    // the menu opens.
    connect(m_yearMenu, &QMenu::aboutToShow, this, &frmMain::refreshYearMenu);
    refreshYearMenu();
}

void frmMain::refreshYearMenu()
{
    m_yearMenu->clear();
    const QString inUse = mduCartwise::YearDatabaseSetInUse();
    const QStringList sets = mduCartwise::YearDatabaseSets();
    for (const QString& set : sets) {
        const QString folder = gDatabaseBackupFolder + set + QLatin1Char('/');
        QAction* action = m_yearMenu->addAction(set);
        action->setObjectName(QStringLiteral("mnuYearSet_") + set);
        action->setCheckable(true);
        action->setChecked(QDir(folder).absolutePath() == QDir(inUse).absolutePath() && !inUse.isEmpty());
        connect(action, &QAction::triggered, this, [this, folder] { OpenYearDatabases(folder); });
    }
    if (sets.isEmpty())
        m_yearMenu->addAction(QStringLiteral("(no backup sets)"))->setEnabled(false);
    m_yearMenu->addSeparator();
    m_yearMenu->addAction(m_currentDatabases);
    m_currentDatabases->setEnabled(!inUse.isEmpty());
}

bool frmMain::closeChildWindows()
{
    // The windows hold record sets of the databases about to be closed: they must be gone, not
    // only hidden, before the files change under them. Each is asked first, and Cancel on one
    // closes none.
    if (!askWindowsBeforeClosing())
        return false;
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty())
        return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

bool frmMain::OpenYearDatabases(const QString& setFolder)
{
    return switchDatabases([&](QString* error) { return mduCartwise::OpenYearDatabases(setFolder, error); });
}

bool frmMain::OpenCurrentDatabases()
{
    return switchDatabases([](QString* error) { return mduCartwise::OpenCurrentDatabases(error); });
}

bool frmMain::switchDatabases(const std::function<bool(QString*)>& open)
{
    // Child windows hold record sets of the databases about to close.
    if (!closeChildWindows())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = open(&error);
    QApplication::restoreOverrideCursor();
    if (!ok)
        messages().show({.title = QStringLiteral("Year Databases"), .text = error, .icon = MsgIcon::Critical});
    showDatabasesInCaption();
    refreshYearMenu();
    return ok;
}

void frmMain::showDatabasesInCaption()
{
    const QString inUse = mduCartwise::YearDatabaseSetInUse();
    if (inUse.isEmpty()) {
        m_captionBase = QStringLiteral("Cartwise");
        showActiveWindowInCaption();
        setStatusMessage(QString());
        return;
    }
    const QString set = QDir(inUse).dirName();
    m_captionBase = QStringLiteral("Cartwise - Year %1 (backup set %2)").arg(gCurrentYear, set);
    showActiveWindowInCaption();
    setStatusMessage(QStringLiteral("A copy of the backup set %1 is open: the set stays as it was made. Changes made "
                                    "now go into the copy alone, neither into the set nor into the current databases, "
                                    "and are gone when you return to the current databases.").arg(set));
}

void frmMain::runHelpItem(int index)
{
    if (index == 5) {
        messages().show({.title = QStringLiteral("About Cartwise"),
                         .text = QStringLiteral("Cartwise %1\nA household organiser: shopping, meals and money.\n\n"
                                                "Data folder: %2")
                                     .arg(programVersion(), QDir::toNativeSeparators(gDataHome)),
                         .icon = MsgIcon::Information});
        return;
    }
    if (index == 2)
        mduFormLib::ShowHelpIndex();
    else
        mduFormLib::ShowHelpContents();
}

bool frmMain::callChild(const char* member)
{
    QWidget* child = activeChild();
    return child && QMetaObject::invokeMethod(child, member, Qt::DirectConnection);
}

QList<QWidget*> frmMain::childWindows() const
{
    QList<QWidget*> out;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget())
            out << sub->widget();
    return out;
}

QWidget* frmMain::activeChild() const
{
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    if (!sub) {
        const auto list = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
        sub = list.isEmpty() ? nullptr : list.back();
    }
    return sub ? sub->widget() : nullptr;
}

QMdiSubWindow* frmMain::AddChildWindow(QWidget* child)
{
    // A window that gave itself a size keeps it; the frame of the sub-window comes on top.
    const QSize ownSize = child->testAttribute(Qt::WA_Resized) ? child->size() : QSize();
    QMdiSubWindow* sub = m_mdi->addSubWindow(child);
    connect(child, &QObject::destroyed, this, [this] {
        rebuildWindowEntries();
        refreshMenuItems();
    });
    if (standsBesideWork(child))
        sub->installEventFilter(this);
    sub->show();
    if (ownSize.isValid())
        sub->resize(ownSize + sub->size() - child->size());
    sub->setProperty("openSize", sub->size());
    // The frame's own title follows after the area's, which names a maximised window as it
    // maximises and keeps that name when another comes in front.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, &frmMain::frontWindowChanged, Qt::QueuedConnection);
    connect(child, &QWidget::windowTitleChanged, this, &frmMain::frontWindowChanged, Qt::QueuedConnection);
    m_mdi->setActiveSubWindow(sub);
    HideStartPicture();
    listWindowEntry(child);
    m_currentEntry = child;
    rebuildWindowEntries();
    refreshMenuItems();
    return sub;
}

void frmMain::showActiveWindowInCaption()
{
    // The title names the window that fills the frame: the active one maximised, or the work
    // window maximised behind a helper open beside it. A maximised window in the menu bar's corner
    // writes its own name into the title whenever the title changes, so naming any other window
    // here would go back and forth without end.
    QString title = m_captionBase;
    QMdiSubWindow* shown = nullptr;
    const QList<QMdiSubWindow*> stacked = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacked.crbegin(); it != stacked.crend() && !shown; ++it)
        if ((*it)->isVisible() && (*it)->isMaximized() && (*it)->widget())
            shown = *it;
    if (shown && !shown->widget()->windowTitle().isEmpty())
        title += QStringLiteral(" - [%1]").arg(shown->widget()->windowTitle());
    if (windowTitle() != title)
        setWindowTitle(title);
}

void frmMain::frontWindowChanged()
{
    m_titleAnswers = 0;
    showActiveWindowInCaption();
}

void frmMain::changeEvent(QEvent* event)
{
    // A restored sub-window puts back the title it found when it was maximised, which may name
    // another window: the title is made again from the window in front. A writer that keeps
    // writing its own form is answered a few times only, so the two never take turns for ever.
    if (event->type() == QEvent::WindowTitleChange && m_titleAnswers < kTitleAnswersPerFrontWindow) {
        ++m_titleAnswers;
        QTimer::singleShot(0, this, &frmMain::showActiveWindowInCaption);
    }
    QMainWindow::changeEvent(event);
}

void frmMain::subWindowActivated(QMdiSubWindow* sub)
{
    QTimer::singleShot(0, this, &frmMain::frontWindowChanged);
    if (!sub || !sub->widget())
        return;
    m_currentEntry = sub->widget();
    rebuildWindowEntries();
    if (standsBesideWork(sub->widget()))
        return;
    const QPointer<QMdiSubWindow> left = m_workWindow;
    m_workWindow = sub;
    // Going from a maximised window to another shows that one maximised instead: one work window
    // at a time fills the frame, so restoring it shows the windows under it and the title names
    // the window in front, not one left maximised behind.
    if (left && left != sub && left->isMaximized() && !sub->isMinimized()) {
        // Restored first, so the menu bar's corner holds the buttons of the window in front.
        left->showNormal();
        if (!sub->isMaximized())
            sub->showMaximized();
    }
}

QList<QMdiSubWindow*> frmMain::arrangedSubWindows() const
{
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !sub->isMinimized() && sub->widget())
            out << sub;
    return out;
}

namespace {

// The least size of a window: below it its controls lie over one another or leave it.
QSize leastSize(const QMdiSubWindow* sub)
{
    return sub->minimumSizeHint().expandedTo(sub->minimumSize());
}

// The size a window opened at, below which it is not arranged: its controls were placed for it.
QSize lowerBound(const QMdiSubWindow* sub)
{
    return sub->property("openSize").toSize().expandedTo(leastSize(sub));
}

// The step between `count` places of `size` along a line `length` long: a whole size apart where
// the line has room for them, else closer, so that the last still ends on the line.
int placeStep(int length, int size, int count)
{
    if (count <= 1)
        return 0;
    return qMax(0, qMin(size, (length - size) / (count - 1)));
}

// How many of `n` windows each row of a tile holds, top row first. Every row spans the area; the
// rows are chosen so that the cells are as near the windows' own shape as the area allows and
// smaller than their least size only where the area has no room (then they overlap).
QList<int> tileRows(int n, QSize area, QSize least)
{
    const double aspect = double(qMax(1, least.width())) / double(qMax(1, least.height()));
    QList<int> best;
    double bestCost = 0;
    for (int rows = 1; rows <= n; ++rows) {
        QList<int> counts;
        // The rows below hold the one window more, so the last row, where the window in front
        // stands, is never the short one.
        for (int row = 0; row < rows; ++row)
            counts << n / rows + (row >= rows - n % rows ? 1 : 0);
        const double height = double(area.height()) / rows;
        double cost = 0;
        for (int count : std::as_const(counts)) {
            const double width = double(area.width()) / count;
            const double squeezed = qMax(0.0, 1.0 - width / least.width()) + qMax(0.0, 1.0 - height / least.height());
            cost += count * (10.0 * squeezed + std::abs(std::log((width / height) / aspect)));
        }
        if (best.isEmpty() || cost < bestCost) {
            best = counts;
            bestCost = cost;
        }
    }
    return best;
}

} // namespace

void frmMain::cascadeChildren()
{
    // The area's own cascade gives each window its size hint, which a window placed by hand has
    // not: every window became a title strip about 110 pixels wide. Here each window keeps the
    // size it opened at while the area has room for it at its step; where it has not, the window
    // shrinks so that its title bar, its buttons and its close box stay on the screen, never below
    // its least size. The steps start again at the top left before they would push a window past
    // the area's edge.
    QMdiSubWindow* front = m_mdi->activeSubWindow();
    const QList<QMdiSubWindow*> subs = arrangedSubWindows();
    const QRect area = m_mdi->viewport()->rect();
    int step = 0;
    QSize least;
    for (QMdiSubWindow* sub : subs) {
        if (sub->isMaximized())
            sub->showNormal();
        step = qMax(step, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
        least = least.expandedTo(leastSize(sub));
    }
    step = qMax(step, 20);
    const int room = qMin(area.width() - least.width(), area.height() - least.height());
    const int steps = qBound(1, room / step + 1, qMax(1, qMin(area.width(), area.height()) / (2 * step)));
    int k = 0;
    for (QMdiSubWindow* sub : subs) {
        const int offset = (k % steps) * step;
        const QSize size = sub->size()
                               .expandedTo(lowerBound(sub))
                               .boundedTo(QSize(area.width() - offset, area.height() - offset))
                               .expandedTo(leastSize(sub));
        sub->setGeometry(QRect(QPoint(offset, offset), size));
        sub->raise();
        ++k;
    }
    if (front && subs.contains(front))
        m_mdi->setActiveSubWindow(front);
}

void frmMain::tileChildren()
{
    // Every window gets a cell of the area, side by side, so that all of them are seen at once
    // and any can be brought forward by a click. The columns follow the area's shape: a wide area
    // takes more columns than rows. A cell is never smaller than the least size of the windows:
    // crushed into smaller cells, a record window's labels ran over one another ("Name:" over
    // "Opening Date:"). Where the area has no room for as many such cells, the cells overlap in
    // the order of a cascade, each window's title bar left in view to bring it forward.
    QMdiSubWindow* front = m_mdi->activeSubWindow();
    QList<QMdiSubWindow*> subs = arrangedSubWindows();
    if (subs.isEmpty())
        return;
    for (QMdiSubWindow* sub : subs)
        if (sub->isMaximized())
            sub->showNormal();
    const QRect area = m_mdi->viewport()->rect();
    // A helper of one fixed size cannot take a cell: put in one smaller than itself it lay over
    // its neighbours and out past the area's edge. It takes none, and stays whole on the area.
    QList<QMdiSubWindow*> fixed;
    for (QMdiSubWindow* sub : std::as_const(subs))
        if (sub->minimumSize() == sub->maximumSize())
            fixed << sub;
    for (QMdiSubWindow* sub : std::as_const(fixed)) {
        subs.removeOne(sub);
        const QPoint inside(qBound(0, sub->x(), qMax(0, area.width() - sub->width())),
                            qBound(0, sub->y(), qMax(0, area.height() - sub->height())));
        sub->move(inside);
    }
    const int n = int(subs.size());
    if (n == 0) {
        if (front && fixed.contains(front))
            m_mdi->setActiveSubWindow(front);
        return;
    }
    QSize least(1, 1);
    for (QMdiSubWindow* sub : std::as_const(subs))
        least = least.expandedTo(leastSize(sub));
    // Each row is filled across the whole width, so no part of the area stays empty: with a grid
    // of equal columns, four windows took three cells of the first row and one of the second, a
    // quarter of the area stayed empty while the three above it overlapped.
    const QList<int> perRow = tileRows(n, area.size(), least);
    const int rows = int(perRow.size());
    const int cellHeight = qMax(1, qMin(area.height(), qMax(area.height() / rows, least.height())));
    const int stepY = placeStep(area.height(), cellHeight, rows);
    // Where the cells overlap, a row lies over the one above it, below that row's title bars, and
    // in a row each window lies under its left neighbour: the right end of every title bar, with
    // its buttons and Close box, stays in view. Raised left to right, each window lay over its
    // left neighbour's Close button. The window in front takes the first cell of the last row,
    // the one cell that lies over no other's title bar, so bringing it forward covers nothing.
    if (front && subs.contains(front)) {
        subs.removeOne(front);
        subs.insert(n - perRow.back(), front);
    }
    QList<QList<QMdiSubWindow*>> cells;
    int next = 0;
    for (int row = 0; row < rows; ++row) {
        const int count = perRow[row];
        const int cellWidth = qMax(1, qMin(area.width(), qMax(area.width() / count, least.width())));
        const int stepX = placeStep(area.width(), cellWidth, count);
        cells.append(QList<QMdiSubWindow*>());
        for (int column = 0; column < count; ++column) {
            QMdiSubWindow* sub = subs[next++];
            // The last cell of a row ends at the area's edge, whatever the division left over.
            const int width = column == count - 1 ? area.width() - column * stepX : cellWidth;
            const int height = row == rows - 1 ? area.height() - row * stepY : cellHeight;
            sub->setGeometry(QRect(QPoint(column * stepX, row * stepY), QSize(qMax(width, 1), qMax(height, 1))));
            cells.back().append(sub);
        }
    }
    for (const QList<QMdiSubWindow*>& row : std::as_const(cells))
        for (auto it = row.crbegin(); it != row.crend(); ++it)
            (*it)->raise();
    // The helpers stand over the cells, where the cells would hide them.
    for (QMdiSubWindow* sub : std::as_const(fixed))
        sub->raise();
    if (front && (subs.contains(front) || fixed.contains(front)))
        m_mdi->setActiveSubWindow(front);
}

QWidget* frmMain::windowOfCaption(const QString& caption) const
{
    QList<QWidget*> candidates = childWindows();
    for (const QPointer<QWidget>& listed : m_windowEntries)
        if (listed && !candidates.contains(listed.data()))
            candidates << listed.data();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != this && top->isVisible() && !candidates.contains(top))
            candidates << top;
    for (QWidget* window : std::as_const(candidates))
        if (window->windowTitle() == caption)
            return window;
    const QString key = captionKey(caption);
    for (QWidget* window : std::as_const(candidates))
        if (captionKey(window->windowTitle()) == key)
            return window;
    return nullptr;
}

void frmMain::listWindowEntry(QWidget* window)
{
    if (!window || m_windowEntries.contains(window))
        return;
    m_windowEntries << window;
    connect(window, &QWidget::windowTitleChanged, this, [this] { rebuildWindowEntries(); });
}

void frmMain::rebuildWindowEntries()
{
    if (!m_windowMenu)
        return;
    m_windowEntries.removeAll(nullptr);
    for (QAction* a : m_windowMenu->actions())
        if (a->property("windowEntry").toBool()) {
            m_windowMenu->removeAction(a);
            a->deleteLater();
        }
    // Only what the entry can bring back is listed: a helper closed by a button that only hides
    // it (Find) or whose frame closed without its widget going (Tip of the Day, Calendar) is gone
    // for the user, and its entry did nothing. The check follows the window in front.
    QMdiSubWindow* activeSub = m_mdi->activeSubWindow();
    const QWidget* current = activeSub ? activeSub->widget() : m_currentEntry.data();
    int number = 0;
    for (const QPointer<QWidget>& listed : std::as_const(m_windowEntries)) {
        auto* sub = qobject_cast<QMdiSubWindow*>(listed->parentWidget());
        if (!(sub ? sub->isVisible() : listed->isVisible()))
            continue;
        // The whole caption, the record's name and the window's kind: the bank window and the
        // ledger account window of one account read alike by the name alone. The entries answer
        // to their numbers, so a letter chooses Cascade or Tile and never a window.
        QString text = listed->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (++number <= 9)
            text = QStringLiteral("&%1 %2").arg(number).arg(text);
        QAction* entry = m_windowMenu->addAction(text);
        entry->setCheckable(true);
        entry->setChecked(listed == current);
        entry->setProperty("windowEntry", true);
        connect(entry, &QAction::triggered, this, [window = listed] {
            if (window)
                raiseChildWindow(window);
        });
    }
}

// Windows name themselves here by caption: 1 when opened, -1 when activated, 0 when closing.
void frmMain::UpdateOpenedWindowItem(const QString& sName, int iShow)
{
    QWidget* window = windowOfCaption(sName);
    if (iShow == 0) {
        if (window)
            m_windowEntries.removeAll(window);
        rebuildWindowEntries();
        if (m_windowEntries.isEmpty())
            m_picMain->show();
        return;
    }
    if (window) {
        listWindowEntry(window);
        m_currentEntry = window;
    }
    rebuildWindowEntries();
}

void frmMain::ShowPopupMenu(const QStringList& items, const QString& activateBy, int flags, int x, int y,
                            const QString& disable)
{
    Q_UNUSED(flags);
    m_popup->clear();
    m_popupActivateBy = activateBy;
    m_popupOwner = popupOwner(this, activeChild(), activateBy);
    const QStringList off = disable.split(QLatin1Char(','));
    for (int i = 1; i < items.size(); ++i) {
        const QString caption = items[i];
        if (i > 1 && caption.trimmed().isEmpty())
            continue;
        if (caption == QStringLiteral("-")) {
            m_popup->addSeparator();
            continue;
        }
        QAction* action = m_popup->addAction(caption);
        action->setObjectName(QStringLiteral("mnuPopupItem%1").arg(i));
        // Element 0 of the list speaks for item 1, element i for item i.
        const int flagIndex = i == 1 ? 0 : i;
        action->setEnabled(disable.isEmpty() || vb::Val(off.value(flagIndex)) == 0);
        connect(action, &QAction::triggered, this, [this, i] { PopupMenuItem_Click(i); });
    }
    const QPoint at = (x != 0 || y != 0) ? QPoint(mduFormLib::TwipsToPixels(x), mduFormLib::TwipsToPixels(y)) : QCursor::pos();
    m_popup->popup(at);
}

void frmMain::PopupMenuItem_Click(int index)
{
    QWidget* target = m_popupOwner ? m_popupOwner.data() : activeChild();
    if (target)
        mduFormLib::CallPopupMenuAction(target, m_popupActivateBy, index);
}

void frmMain::CheckPopupMenuItem(const QString& sItem)
{
    for (QAction* a : m_popup->actions()) {
        a->setCheckable(true);
        a->setChecked(!sItem.trimmed().isEmpty() && a->text().contains(sItem));
    }
}

void frmMain::ChildFormPropertyPopup(const QString& strFormName)
{
    QMenu menu(this);
    menu.setTitle(strFormName);
    for (int i = 0; i < gWindowSettings.size(); ++i) {
        const SettingRecord& r = gWindowSettings[i];
        if (r.key.isEmpty() || r.group == QStringLiteral("S"))
            continue;
        const QStringList options = r.value.split(QLatin1Char(','));
        if (options.size() < 2)
            continue;
        QMenu* sub = menu.addMenu(r.key);
        for (int o = 1; o < options.size(); ++o) {
            QAction* a = sub->addAction(options[o].trimmed());
            a->setCheckable(true);
            a->setChecked(options[o].trimmed() == options[0].trimmed());
            connect(a, &QAction::triggered, this, [this, i, strFormName, choice = options[o].trimmed()] {
                QStringList values = gWindowSettings[i].value.split(QLatin1Char(','));
                values[0] = choice;
                gWindowSettings[i].value = values.join(QLatin1Char(','));
                // The choice goes into the window's settings file: the window reads its settings
                // from there as it applies them (and as it opens next time). Kept in memory only,
                // the window read the file again and lost it, so no choice ever took.
                const QString file = mduFormLib::UserSettingsPath(strFormName);
                SettingsArray stored;
                mduLib::LoadPropertyFile(file, stored);
                mduLib::SetPropertyAndSave(gWindowSettings[i].key, gWindowSettings[i].value, stored, file);
                for (QWidget* child : childWindows())
                    if (child->objectName() == strFormName)
                        QMetaObject::invokeMethod(child, "SetProperties", Qt::DirectConnection, Q_ARG(int, 0));
            });
        }
    }
    if (!menu.isEmpty())
        menu.exec(QCursor::pos());
}

QTextToSpeech* frmMain::speech()
{
    if (!m_speech)
        m_speech = new QTextToSpeech(this);
    return m_speech;
}

void frmMain::AutoSpeak(const QString& strForm)
{
    if (!mduLib::YesNoToBool(setting(QStringLiteral("Auto Speak"), QStringLiteral("No"))))
        return;
    QWidget* child = activeChild();
    if (!child || child->objectName() != strForm)
        return;
    QString text;
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        text = line->text();
    else if (auto* edit = qobject_cast<QTextEdit*>(focus))
        text = edit->toPlainText();
    if (!text.isEmpty() && text != m_lastSpoken) {
        m_lastSpoken = text;
        AutoSpeakCtl(text);
    }
}

void frmMain::AutoSpeakCtl(const QString& sMsg)
{
    if (!sMsg.trimmed().isEmpty())
        speech()->say(sMsg);
}

bool frmMain::EMainInstall()
{
    const bool on = mduLib::YesNoToBool(setting(QStringLiteral("E-mail"), QStringLiteral("Yes")));
    if (!on || !m_mail.signOn())
        return false;
    m_mail.signOff();
    return true;
}

void frmMain::SendEmail(const QString& sSubject, const QString& sBody)
{
    sendMail({.recipients = {}, .subject = sSubject, .body = sBody, .attachments = {}});
}

void frmMain::SendEmailWithFile(const QString& sSubject, const QString& sAttachment)
{
    sendMail({.recipients = {},
              .subject = sSubject,
              .body = QStringLiteral("Sent from Cartwise, the household organiser."),
              .attachments = {sAttachment}});
}

bool frmMain::sendMail(const MailMessage& message)
{
    // A mail that goes nowhere says so: the mail program runs apart from this one, so the
    // failure would otherwise show only in the program's output.
    const QString title = QStringLiteral("E-mail");
    if (!m_mail.signOn()) {
        messages().show({.title = title, .text = MailSession::NoMailProgramText(), .icon = MsgIcon::Exclamation});
        return false;
    }
    const bool sent = m_mail.send(message);
    m_mail.signOff();
    if (!sent)
        messages().show({.title = title,
                         .text = QStringLiteral("The mail was not made: the mail program could not be started."),
                         .icon = MsgIcon::Exclamation});
    return sent;
}

QString frmMain::InternetSearch() const
{
    const QString value = setting(QStringLiteral("Internet Search"), QStringLiteral("0"));
    return (value.isEmpty() || value == QStringLiteral("0")) ? QStringLiteral("https://duckduckgo.com/") : value;
}

void frmMain::DoLinkItem(int index)
{
    const QString form = linkedForm(index);
    if (!form.isEmpty() && WindowRegistry::instance().hasForm(form)) {
        openFormAsRecent(form, WindowRegistry::instance().formCommand(form));
        return;
    }
    messages().show({.title = QStringLiteral("Cartwise"), .text = QStringLiteral("It will be available on the next release"),
                     .icon = MsgIcon::Information});
}

QWidget* frmMain::openFormAsRecent(const QString& formName, QPair<int, int> command)
{
    const bool outer = m_recordOpened;
    const QPair<int, int> outerCommand = m_openingCommand;
    m_recordOpened = true;
    m_openingCommand = command;
    QWidget* window = WindowRegistry::instance().openForm(formName);
    m_recordOpened = outer;
    m_openingCommand = outerCommand;
    return window;
}

void frmMain::formOpened(const QString& formName, QWidget* window)
{
    if (!m_recordOpened || !window)
        return;
    // The record windows name themselves for the list (GetFormCaption); helpers such as the
    // calendar, which answer no such call, are not listed.
    QString caption;
    if (window->metaObject()->indexOfMethod("GetFormCaption()") >= 0
        && QMetaObject::invokeMethod(window, "GetFormCaption", Qt::DirectConnection, Q_RETURN_ARG(QString, caption))
        && !caption.trimmed().isEmpty())
        rememberRecentWindow(captionKey(caption), m_openingCommand.first, m_openingCommand.second, formName);
}

bool frmMain::ShowFontDialog(FontChoice& choice)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, choice.font, this);
    if (ok)
        choice.font = font;
    return ok;
}

void frmMain::HideStartPicture()
{
    m_picMain->hide();
}

QString frmMain::setting(const QString& key, const QString& fallback) const
{
    SettingsArray settings;
    mduFormLib::LoadFormSettings(QStringLiteral("frmMain"), settings);
    const QString found = mduLib::LookupValue(key, settings);
    if (found == QStringLiteral("0") && fallback != QStringLiteral("0"))
        return fallback;
    return found.section(QLatin1Char(','), 0, 0).trimmed();
}

bool frmMain::askProgramPassword()
{
    mduCartwise::SystemRecord system;
    if (!mduCartwise::ReadSystemRecord(system) || system.password.isEmpty())
        return true;
    QString typed;
    if (!messages().input({.title = QStringLiteral("Password"), .prompt = QStringLiteral("Enter the Cartwise password:"),
                           .defaultText = QString(), .secret = true},
                          typed))
        return false;
    if (!mduControl::CheckProgramPassword(typed, system.password)) {
        messages().show({.title = QStringLiteral("Password"), .text = QStringLiteral("The password is not correct."),
                         .icon = MsgIcon::Critical});
        return false;
    }
    // An older file kept the password in clear: from now on only its hash is stored.
    if (!mduControl::IsHashedPassword(system.password))
        mduCartwise::WriteSystemValue(QStringLiteral("Password"), mduControl::HashProgramPassword(typed));
    return true;
}

void frmMain::runDueMaintenance()
{
    mduCartwise::SystemRecord system;
    mduCartwise::ReadSystemRecord(system);
    // Once a day per household, after the window shows: damage is told while the backup sets
    // still hold the file whole, not when a page of it is read some day later.
    const QString checked = appClock().now().date().toString(Qt::ISODate) + QLatin1Char(' ') + gDataHome;
    auto markChecked = [checked] {
        SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastIntegrityCheck"), checked);
    };
    // A backup checks every copy it makes and refuses a damaged file, and a repair checks every
    // file before it compacts one: on their days, when all was whole, they are the day's check.
    if (isDue(system.lastBackupDate, setting(QStringLiteral("Backup Every"), QStringLiteral("7 Day")))) {
        setStatusMessage(QStringLiteral("Backing up the databases..."));
        if (!mduCartwise::BackupDatabases().isEmpty()) {
            mduLib::PurgeOldBackups(setting(QStringLiteral("Keep Backups"), QStringLiteral("m3")));
            markChecked();
        } else if (!mduCartwise::LastBackupProblem().isEmpty()) {
            messages().show({.title = QStringLiteral("Backup"), .text = mduCartwise::LastBackupProblem(),
                             .icon = MsgIcon::Critical});
        }
    }
    if (isDue(system.lastRepairDate, setting(QStringLiteral("Repair Every"), QStringLiteral("1 Month")))) {
        setStatusMessage(QStringLiteral("Checking and compacting the databases..."));
        if (mduCartwise::RepairDatabases())
            markChecked();
    }
    if (GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("LastIntegrityCheck")) == checked)
        return;
    // Reading every file takes seconds on a large household: it runs beside the user's work,
    // giving way to every save, and only its box, if any, comes back here.
    auto* check = new mduCartwise::HouseholdCheck(this);
    connect(check, &mduCartwise::HouseholdCheck::finished, this, [check, markChecked](const QStringList& damaged) {
        check->deleteLater();
        markChecked();
        if (!damaged.isEmpty())
            messages().show({.title = QStringLiteral("Damaged Database"), .text = damaged.join(QStringLiteral("\n\n")),
                             .icon = MsgIcon::Critical});
    });
    check->Start();
}

void frmMain::openAutoStartWindows()
{
    gGeneralLedgerEnabled = mduLib::YesNoToBool(setting(QStringLiteral("General Ledger Enabled"), QStringLiteral("Yes")));
    const QString ledger = QStringLiteral("frmGeneralLedger");
    if (!gGeneralLedgerEnabled || !WindowRegistry::instance().hasForm(ledger))
        return;
    // Only a stored "Yes" opens it: a settings file without the key opens nothing.
    SettingsArray settings;
    mduFormLib::LoadFormSettings(ledger, settings);
    if (mduLib::GetProperty(QStringLiteral("Auto Start"), settings).trimmed().compare(QStringLiteral("Yes"), Qt::CaseInsensitive) != 0)
        return;
    HideStartPicture();
    openFormAsRecent(ledger, WindowRegistry::instance().formCommand(ledger));
}

void frmMain::StartSequence(bool firstStart)
{
    QTimer::singleShot(0, this, [this, firstStart] {
        if (!askProgramPassword()) {
            close();
            return;
        }
        runDueMaintenance();
        mduCartwise::GenerateMessages();
        const int hour = appClock().now().time().hour();
        QString greeting = hour < 12 ? QStringLiteral("Good morning") : hour < 18 ? QStringLiteral("Good afternoon")
                                                                                 : QStringLiteral("Good evening");
        bool showBoard = false;
        if (firstStart) {
            greeting = QStringLiteral("Welcome to Cartwise. Your household's databases are ready.");
        } else if (const int popups = mduCartwise::CountPopupMessages(); popups > 0) {
            greeting = QStringLiteral("There are %1 message(s) in the message board").arg(popups);
            SettingsArray board;
            mduFormLib::LoadFormSettings(QStringLiteral("frmMessageBoard"), board);
            showBoard = WindowRegistry::instance().hasForm(QStringLiteral("frmMessageBoard"))
                        && mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Popup Message"), board));
        }
        setStatusMessage(greeting);
        // The first start shows the training videos, when the program has the window for them
        // and there is a video to show: an empty list over a black pane only puzzles a new user.
        if (firstStart && WindowRegistry::instance().hasCommand(9, 4)
            && !mduFormLib::TrainingVideoFiles(gVideoFolder).isEmpty())
            WindowRegistry::instance().runCommand(9, 4);
        if (showBoard) {
            HideStartPicture();
            if (QWidget* window = WindowRegistry::instance().openForm(QStringLiteral("frmMessageBoard")))
                QMetaObject::invokeMethod(window, "ShowMessageBoard", Qt::DirectConnection, Q_ARG(int, -1));
        }
        openAutoStartWindows();
        mduFormLib::ShowTipsAtStartup();
        m_statusTimer = new QTimer(this);
        connect(m_statusTimer, &QTimer::timeout, this,
                [this] { m_clock->setText(appClock().now().toString(QStringLiteral("HH:mm"))); });
        m_clock->setText(appClock().now().toString(QStringLiteral("HH:mm")));
        m_statusTimer->start(30000);
        emit startSequenceFinished();
    });
}

void frmMain::startYearEnd()
{
    // The end-of-year program makes this test before it lets the user start: asked here first, a
    // roll-over that is not due costs no backup, no closing and no second start with its password.
    mduCartwise::SystemRecord system;
    if (!mduCartwise::ReadSystemRecord(system)) {
        messages().show({.title = QStringLiteral("End of Year"),
                         .text = QStringLiteral("The year of the books could not be read, so the year was not closed."),
                         .icon = MsgIcon::Critical});
        return;
    }
    if (!mduLib::EndOfYearDue(QString::number(system.currentYear), today())) {
        messages().show({.title = QStringLiteral("End of Year"),
                         .text = QStringLiteral("The books are of the year %1 and the computer's calendar is in %2: no "
                                                "year has ended, so there is nothing to close until %3 begins. Cartwise "
                                                "stays open.")
                                     .arg(system.currentYear)
                                     .arg(today().year())
                                     .arg(system.currentYear + 1),
                         .icon = MsgIcon::Information});
        return;
    }
    const QString program = mduCartwise::CompanionProgram(QStringLiteral("CartwiseEOY"));
    if (program.isEmpty()) {
        messages().show({.title = QStringLiteral("End of Year"),
                         .text = QStringLiteral("The end-of-year program CartwiseEOY was not found beside Cartwise. "
                                                "Build or install it, then try again."),
                         .icon = MsgIcon::Critical});
        return;
    }
    if (messages().show({.title = QStringLiteral("End of Year"),
                         .text = QStringLiteral("Cartwise backs up the databases, starts the end-of-year program and "
                                                "closes. Go on?"),
                         .icon = MsgIcon::Question,
                         .buttons = MsgButtons::YesNo}) != AnswerYes)
        return;
    if (mduCartwise::BackupDatabases().isEmpty()) {
        messages().show({.title = QStringLiteral("End of Year"),
                         .text = QStringLiteral("The databases could not be backed up, so the year was not closed."),
                         .icon = MsgIcon::Critical});
        return;
    }
    stopHouseholdCheck();
    mduCartwise::CloseDatabases();
    // The end-of-year program takes the household next: it must find it free.
    mduCartwise::ReleaseHousehold();
    QProcess::startDetached(program, {});
    m_quitRequested = true;
    close();
}

void frmMain::rememberRecentWindow(const QString& caption, int group, int index, const QString& formName)
{
    for (int i = 0; i < m_recent.size(); ++i)
        if (m_recent[i].caption == caption) {
            m_recent.removeAt(i);
            break;
        }
    m_recent.prepend({caption, group, index, formName});
    while (m_recent.size() > kRecentMax)
        m_recent.removeLast();
    refreshRecentMenu();
}

void frmMain::openRecentWindow(int position)
{
    if (position >= 0 && position < m_recentActions.size())
        m_recentActions[position]->trigger();
}

void frmMain::loadRecentWindows()
{
    QFile file(gUserFolder + QStringLiteral("RecentWindows.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    // A line is "group,index,caption", then a tab and the form's name when the entry opens a
    // window by name (older lists have no form names; their entries run the menu command).
    while (!in.atEnd() && m_recent.size() < kRecentMax) {
        const QString line = in.readLine();
        const QString formName = line.section(QLatin1Char('\t'), 1, 1).trimmed();
        const QStringList parts = line.section(QLatin1Char('\t'), 0, 0).split(QLatin1Char(','));
        if (parts.size() >= 3)
            m_recent.append({parts.mid(2).join(QLatin1Char(',')), parts[0].toInt(), parts[1].toInt(), formName});
    }
}

void frmMain::saveRecentWindows() const
{
    QStringList lines;
    for (const RecentWindow& r : m_recent)
        lines << QStringLiteral("%1,%2,%3").arg(r.group).arg(r.index).arg(r.caption)
                     + (r.formName.isEmpty() ? QString() : QLatin1Char('\t') + r.formName);
    QFile file(gUserFolder + QStringLiteral("RecentWindows.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        QTextStream(&file) << lines.join(QLatin1Char('\n')) << '\n';
}

void frmMain::refreshRecentMenu()
{
    if (!m_fileMenu || !m_recentSeparator)
        return;
    // An entry being chosen reaches here while its action still runs: later, not now.
    for (QAction* old : m_recentActions) {
        m_fileMenu->removeAction(old);
        old->deleteLater();
    }
    m_recentActions.clear();
    for (int i = 0; i < m_recent.size(); ++i) {
        QAction* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(m_recent[i].caption), m_fileMenu);
        a->setObjectName(QStringLiteral("mnuRecent%1").arg(i + 1));
        const RecentWindow entry = m_recent[i];
        connect(a, &QAction::triggered, this, [this, entry] {
            if (!entry.formName.isEmpty() && WindowRegistry::instance().hasForm(entry.formName))
                openFormAsRecent(entry.formName, {entry.group, entry.index});
            else
                DoSoftwareMenuItem(entry.group, entry.index);
        });
        m_fileMenu->insertAction(m_recentSeparator, a);
        m_recentActions << a;
    }
    m_recentSeparator->setVisible(!m_recent.isEmpty());
}

bool frmMain::askWindowsBeforeClosing()
{
    // Every window is asked before any closes: Cancel on one keeps them all, each with what was
    // typed in it, where the windows asked before it were closed already.
    QList<QPair<QPointer<QWidget>, int>> answers;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        QWidget* window = sub->widget();
        if (!window || window->metaObject()->indexOfMethod("AskBeforeProgramCloses()") < 0)
            continue;
        int answer = 0;
        QMetaObject::invokeMethod(window, "AskBeforeProgramCloses", Qt::DirectConnection, Q_RETURN_ARG(int, answer));
        if (answer == AnswerCancel)
            return false;
        if (answer == AnswerYes || answer == AnswerNo)
            answers.append({window, answer});
    }
    // The saves first: one refused keeps every window open, those answered No with their typing.
    for (const int taken : {int(AnswerYes), int(AnswerNo)}) {
        for (const auto& [window, answer] : std::as_const(answers)) {
            if (answer != taken || !window)
                continue;
            bool ok = false;
            QMetaObject::invokeMethod(window, "TakeClosingAnswer", Qt::DirectConnection, Q_RETURN_ARG(bool, ok),
                                      Q_ARG(int, answer));
            if (!ok)
                return false;
        }
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (!askWindowsBeforeClosing()) {
        event->ignore();
        return;
    }
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (!sub->close()) {
            event->ignore();
            return;
        }
    saveRecentWindows();
    SettingsArray settings;
    mduFormLib::LoadFormSettings(QStringLiteral("frmMain"), settings);
    mduFormLib::SaveWindowPlacement(this, mduFormLib::UserSettingsPath(QStringLiteral("frmMain")), settings);
    mduLib::SavePropertyFile(gSelectionList, gUserFolder + QStringLiteral("SelectionList.ini"));
    stopHouseholdCheck();
    event->accept();
}

void frmMain::stopHouseholdCheck()
{
    // The files are closed and the household let go next: no reading of them may outlast that.
    for (mduCartwise::HouseholdCheck* check : findChildren<mduCartwise::HouseholdCheck*>())
        check->Stop();
}

} // namespace cw
