#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace cw::test {

// The popup on screen once it has the keyboard, as a hand finds it; nullptr before then. The
// offscreen platform hands a shown popup the activation only as the window system's events are
// next read: a popup answered or closed before then passes that activation on to no window once
// it is gone, and the keys typed after it find no window to go to. On an X server the popup grabs
// the keyboard as it shows.
inline QWidget* shownPopup()
{
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup)
        return nullptr;
    if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
        QGuiApplication::focusWindow() != popup->windowHandle())
        return nullptr;
    return popup;
}

} // namespace cw::test
