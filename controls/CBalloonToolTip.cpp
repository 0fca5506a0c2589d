#include "controls/CBalloonToolTip.h"

#include "lib/mduDesktop.h"
#include "lib/mduLibText.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRegion>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace cw {

// A frameless tip window drawn as a rounded box (with a stem for the balloon shape) holding
// the icon, the title and the text. It takes no click: a press on it reaches the control under
// it, as though the balloon were not there, and ends it (the program's event filter sees the
// press). Only its close box, a window of its own standing on the balloon's corner, takes one.
class BalloonWindow : public QWidget {
public:
    explicit BalloonWindow(QWidget* owner)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                             | Qt::WindowTransparentForInput)
    {
        setObjectName(QStringLiteral("balloonTip"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        layout = new QGridLayout(this);
        layout->setHorizontalSpacing(6);
        icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("balloonIcon"));
        title = new QLabel(this);
        title->setObjectName(QStringLiteral("balloonTitle"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        text = new QLabel(this);
        text->setObjectName(QStringLiteral("balloonText"));
        text->setTextFormat(Qt::PlainText);
        close = new QToolButton(this);
        close->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        close->setAttribute(Qt::WA_ShowWithoutActivating);
        close->setObjectName(QStringLiteral("balloonClose"));
        close->setText(QStringLiteral("\u00d7"));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->adjustSize();
        closeSpace = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(icon, 0, 0);
        layout->addWidget(title, 0, 1);
        layout->addItem(closeSpace, 0, 2, 1, 1, Qt::AlignRight | Qt::AlignTop);
        layout->addWidget(text, 1, 0, 1, 3);
        setStemUp(true);
    }

    void setBalloonShape(bool balloon)
    {
        m_balloon = balloon;
        updateShape();
        update();
    }
    void setColors(const QColor& back, const QColor& fore)
    {
        m_back = back;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, fore);
        title->setPalette(p);
        text->setPalette(p);
        QPalette box = p;
        box.setColor(QPalette::Window, back);
        box.setColor(QPalette::Button, back);
        box.setColor(QPalette::ButtonText, fore);
        close->setPalette(box);
        update();
    }
    // The close box is room kept in the balloon's corner, filled by its own window.
    void setCloseBoxOn(bool on)
    {
        m_closeOn = on;
        const QSize room = on ? close->sizeHint() : QSize(0, 0);
        closeSpace->changeSize(room.width(), room.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->invalidate();
        placeCloseBox();
    }
    // The stem points up at what the balloon speaks of from below it, or down at it from above.
    void setStemUp(bool up)
    {
        m_stemUp = up;
        layout->setContentsMargins(10, 8 + (up ? kStem : 0), 8, 8 + (up ? 0 : kStem));
        updateShape();
        update();
    }
    // The stem's tip, in pixels from the balloon's left edge.
    void setStemX(int x)
    {
        m_stemX = x;
        updateShape();
        update();
    }
    // The text wraps at `width` pixels when it runs longer.
    void limitTextWidth(int width)
    {
        const QFontMetrics metrics(text->font());
        int longest = 0;
        for (const QString& line : text->text().split(QLatin1Char('\n')))
            longest = std::max(longest, metrics.horizontalAdvance(line));
        const bool wrap = longest > width;
        text->setWordWrap(wrap);
        text->setMinimumWidth(wrap ? width : 0);
        text->setMaximumWidth(wrap ? width : QWIDGETSIZE_MAX);
    }
    // The window is made with the flag, yet on X it took the clicks (a real click on it reached
    // nothing under it) until the flag was given again to the window shown.
    void passClicks()
    {
        QWindow* handle = windowHandle();
        if (!handle)
            return;
        const Qt::WindowFlags flags = handle->flags();
        handle->setFlags(flags & ~Qt::WindowTransparentForInput);
        handle->setFlags(flags | Qt::WindowTransparentForInput);
    }
    void placeCloseBox()
    {
        if (!m_closeOn || !isVisible()) {
            close->hide();
            return;
        }
        layout->activate();
        close->move(mapToGlobal(closeSpace->geometry().topLeft()));
        close->show();
    }

    QGridLayout* layout;
    QLabel* icon;
    QLabel* title;
    QLabel* text;
    QToolButton* close;
    QSpacerItem* closeSpace;
    static constexpr int kStem = 10;

protected:
    // The box with its stem, in the window's pixels.
    QPainterPath shape() const
    {
        const QRectF body = QRectF(rect()).adjusted(0.5, m_stemUp ? kStem + 0.5 : 0.5, -0.5, m_stemUp ? -0.5 : -kStem - 0.5);
        QPainterPath path;
        path.addRoundedRect(body, m_balloon ? 8 : 2, m_balloon ? 8 : 2);
        if (m_balloon) {
            // The stem's foot stands beside its tip, inside the body's straight edge.
            const double tip = std::clamp(m_stemX, 2, std::max(2, width() - 2)) + 0.5;
            const double foot = std::clamp(tip + 10, 8.5, std::max(8.5, width() - 22.5));
            const double edge = m_stemUp ? body.top() + 1 : body.bottom() - 1;
            QPainterPath stem;
            stem.moveTo(foot, edge);
            stem.lineTo(tip, m_stemUp ? 0.5 : height() - 0.5);
            stem.lineTo(foot + 14, edge);
            stem.closeSubpath();
            path = path.united(stem);
        }
        return path;
    }
    // A desktop without a compositor draws a translucent window's clear corners black: the
    // window is cut to its shape.
    void updateShape()
    {
        QPainterPath outline = shape();
        QPainterPathStroker pen;
        pen.setWidth(2);
        outline = outline.united(pen.createStroke(outline));
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        p.setBrush(m_back);
        p.drawPath(shape());
    }
    void moveEvent(QMoveEvent*) override { placeCloseBox(); }
    void resizeEvent(QResizeEvent*) override
    {
        updateShape();
        placeCloseBox();
    }
    void showEvent(QShowEvent*) override { placeCloseBox(); }
    void hideEvent(QHideEvent*) override { close->hide(); }

private:
    bool m_balloon = true;
    bool m_stemUp = true;
    bool m_closeOn = false;
    int m_stemX = 4;
    QColor m_back = QColor(255, 255, 225);
};

CBalloonToolTip::CBalloonToolTip(QObject* parent) : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_autoPop.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, [this] {
        if (m_window && !m_popupOnDemand)
            showAt(QRect(QCursor::pos(), QSize(1, 16)));
    });
    connect(&m_autoPop, &QTimer::timeout, this, [this] {
        if (m_window && !m_popupOnDemand)
            m_window->hide();
    });
}

