#include "lib/mduFormSettings.h"

#include "lib/Globals.h"
#include "lib/mduFiles.h"
#include "lib/mduLibSettings.h"
#include "platform/VbValue.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace cw::mduFormLib {
namespace {

constexpr int kDefaultWidth = 9100;
constexpr int kDefaultHeight = 6000;

double logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

// A stored placement value as a whole number; nullopt for a hand-edited text that is no number.
std::optional<int> wholeNumber(const QString& text)
{
    if (!vb::IsNumeric(text))
        return std::nullopt;
    try {
        return vb::CLng(text);
    } catch (const vb::ConversionError&) {
        return std::nullopt;
    }
}

bool normalState(const QWidget* w)
{
    return !w->isMinimized() && !w->isMaximized();
}

} // namespace

QString UserSettingsPath(const QString& windowName)
{
    return gUserFolder + mduLib::WithIniExtension(windowName);
}

QString DefaultSettingsPath(const QString& windowName)
{
    return gIniFolder + mduLib::WithIniExtension(windowName);
}

SettingsArray LoadFormSettings(const QString& windowName, SettingsArray& settings)
{
    settings = SettingsArray{SettingRecord{}};
    const QString userFile = UserSettingsPath(windowName);
    const QString defaultFile = DefaultSettingsPath(windowName);
    if (!QFileInfo(userFile).isFile()) {
        if (QFileInfo(defaultFile).isFile())
            mduLib::CopyFileConfirm(defaultFile, userFile, true);
    } else if (QFileInfo(defaultFile).isFile()) {
        // Whole seconds decide, as the file dates are kept to the second.
        const qint64 user = QFileInfo(userFile).lastModified().toSecsSinceEpoch();
        const qint64 shipped = QFileInfo(defaultFile).lastModified().toSecsSinceEpoch();
        if (user - shipped < 0)
            mduLib::MergeDefaultSettings(userFile, defaultFile, userFile);
    }
    mduLib::LoadPropertyFile(userFile, settings);
    return settings;
}

void SetSettingUnlessLocked(const QString& key, const QString& value, SettingsArray& settings, const QString& path)
{
    if (wholeNumber(mduLib::GetProperty(key, settings)) == -1)
        return;
    mduLib::SetPropertyAndSave(key, value, settings, path);
}

void SaveWindowPlacement(QWidget* window, const QString& userFile, SettingsArray& settings)
{
    QWidget* w = PlacedWindow(window);
    if (!w || !normalState(w))
        return;
    mduLib::LoadPropertyFile(userFile, settings);
    const QList<QPair<QString, int>> values = {
        {QStringLiteral("Window Top"), PixelsToTwips(w->y())},
        {QStringLiteral("Window Left"), PixelsToTwips(w->x())},
        {QStringLiteral("Window Height"), PixelsToTwips(w->height())},
        {QStringLiteral("Window Width"), PixelsToTwips(w->width())},
    };
    for (const auto& [key, twips] : values)
        SetSettingUnlessLocked(key, QString::number(twips), settings, userFile);
}

void RestoreWindowPlacement(QWidget* window, const SettingsArray& settings)
{
    QWidget* w = PlacedWindow(window);
    if (!w || !normalState(w))
        return;
    auto value = [&](const char* key, int lockedDefault) -> std::optional<int> {
        const std::optional<int> v = wholeNumber(mduLib::GetProperty(QLatin1String(key), settings));
        if (v == -1)
            return lockedDefault;
        return v;
    };
    if (const auto width = value("Window Width", kDefaultWidth))
        w->resize(TwipsToPixels(*width), w->height());
    if (const auto height = value("Window Height", kDefaultHeight))
        w->resize(w->width(), TwipsToPixels(*height));
    if (const auto top = value("Window Top", 0))
        w->move(w->x(), TwipsToPixels(*top));
    if (const auto left = value("Window Left", 0))
        w->move(TwipsToPixels(*left), w->y());
}

void ApplyWindowDefaultSize(QWidget* window, const QString& sizeText)
{
    QWidget* w = PlacedWindow(window);
    if (!w)
        return;
    if (sizeText == QStringLiteral("Maximized")) {
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    } else if (sizeText == QStringLiteral("Normal")) {
        SetFormSize(window, kDefaultWidth, kDefaultHeight);
    } else if (sizeText.contains(u'&')) {
        const qsizetype at = sizeText.indexOf(u'&');
        const double width = vb::Val(sizeText.left(at).trimmed());
        const double height = vb::Val(sizeText.mid(at + 1).trimmed());
        SetFormSize(window, qRound(width), qRound(height));
    }
}

void SetFormSize(QWidget* window, int widthTwips, int heightTwips)
{
    QWidget* w = PlacedWindow(window);
    if (!w || !normalState(w))
        return;
    w->resize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

bool AutoShowBalloonTips(const SettingsArray& settings)
{
    return mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Auto Show Balloon Tips"), settings));
}

QWidget* PlacedWindow(QWidget* window)
{
    if (!window)
        return nullptr;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return frame;
    return window;
}

int PixelsToTwips(int pixels)
{
    return qRound(pixels * 1440.0 / logicalDpi());
}

int TwipsToPixels(int twips)
{
    return qRound(twips * logicalDpi() / 1440.0);
}

} // namespace cw::mduFormLib
