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

// The least size a window is of use at: below it, a window shows its title bar and little
// more (a sub-window shown maximized before it had a size restores to a sliver of 1800 by 420).
constexpr int kLeastWidth = 2400;
constexpr int kLeastHeight = 1500;

bool normalState(const QWidget* w)
{
    return !w->isMinimized() && !w->isMaximized();
}

bool usableSize(int widthTwips, int heightTwips)
{
    return widthTwips >= kLeastWidth && heightTwips >= kLeastHeight;
}

// Runs `place` on the window as it stands in the normal state. A maximized or minimized window
// takes the placement for when it is restored and keeps its state: placed only while it is
// normal, a window opened beside a maximized one would restore to whatever size it had before
// it was first shown.
template <class Place>
void placeNormal(QWidget* w, Place place)
{
    const Qt::WindowStates state = w->windowState();
    if (normalState(w)) {
        place();
        return;
    }
    w->setWindowState(state & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    place();
    w->setWindowState(state);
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
    QList<QPair<QString, int>> values = {
        {QStringLiteral("Window Top"), PixelsToTwips(w->y())},
        {QStringLiteral("Window Left"), PixelsToTwips(w->x())},
    };
    // A size too small to use is not kept: the window would open as a sliver from then on.
    const int height = PixelsToTwips(w->height());
    const int width = PixelsToTwips(w->width());
    if (usableSize(width, height))
        values += {{QStringLiteral("Window Height"), height}, {QStringLiteral("Window Width"), width}};
    for (const auto& [key, twips] : values)
        SetSettingUnlessLocked(key, QString::number(twips), settings, userFile);
}

void RestoreWindowPlacement(QWidget* window, const SettingsArray& settings)
{
    QWidget* w = PlacedWindow(window);
    if (!w)
        return;
    auto value = [&](const char* key, int lockedDefault) -> std::optional<int> {
        const std::optional<int> v = wholeNumber(mduLib::GetProperty(QLatin1String(key), settings));
        if (v == -1)
            return lockedDefault;
        return v;
    };
    placeNormal(w, [&] {
        auto width = value("Window Width", kDefaultWidth);
        auto height = value("Window Height", kDefaultHeight);
        // A size too small to use (kept before it was refused) leaves the window its normal one.
        if (!usableSize(width.value_or(PixelsToTwips(w->width())), height.value_or(PixelsToTwips(w->height()))))
            width = height = std::nullopt;
        if (width)
            w->resize(TwipsToPixels(*width), w->height());
        if (height)
            w->resize(w->width(), TwipsToPixels(*height));
        if (const auto top = value("Window Top", 0))
            w->move(w->x(), TwipsToPixels(*top));
        if (const auto left = value("Window Left", 0))
            w->move(TwipsToPixels(*left), w->y());
    });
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
    if (!w)
        return;
    placeNormal(w, [&] { w->resize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips)); });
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
