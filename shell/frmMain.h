#pragma once

#include "platform/Mail.h"
#include "shell/MainWindowApi.h"

#include <QHash>
#include <QMainWindow>
#include <QPair>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTextToSpeech;
class QTimer;
class QToolBar;

namespace cw {

class CBalloonToolTip;

// The main window: the frame of every child window, its menus, toolbar and status bar, and the
// one dispatcher that menus, toolbar buttons and shortcut keys run through. Child windows are
// reached only by member name, so the shell never depends on a window's header.
class frmMain : public QMainWindow, public MainWindowApi {
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // MainWindowApi
    QWidget* window() override { return this; }
    void ShowEye() override;
    void setStatusMessage(const QString& text) override;
    void ShowPopupMenu(const QStringList& items, const QString& activateBy, int flags = 0, int x = 0, int y = 0,
                       const QString& disable = QString()) override;
    Q_INVOKABLE void DoSoftwareMenuItem(int group, int index) override;
    bool ShowFontDialog(FontChoice& choice) override;
    void HideStartPicture() override;
    MailSession& mailSession() override { return m_mail; }
    QList<QWidget*> childWindows() const override;
    QWidget* activeChild() const override;

    // Adds a child window to the frame and to the Window menu.
    Q_INVOKABLE QMdiSubWindow* AddChildWindow(QWidget* child);
    Q_INVOKABLE void UpdateOpenedWindowItem(const QString& sName, int iShow);
    Q_INVOKABLE void PopupMenuItem_Click(int index);
    Q_INVOKABLE void CheckPopupMenuItem(const QString& sItem);
    Q_INVOKABLE void ChildFormPropertyPopup(const QString& strFormName);
    // The menu items take the shortcut keys stored in MenuItem again (after the user saved new ones).
    Q_INVOKABLE void RefreshMenuShortcuts();
    Q_INVOKABLE void AutoSpeak(const QString& strForm);
    Q_INVOKABLE void AutoSpeakCtl(const QString& sMsg);
    Q_INVOKABLE bool EMainInstall();
    Q_INVOKABLE void SendEmail(const QString& sSubject, const QString& sBody);
    Q_INVOKABLE void SendEmailWithFile(const QString& sSubject, const QString& sAttachment);
    Q_INVOKABLE QString InternetSearch() const;
    Q_INVOKABLE void DoLinkItem(int index);
    // Opens the databases of a backup set (an earlier year) in place of the current ones, after
    // the child windows closed; the caption names the set. False when a window stayed open or the
    // set did not open (the databases in use stay open).
    Q_INVOKABLE bool OpenYearDatabases(const QString& setFolder);
    // Back to the household's own databases (File > Year Databases > Current Databases).
    Q_INVOKABLE bool OpenCurrentDatabases();