CBalloonToolTip::~CBalloonToolTip()
{
    Destroy();
}

QWidget* CBalloonToolTip::tipWindow() const { return m_window; }

void CBalloonToolTip::applyLook()
{
    if (!m_window)
        return;
    const QPalette defaults = QApplication::palette();
    const QColor back = m_backColor != 0 ? vbColorToQColor(m_backColor) : defaults.color(QPalette::ToolTipBase);
    const QColor fore = m_foreColor != 0 ? vbColorToQColor(m_foreColor) : defaults.color(QPalette::ToolTipText);
    m_window->setColors(back, fore);
}

void CBalloonToolTip::setBackColor(VbColor color)
{
    m_backColor = color;
    applyLook();
}

void CBalloonToolTip::setForeColor(VbColor color)
{
    m_foreColor = color;
    applyLook();
}

namespace {
QPixmap iconPixmap(int icon)
{
    QStyle::StandardPixmap which;
    switch (icon) {
    case CBalloonToolTip::IconInfo: which = QStyle::SP_MessageBoxInformation; break;
    case CBalloonToolTip::IconWarning: which = QStyle::SP_MessageBoxWarning; break;
    case CBalloonToolTip::IconError: which = QStyle::SP_MessageBoxCritical; break;
    default: return QPixmap();
    }
    return QApplication::style()->standardIcon(which).pixmap(16, 16);
}
} // namespace

