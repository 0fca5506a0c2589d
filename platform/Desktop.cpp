/*
 * Answers desktop requests through Qt's services, finding helper programs on the search path.
 * Callers go through desktop(), which returns the installed replacement or, while none is set, one
 * shared RealDesktop. The pointer is read on each call, so a reference kept from before
 * installDesktop() still leads to the old object.
 */
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace cw {
namespace {

class RealDesktop final : public IDesktop {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        const QString path = QStandardPaths::findExecutable(program);
        // A missing program ends here, before any process is started.
        if (path.isEmpty())
            return false;
        return QProcess::startDetached(path, arguments);
    }

    bool programAvailable(const QString& program) const override
    {
        return !QStandardPaths::findExecutable(program).isEmpty();
    }

    QString schemeHandler(const QString& scheme) const override
    {
        const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (mime.isEmpty())
            return QString();
        QProcess query;
        query.start(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
        // The query reads a few files; a desktop that does not answer in seconds has no handler to offer.
        if (!query.waitForFinished(5000)) {
            // A false result also covers a query that failed to start. The second wait lets the
            // killed process end before the QProcess is destroyed.
            query.kill();
            query.waitForFinished(1000);
            return QString();
        }
        // The output ends in a newline, which would otherwise stay part of the entry's name.
        return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    }

    QString autostartFolder() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    }

    QString desktopFolder() const override
    {
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }

    QString programPath() const override { return QCoreApplication::applicationFilePath(); }
};

IDesktop* g_installed = nullptr;

} // namespace

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/icons/example.cartwise.Cartwise.svg"));
}

IDesktop& desktop()
{
    static RealDesktop real;
    return g_installed ? *g_installed : real;
}

void installDesktop(IDesktop* desktop)
{
    g_installed = desktop;
}

} // namespace cw