    // The timed start sequence; `firstStart` when the program runs for the first time here.
    void StartSequence(bool firstStart);
    // True when a menu item of (group, index) exists and has a command behind it.
    bool IsMenuItemEnabled(int group, int index) const;
    // The window menu entries follow the commands that are available now (a registered command
    // may depend on what is open).
    void refreshMenuItems();
    // The File menu's recent windows, newest first: caption, the menu command and the form.
    struct RecentWindow {
        QString caption;
        int group = 0;
        int index = 0;
        QString formName;
    };
    QList<RecentWindow> recentWindows() const { return m_recent; }
    // Opens recent entry `position` (0 the newest) as its File menu item does.
    void openRecentWindow(int position);
    QMenu* windowMenu() const { return m_windowMenu; }
    QString statusMessage() const;
    // Set by the year-end command: the program ends after the companion program started.
    bool quitRequested() const { return m_quitRequested; }

signals:
    void startSequenceFinished();
    // Each text the status bar is given, in turn, also one replaced at once by the next.
    void statusMessageShown(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildStatusBar();
    void runFileItem(int index);
    void runHelpItem(int index);
    bool askProgramPassword();
    void runDueMaintenance();
    // The windows whose settings ask to open at start (the general ledger, while it is switched on).
    void openAutoStartWindows();
    void rememberRecentWindow(const QString& caption, int group, int index, const QString& formName);
    bool commandAvailable(int group, int index) const;
    // Opens a form by name and lists it among the recent windows under `command`.
    QWidget* openFormAsRecent(const QString& formName, QPair<int, int> command);
    void formOpened(const QString& formName, QWidget* window);
    void loadRecentWindows();
    void saveRecentWindows() const;
    void refreshRecentMenu();
    void startYearEnd();
    // Ends the day's check of the household's files, if it still reads them, and waits for it.
    void stopHouseholdCheck();
    void translateStoredNames();
    void buildYearMenu(QMenu* fileMenu);
    void refreshYearMenu();
    bool closeChildWindows();
    bool askWindowsBeforeClosing();
    // Closes the child windows, runs `open` (which sets the error text when it fails) and shows the result.
    bool switchDatabases(const std::function<bool(QString*)>& open);
    // Hands the message to the mail program; false after a box saying why it could not.
    bool sendMail(const MailMessage& message);
    void showDatabasesInCaption();
    QString setting(const QString& key, const QString& fallback) const;
    bool callChild(const char* member);
    QTextToSpeech* speech();
    // The window a Window-menu entry names by `caption` (its whole caption or the part before
    // " - "): an MDI child first, then a window of its own; nullptr when none shows it.
    QWidget* windowOfCaption(const QString& caption) const;
    // The Window menu's entries made again from the windows listed: one per open window, named
    // by its caption as it reads now.
    void rebuildWindowEntries();
    void listWindowEntry(QWidget* window);
    void subWindowActivated(QMdiSubWindow* sub);
    // The title names the window in front while it fills the frame: "Cartwise - [caption]".
    void showActiveWindowInCaption();
    // The window in front, its state or its caption changed: the title is made again.
    void frontWindowChanged();
    // Window > Cascade and Tile. Both leave every window whole on the screen and none below its
    // least size. Cascade keeps each window at the size it opened at where the area has room for
    // it; Tile gives each a cell, side by side where the area has room for them, else overlapping.
    void cascadeChildren();
    void tileChildren();
    QList<QMdiSubWindow*> arrangedSubWindows() const;

    QMdiArea* m_mdi = nullptr;
    // The program's one balloon tip (gBalloonToolTip), kept for the main window's life: every
    // window's "Entry Replaced" warning and value balloon shows through it.
    std::unique_ptr<CBalloonToolTip> m_balloon;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_picMain = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_popup = nullptr;
    QMenu* m_yearMenu = nullptr;
    QAction* m_currentDatabases = nullptr;
    QAction* m_recentSeparator = nullptr;
    QList<QAction*> m_recentActions;
    QHash<QPair<int, int>, QAction*> m_actions;
    QTimer* m_statusTimer = nullptr;
    QString m_popupActivateBy;
    QPointer<QWidget> m_popupOwner;
    QList<RecentWindow> m_recent;
    // The command or link that is opening a window now: what a window opened meanwhile is listed
    // under among the recent windows.
    bool m_recordOpened = false;
    QPair<int, int> m_openingCommand{0, 0};
    MailSession m_mail;
    QTextToSpeech* m_speech = nullptr;
    QString m_lastSpoken;
    bool m_quitRequested = false;
    // The windows the Window menu lists, in the order they opened, and the one it ticks. An entry
    // follows its window, not a caption: a window that renames itself keeps one entry.
    QList<QPointer<QWidget>> m_windowEntries;
    QPointer<QWidget> m_currentEntry;
    // The last window other than a helper that was active: the window the user works in, which
    // a helper opens beside and hands the front back to when it closes.
    QPointer<QMdiSubWindow> m_workWindow;
    // The main title without the window in front: the program and the databases in use.
    QString m_captionBase = QStringLiteral("Cartwise");
    // Title changes made by others that ours answered since the window in front last changed:
    // a maximised sub-window writes its own form of the title, and answering it for ever would
    // keep the program busy.
    int m_titleAnswers = 0;
};

} // namespace cw
