#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace cw {
struct ErrorInfo;
}

// Context help, the tips window and the tips switch. Help is a folder of HTML pages shipped in
// the program's Help folder: one page per help context number ("<number>.html"), the contents
// "index.html", and an index made of the keywords each page names in its
// <meta name="keywords" content="one; two"> line. A help window of the program shows them; with
// none registered (a program without windows) the desktop's browser does.

namespace cw::mduFormLib {

// The contents page, and the page of a help context (whether or not it exists).
QString HelpContentsPath();
QString HelpPagePath(int context);
// The help context of a window: its "HelpContextID" property, else the context of its form
// name's page, else 100. A window found at 0 is given that context and keeps it.
int HelpContextOf(QWidget* window);
// F1: the page of the window in front (the active child of the main window, else the active
// window). A missing page is named in a box, and the contents show instead when they exist.
// False when nothing could be shown.
bool ShowContextHelp();
// The Help button of an error box: the error's own help context when it has one, else the page
// of the window the failure came from (the window holding `origin`, else the active child of the
// main window); with no window yet, the contents. Before the main window is made (the start's
// boxes) the contents open in the desktop's browser, which stays when a start that failed ends
// the program. False when nothing could be shown.
bool ShowErrorHelp(const ErrorInfo& error, QWidget* origin);
// Hands ShowErrorHelp to the error boxes; the start and the main window call it.
void InstallErrorHelp();
// Help > Contents and Help > Index: the contents page, and the index with its search box.
bool ShowHelpContents();
bool ShowHelpIndex();
// Shows one page (a file path, an anchor after "#" allowed); a missing file is named in a box.
bool ShowHelpPage(const QString& path);

struct HelpIndexEntry {
    QString keyword;
    QString title;   // the page's <title>
    QString page;    // the page's path
};
// Every keyword of every page of the folder, ordered by keyword (case ignored) then title.
QList<HelpIndexEntry> ReadHelpIndex(const QString& folder);

// F1 anywhere in the program opens the context help, once per key stroke: windows that handle
// the key themselves no longer see it. Lasts as long as `owner`.
void InstallHelpKey(QObject* owner);

// The help window comes from the windows above, as the tips window does. It answers by name
// ShowPage(QString path) and ShowIndex(); the factory returns the one window, made or raised.
void RegisterHelpWindow(std::function<QWidget*()> factory);

// The training videos of a folder: its ".avi" files (the extension as written: "Guide.AVI" is
// not one), by name.
QStringList TrainingVideoFiles(const QString& folder);

// The tips window comes from the windows above; the program registers how to make one.
// The window answers LoadTipsFile(QString) by name.
void RegisterTipsWindow(std::function<QWidget*(QWidget* parent)> factory);
// "Show Tips at Startup" in section "Options" of the program's settings; missing counts as 1.
bool TipsAtStartupOn();
// When the switch is on, hides the start picture and shows the tips.
void ShowTipsAtStartup();
// Makes the tips window, centres it across and at a third down the main window, loads the tips
// file ("<Help folder>CartwiseTips.txt") and shows it without blocking. The window, or nullptr.
QWidget* ShowTips();
QString TipsFilePath();

} // namespace cw::mduFormLib
