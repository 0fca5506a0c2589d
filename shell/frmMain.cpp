#include "shell/frmMain.h"

#include "controls/CBalloonToolTip.h"
#include "lib/CaptionFit.h"
#include "lib/ProgramStyle.h"
#include "lib/Globals.h"
#include "lib/mduFormSettings.h"
#include "lib/mduLibSettings.h"
#include "platform/Desktop.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/mduHousehold.h"
#include "shell/mduYearDatabases.h"
#include "shell/services/mduHelp.h"
#include "shell/services/mduShortcuts.h"

#include <QAbstractButton>
#include <QPointer>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QStyle>

// The main window's frame: the area its child windows stand in, the keys it takes from them, the
// status bar, the caption that names the databases and the window in front, the switch to a year's
// databases, and the closing that asks every window first.

namespace cw {
namespace {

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

// The title changes ours answers after the window in front last changed. Putting right one write
// of another's takes two (its write, then ours, which is a change too); the third is to spare. A
// writer still writing after that is taking turns with ours, and answering it for ever would keep
// the program busy.
constexpr int kTitleAnswersPerFrontWindow = 3;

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
