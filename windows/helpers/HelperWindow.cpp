#include "windows/helpers/HelperWindow.h"

#include "lib/mduFormSettings.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace cw {
namespace {

class ActivationWatch : public QObject {
public:
    ActivationWatch(QObject* parent, std::function<void(bool)> changed) : QObject(parent), m_changed(std::move(changed)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            m_changed(true);
        else if (event->type() == QEvent::WindowDeactivate)
            m_changed(false);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> m_changed;
};

// Esc that no control of the window took (a cell being typed takes it back, a list open over
// the window closes itself) comes to the window, as it comes to a dialog.
class EscapeWatch : public QObject {
public:
    EscapeWatch(QObject* parent, std::function<void()> close) : QObject(parent), m_close(std::move(close)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A list or grid takes every key, Esc too, but has no use for it unless a cell is typed in.
        const bool reaches = watched == parent() || (qobject_cast<QAbstractItemView*>(watched) && watched == QApplication::focusWidget());
        if (reaches && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                m_close();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_close;
};

} // namespace

QWidget* helperFrame(QWidget* window)
{
    return mduFormLib::PlacedWindow(window);
}

void placeHelperWindow(QWidget* window, int widthTwips, int heightTwips, bool inFront)
{
    const Qt::WindowFlags front = inFront ? Qt::WindowStaysOnTopHint : Qt::WindowFlags();
    const QSize size(mduFormLib::TwipsToPixels(widthTwips), mduFormLib::TwipsToPixels(heightTwips));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        const bool visible = sub->isVisible();
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint | front);
        sub->setFixedSize(size);
        if (visible)
            sub->show();
        return;
    }
    window->setWindowFlags(window->windowFlags() | front);
    window->setFixedSize(size);
}

void closeOnEscape(QWidget* window, std::function<void()> close)
{
    auto* watch = new EscapeWatch(window, std::move(close));
    window->installEventFilter(watch);
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        view->installEventFilter(watch);
}

void watchActivation(QWidget* window, std::function<void(bool active)> changed)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window,
                         [changed](Qt::WindowStates before, Qt::WindowStates now) {
                             if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                                 changed(true);
                             else if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
                                 changed(false);
                         });
        return;
    }
    window->installEventFilter(new ActivationWatch(window, std::move(changed)));
}

HelperWindow::HelperWindow(const QString& formName, int widthTwips, int heightTwips, QWidget* parent)
    : HelperWindow(formName, widthTwips, heightTwips, true, parent)
{
}

HelperWindow::HelperWindow(const QString& formName, int widthTwips, int heightTwips, bool inFront, QWidget* parent)
    : QWidget(parent), m_width(widthTwips), m_height(heightTwips), m_inFront(inFront)
{
    setObjectName(formName);
    // The frame opens it beside the window worked in, whose state it leaves alone, and gives
    // that window the front again when it closes.
    setProperty("standsBesideWork", true);
    connect(&WindowRegistry::instance(), &WindowRegistry::formOpened, this, [this](const QString&, QWidget* window) {
        if (window != this || m_placed)
            return;
        m_placed = true;
        placeHelperWindow(this, m_width, m_height, m_inFront);
        closeOnEscape(this, [this] { escapePressed(); });
        watchActivation(this, [this](bool active) { activationChanged(active); });
        placed();
        raiseChildWindow(this);
        // The frame was active before the watch began: this first activation is told here.
        activationChanged(true);
    });
}

void HelperWindow::escapePressed()
{
    helperFrame(this)->close();
}

} // namespace cw