void CBalloonToolTip::setTitle(const QString& title)
{
    m_title = title;
    if (m_window && !title.isEmpty() && m_icon != 0) {
        m_window->title->setText(title);
        m_window->icon->setPixmap(iconPixmap(m_icon));
        m_window->adjustSize();
    }
}

void CBalloonToolTip::setIcon(int icon)
{
    m_icon = icon;
    if (m_window && !m_title.isEmpty() && icon != 0) {
        m_window->title->setText(m_title);
        m_window->icon->setPixmap(iconPixmap(icon));
        m_window->adjustSize();
    }
}

void CBalloonToolTip::setTipText(const QString& text)
{
    m_tipText = text;
    if (m_window) {
        m_window->text->setText(text);
        m_window->adjustSize();
    }
}

void CBalloonToolTip::setVisibleTime(int ms)
{
    m_visibleTime = ms;
    if (m_window)
        m_autoPop.setInterval(std::max(0, ms));
}

void CBalloonToolTip::setCloseBox(bool on)
{
    m_closeBox = on;
    if (m_window) {
        m_window->setCloseBoxOn(on);
        m_window->adjustSize();
    }
}

void CBalloonToolTip::CreateToolTip(QWidget* ParentHwnd)
{
    Destroy();
    m_parent = ParentHwnd;
    if (!ParentHwnd)
        return;
    auto* window = new BalloonWindow(ParentHwnd->window());
    m_window = window;
    window->setBalloonShape(m_style == 1);
    window->text->setText(m_tipText);
    if (!m_title.isEmpty() || m_icon != 0) {
        window->title->setText(m_title);
        window->icon->setPixmap(iconPixmap(m_icon));
    }
    window->icon->setVisible(m_icon != 0);
    window->title->setVisible(!m_title.isEmpty() || m_icon != 0);
    window->setCloseBoxOn(m_closeBox);
    connect(window->close, &QToolButton::clicked, this, &CBalloonToolTip::Destroy);
    applyLook();
    m_autoPop.setInterval(std::max(0, m_visibleTime));
    m_delay.setInterval(std::max(0, m_delayTime));
    window->adjustSize();
    if (!m_popupOnDemand)
        ParentHwnd->installEventFilter(this);
}

bool CBalloonToolTip::eventFilter(QObject* watched, QEvent* event)
{
    // A tip that is not tracked shows itself while the mouse rests over its window.
    if (watched == m_parent && m_window && !m_popupOnDemand) {
        if (event->type() == QEvent::Enter) {
            m_delay.start();
        } else if (event->type() == QEvent::Leave) {
            m_delay.stop();
            m_window->hide();
        }
    }
    if (m_watching && m_window && m_window->isVisible() && endsTrackedBalloon(watched, event))
        hideTracked();
    return QObject::eventFilter(watched, event);
}

bool CBalloonToolTip::endsTrackedBalloon(QObject* watched, QEvent* event) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // The balloon's close box is a window of its own: its click closes the balloon itself.
    if (!widget || widget == m_window || m_window->isAncestorOf(widget) || widget == m_window->close)
        return false;
    // The window the balloon speaks of: the record window inside the program's frame, or the
    // top-level window.
    const auto holds = [this](const QWidget* w) { return m_parent && (w == m_parent || w->isAncestorOf(m_parent)); };
    // Another window: a top-level one (not a tip or a popup list) or one inside the frame.
    const auto otherWindow = [&]() {
        const bool window = (widget->isWindow() && widget->windowType() != Qt::ToolTip && widget->windowType() != Qt::Popup)
                            || qobject_cast<QMdiSubWindow*>(widget);
        return window && !holds(widget);
    };
    // Keys leave it standing: a word said while a cell is typed in ("holds at most 255
    // characters") must still stand when the cell is left by Enter or Tab.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::Hide:
    case QEvent::Close:
        return holds(widget);
    case QEvent::WindowDeactivate:
        return holds(widget);
    case QEvent::WindowActivate:
    case QEvent::Show:
        return otherWindow();
    default:
        return false;
    }
}

