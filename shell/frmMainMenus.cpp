#include "shell/frmMain.h"

#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/Globals.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibDates.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/mduHousehold.h"
#include "shell/mduStoredNames.h"
#include "shell/mduYearDatabases.h"
#include "shell/services/mduPopup.h"
#include "shell/services/mduShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTextEdit>
#include <QTextStream>
#include <QTextToSpeech>
#include <QToolBar>

#include <algorithm>

// The main window's menus: the menu bar made from the household's MenuItem rows with the shell's
// own commands, the one dispatcher every item, button and shortcut runs through, the File menu's
// year databases and recent windows, the Window menu's list of open windows, and the shared popup.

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

QString captionKey(const QString& caption)
{
    const int dash = caption.indexOf(QStringLiteral(" - "));
    return (dash >= 0 ? caption.left(dash) : caption).trimmed();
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

} // namespace cw
