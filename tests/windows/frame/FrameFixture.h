#pragma once

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "platform/Mail.h"
#include "shell/MainWindowApi.h"
#include "shell/mduCartwise.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/windows/frame/TestRecordWindow.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>


namespace cw::test {

// The main window as the record windows see it: the status bar's texts and the popups asked for,
// and the program's one balloon, which the main window owns.
class StatusMainWindow final : public MainWindowApi {
public:
    StatusMainWindow()
    {
        installMainWindow(this);
        gBalloonToolTip = &balloon;
    }
    ~StatusMainWindow() override
    {
        gBalloonToolTip = nullptr;
        installMainWindow(nullptr);
    }

    QWidget* window() override { return &m_window; }
    void ShowEye() override {}
    void setStatusMessage(const QString& text) override { statusTexts.append(text); }
    void ShowPopupMenu(const QStringList& items, const QString& activateBy, int, int, int, const QString&) override
    {
        popups.append({activateBy, items});
    }
    void DoSoftwareMenuItem(int, int) override {}
    bool ShowFontDialog(FontChoice&) override { return false; }
    void HideStartPicture() override {}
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

    // The status texts that were not empty, in order.
    QStringList shownTexts() const
    {
        QStringList out;
        for (const QString& t : statusTexts)
            if (!t.isEmpty())
                out << t;
        return out;
    }

    QStringList statusTexts;
    QList<QPair<QString, QStringList>> popups;
    QList<QPointer<QWidget>> children;
    QPointer<QWidget> active;
    CBalloonToolTip balloon;

private:
    QWidget m_window;
    MailSession m_mail;
};

// A test household with its folders, a main window for the status bar and scripted boxes.
class FrameFixture : public ::testing::Test {
protected:
    FrameFixture()
    {
        home.setGlobals();
        QString error;
        EXPECT_TRUE(mduCartwise::SetUpFolders(home.home(), QStringLiteral(CW_SOURCE_DIR "/share"), &error)) << error.toStdString();
        writeDefaultSettings(QStringLiteral("frmTestRecord"));
        writeDefaultSettings(QStringLiteral("frmOtherRecord"));
        mdi.resize(1400, 1000);
        mdi.show();
    }

    static void writeDefaultSettings(const QString& form)
    {
        QFile file(gIniFolder + form + QStringLiteral(".ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Window Default Size=Normal,Normal,Maximized\r\nWindow Top=0\r\nWindow Left=0\r\n"
                   "Window Width=9100\r\nWindow Height=6000\r\nBackground Color=Default,Default,White\r\n"
                   "Selected Color=Red,Red,Blue\r\nType Ahead in Seconds=1\r\nAuto Speak Item=No,Yes,No\r\n"
                   "Auto Show Balloon Tips=Yes,Yes,No\r\n");
    }

    // The window shown in the MDI area (so loaded), its deferred steps not yet run. The area owns
    // it; closing it destroys it.
    frmTestRecord* openWindow(const QString& form = QStringLiteral("frmTestRecord"))
    {
        auto* window = new frmTestRecord(form);
        QMdiSubWindow* sub = mdi.addSubWindow(window);
        sub->show();
        return window;
    }

    // The window with its name list and summaries, showing its first record.
    frmTestRecord* openLoaded(const QString& form = QStringLiteral("frmTestRecord"))
    {
        frmTestRecord* window = openWindow(form);
        window->RunNextTrigger();
        window->RunNextTrigger();
        window->RunNextTrigger();
        return window;
    }

    // Types a name into the name box and presses Enter, as a user would.
    static void typeName(frmTestRecord* w, const QString& text)
    {
        w->cboName()->setFocus();
        w->cboName()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboName(), text);
        QTest::keyClick(w->cboName(), Qt::Key_Return);
    }

    static void typeDescription(frmTestRecord* w, const QString& text)
    {
        w->txtDescription->selectAll();
        QTest::keyClicks(w->txtDescription, text);
    }

    // Closes the window as its close box does; a window that closed is destroyed at once.
    static void closeWindow(QWidget* window)
    {
        window->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QVariant productValue(const QString& name, const QString& column)
    {
        clsProduct p;
        p.SetDatabase(&home.product());
        if (p.GetIDByName(name) == -1)
            return QVariant();
        return p.TableObject().GetField(column);
    }

    testdb::TestHousehold home;
    ScriptedMessageService boxes;
    StatusMainWindow main;
    QMdiArea mdi;
};

} // namespace cw::test
