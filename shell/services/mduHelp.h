#pragma once

#include <QString>

#include <functional>

class QWidget;

// Context help, the tips window and the tips switch. Help is a folder of HTML pages shipped in
// the program's Help folder, one page per help context number ("<number>.html") beside
// "index.html"; a page opens in the desktop's browser.

namespace cw::mduFormLib {

// The page of a help context; the index page when the context has none.
QString HelpPagePath(int context);
// Opens help at the active window's help context (its "HelpContextID" property); a window whose
// context is 0 is given 100 first and keeps it. False when no page, not even the index, exists.
bool ShowContextHelp();
bool ShowHelpIndex();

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
