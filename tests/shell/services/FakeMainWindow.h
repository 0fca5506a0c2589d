/*
 * Plays the application's main window for service tests. Constructing it registers it through
 * installMainWindow and destroying it registers nullptr, so a test keeps one alive for as long as
 * its services need a main window. Requests land in public fields that the test reads afterwards,
 * while the active child, the child list and the font choice come from fields it fills beforehand.
 */
#pragma once

#include "platform/Mail.h"
#include "shell/MainWindowApi.h"

#include <QPointer>
#include <QWidget>

namespace cw::test {

// A main window for the window services: records what they asked of it and answers from what
// the test set. Installed for its lifetime.
class FakeMainWindow final : public MainWindowApi {
public:
    struct Popup {
        QStringList items;
        QString activateBy;
    };

    FakeMainWindow() { installMainWindow(this); }
    ~FakeMainWindow() override { installMainWindow(nullptr); }
    FakeMainWindow(const FakeMainWindow&) = delete;
    FakeMainWindow& operator=(const FakeMainWindow&) = delete;

    QWidget* window() override { return &m_window; }
    void ShowEye() override { ++eyeShown; }
    void setStatusMessage(const QString& text) override { statusText = text; }
    // Returns at once without opening a menu; the three numbers and the last string are dropped.
    void ShowPopupMenu(const QStringList& items, const QString& activateBy, int, int, int, const QString&) override
    {
        popups.append({items, activateBy});
    }
    void DoSoftwareMenuItem(int group, int index) override { menuItemsRun.append({group, index}); }
    // An unset fontAnswer plays a cancelled dialog: false comes back and choice keeps its value.
    bool ShowFontDialog(FontChoice& choice) override
    {
        if (!fontAnswer)
            return false;
        choice = *fontAnswer;
        return true;
    }
    void HideStartPicture() override { startPictureHidden = true; }
    MailSession& mailSession() override { return m_mail; }
    QList<QWidget*> childWindows() const override
    {
        QList<QWidget*> out;
        for (const auto& w : children)
            if (w)
                out.append(w.data());
        return out;
    }
    QWidget* activeChild() const override { return active.data(); }

    int eyeShown = 0;
    QString statusText;
    QList<Popup> popups;
    QList<QPair<int, int>> menuItemsRun;
    std::optional<FontChoice> fontAnswer;
    bool startPictureHidden = false;
    // Guarded pointers turn null when a window dies, and childWindows() skips those.
    QList<QPointer<QWidget>> children;
    QPointer<QWidget> active;

private:
    QWidget m_window;
    MailSession m_mail;
};

} // namespace cw::test
