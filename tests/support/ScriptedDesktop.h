#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <QSet>
#include <QTemporaryDir>

namespace cw::test {

// Records what the program asked the desktop to open or start, answers from what the test set,
// and keeps the autostart and desktop folders in a temporary folder of its own.
class ScriptedDesktop final : public IDesktop {
public:
    struct Started {
        QString program;
        QStringList arguments;
    };

    ScriptedDesktop() { installDesktop(this); }
    ~ScriptedDesktop() override { installDesktop(nullptr); }
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    bool openUrl(const QUrl& url) override
    {
        m_opened.append(url);
        return m_openSucceeds;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        if (!m_programs.contains(program))
            return false;
        m_started.append({program, arguments});
        return true;
    }
    bool programAvailable(const QString& program) const override { return m_programs.contains(program); }
    // Every scheme has a handler unless the test took it away.
    QString schemeHandler(const QString& scheme) const override
    {
        return m_withoutHandler.contains(scheme) ? QString() : QStringLiteral("scripted-") + scheme + QStringLiteral(".desktop");
    }
    void removeSchemeHandler(const QString& scheme) { m_withoutHandler.insert(scheme); }
    QString autostartFolder() const override { return m_folder.path() + QStringLiteral("/autostart"); }
    QString desktopFolder() const override { return m_folder.path() + QStringLiteral("/Desktop"); }
    QString programPath() const override { return QStringLiteral("/opt/Cartwise/bin/Cartwise"); }

    void setOpenSucceeds(bool succeeds) { m_openSucceeds = succeeds; }
    void addProgram(const QString& program) { m_programs.insert(program); }
    const QList<QUrl>& opened() const { return m_opened; }
    const QList<Started>& started() const { return m_started; }

private:
    QTemporaryDir m_folder;
    bool m_openSucceeds = true;
    QSet<QString> m_programs;
    QSet<QString> m_withoutHandler;
    QList<QUrl> m_opened;
    QList<Started> m_started;
};

} // namespace cw::test