void CBalloonToolTip::watchTracked(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void CBalloonToolTip::hideTracked()
{
    watchTracked(false);
    if (m_window)
        m_window->hide();
    m_shown = false;
}

CBalloonToolTip::Placement CBalloonToolTip::placeBeside(const QSize& size, const QRect& area, const QRect& screen,
                                                        bool centered)
{
    Placement place;
    const int tipX = area.left() + area.width() / 2;
    const int below = area.top() + area.height();
    const int above = area.top() - size.height();
    const int roomBelow = screen.bottom() + 1 - below;
    const int roomAbove = area.top() - screen.top();
    // Below what it speaks of, as a tip hangs from its point; above it where the screen ends
    // first; where neither holds it, on the side with more room, kept on the screen.
    place.stemUp = size.height() <= roomBelow || (size.height() > roomAbove && roomBelow >= roomAbove);
    int top = place.stemUp ? below : above;
    top = std::max(screen.top(), std::min(top, screen.bottom() + 1 - size.height()));
    int left = centered ? tipX - size.width() / 2 : tipX - 4;
    left = std::max(screen.left(), std::min(left, screen.right() + 1 - size.width()));
    place.frame = QRect(QPoint(left, top), size);
    place.stemX = tipX - left;
    return place;
}

int CBalloonToolTip::textWidthFor(const QRect& screen, const QFont& font)
{
    // A line of about sixty characters reads at a glance; the balloon's edges and margins
    // (18 pixels) and a pixel of screen on each side stand around it.
    const int readable = 60 * QFontMetrics(font).averageCharWidth();
    return std::max(1, std::min(readable, screen.width() - 20));
}

void CBalloonToolTip::showAt(const QRect& area)
{
    if (!m_window)
        return;
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(area.center() - QPoint(400, 300), QSize(800, 600));
    m_window->limitTextWidth(textWidthFor(free, m_window->text->font()));
    m_window->setStemUp(true);
    m_window->adjustSize();
    const Placement place = placeBeside(m_window->size(), area, free, m_centered);
    m_window->setStemUp(place.stemUp);
    m_window->setStemX(place.stemX);
    m_window->setGeometry(place.frame);
    m_window->show();
    m_window->passClicks();
    m_window->placeCloseBox();
    if (!m_popupOnDemand && m_visibleTime > 0)
        m_autoPop.start();
    // A balloon shown at a place stays until what it speaks of is gone from the person's eyes:
    // left standing, it showed over the next window opened.
    watchTracked(m_popupOnDemand);
}

void CBalloonToolTip::Show(int X, int Y)
{
    if (m_window && m_parent)
        showAt(QRect(m_parent->mapToGlobal(QPoint(X, Y)), QSize(1, 1)));
    m_shown = true;
}

void CBalloonToolTip::ShowWarningBeside(QWidget* hwnd, const QString& strTitle, const QString& strMsg, const QRect& area)
{
    setUpWarning(hwnd, strTitle, strMsg, true);
    if (m_window && m_parent)
        showAt(QRect(m_parent->mapToGlobal(area.topLeft()), area.size()));
    m_shown = true;
    // A refusal said as its cell or box is left shows while the focus is on its way to the next
    // control: that move is not the one that ends it. Left standing after it, a balloon went
    // along through fourteen more Tabs.
    m_focusAtShow = QApplication::focusWidget();
    if (!m_focusWatch)
        m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &CBalloonToolTip::focusMoved);
}

void CBalloonToolTip::focusMoved(QWidget* old, QWidget* now)
{
    if (!m_window || !m_parent || !m_window->isVisible())
        return;
    if (now && now == m_focusAtShow) {
        m_focusAtShow = nullptr;
        return;
    }
    m_focusAtShow = nullptr;
    const auto inside = [this](const QWidget* w) { return w && (w == m_parent || m_parent->isAncestorOf(w)); };
    // Between a control and its own parts (a grid's cell editor, a box's text) the keyboard stays.
    if (inside(old) && inside(now))
        return;
    Destroy();
}

void CBalloonToolTip::Destroy()
{
    watchTracked(false);
    if (m_focusWatch)
        disconnect(m_focusWatch);
    m_focusWatch = {};
    m_focusAtShow = nullptr;
    m_delay.stop();
    m_autoPop.stop();
    if (m_parent)
        m_parent->removeEventFilter(this);
    if (m_window) {
        m_window->hide();
        m_window->deleteLater();
        m_window = nullptr;
    }
    m_shown = false;
}

QPoint CBalloonToolTip::twipsToClientPixels(int X, int Y)
{
    const double x = X / twipsPerPixelX() - 1;
    const double y = Y / twipsPerPixelY() - 1;
    return QPoint(int(std::nearbyint(x)), int(std::nearbyint(y)));
}

void CBalloonToolTip::Move(int X, int Y)
{
    const QPoint p = twipsToClientPixels(X, Y);
    Show(p.x(), p.y());
}

void CBalloonToolTip::BalloonInfoSetup(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int intMaxLength)
{
    m_style = 1;
    m_icon = IconInfo;
    m_title = strTitle;
    m_tipText = intMaxLength > 0 ? mduLib::WrapText(strMsg, intMaxLength) : strMsg;
    m_backColor = vbRgb(192, 255, 192);
    m_foreColor = qColorToVbColor(QApplication::palette().color(QPalette::ToolTipText));
    m_delayTime = 500;
    m_visibleTime = 10000;
    m_centered = false;
    CreateToolTip(hwnd);
}

void CBalloonToolTip::ShowBalloonInfo(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int X, int Y, int intMaxLength)
{
    if (!mduLib::BalloonTipsEnabled())
        return;
    m_popupOnDemand = true;
    BalloonInfoSetup(hwnd, strTitle, strMsg, intMaxLength);
    Move(X, Y);
    setCloseBox(true);
}

void CBalloonToolTip::ShowBalloonInfoXY(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int intMaxLength)
{
    m_popupOnDemand = true;
    BalloonInfoSetup(hwnd, strTitle, strMsg, intMaxLength);
    const QPoint at = hwnd ? hwnd->mapFromGlobal(QCursor::pos()) : QPoint();
    Show(at.x(), at.y());
    setCloseBox(true);
}

void CBalloonToolTip::ReloadBalloonInfo(const QString& strMsg, int X, int Y)
{
    setTipText(strMsg);
    Move(X, Y);
}

void CBalloonToolTip::ShowBalloonError(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int X, int Y)
{
    m_style = 1;
    m_icon = IconError;
    m_title = strTitle;
    m_tipText = strMsg;
    m_backColor = vbRgb(192, 255, 255);
    m_foreColor = vbRgb(255, 0, 0);
    m_popupOnDemand = true;
    CreateToolTip(hwnd);
    Move(X, Y);
}

void CBalloonToolTip::setUpWarning(QWidget* hwnd, const QString& strTitle, const QString& strMsg, bool onDemand)
{
    m_style = 1;
    m_icon = IconWarning;
    m_title = strTitle;
    m_tipText = strMsg;
    m_backColor = vbRgb(255, 255, 192);
    m_foreColor = vbRgb(0, 0, 192);
    m_popupOnDemand = onDemand;
    CreateToolTip(hwnd);
}

void CBalloonToolTip::BalloonWarningSetup(QWidget* hwnd, const QString& strTitle, const QString& strMsg)
{
    setUpWarning(hwnd, strTitle, strMsg, false);
}

void CBalloonToolTip::ShowBalloonWarning(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int X, int Y)
{
    setUpWarning(hwnd, strTitle, strMsg, true);
    Move(X, Y);
}

} // namespace cw
