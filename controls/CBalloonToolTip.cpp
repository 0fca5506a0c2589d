#include "controls/CBalloonToolTip.h"

#include "lib/mduDesktop.h"
#include "lib/mduLibText.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace cw {

// A frameless tip window drawn as a rounded box (with a stem for the balloon shape) holding
// the icon, the title, the text and the close box.
class BalloonWindow : public QWidget {
public:
    explicit BalloonWindow(QWidget* owner)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("balloonTip"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(10, 8 + kStem, 8, 8);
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
        close->setObjectName(QStringLiteral("balloonClose"));
        close->setText(QStringLiteral("\u00d7"));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(icon, 0, 0);
        layout->addWidget(title, 0, 1);
        layout->addWidget(close, 0, 2, Qt::AlignRight | Qt::AlignTop);
        layout->addWidget(text, 1, 0, 1, 3);
        close->hide();
    }

    void setBalloonShape(bool balloon)
    {
        m_balloon = balloon;
        update();
    }
    void setColors(const QColor& back, const QColor& fore)
    {
        m_back = back;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, fore);
        title->setPalette(p);
        text->setPalette(p);
        update();
    }

    QLabel* icon;
    QLabel* title;
    QLabel* text;
    QToolButton* close;
    static constexpr int kStem = 10;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF body = QRectF(rect()).adjusted(0.5, kStem + 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(body, m_balloon ? 8 : 2, m_balloon ? 8 : 2);
        if (m_balloon) {
            QPainterPath stem;
            stem.moveTo(14, body.top() + 1);
            stem.lineTo(4, 0.5);
            stem.lineTo(28, body.top() + 1);
            stem.closeSubpath();
            path = path.united(stem);
        }
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        p.setBrush(m_back);
        p.drawPath(path);
    }

private:
    bool m_balloon = true;
    QColor m_back = QColor(255, 255, 225);
};

CBalloonToolTip::CBalloonToolTip(QObject* parent) : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_autoPop.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, [this] {
        if (m_window && !m_popupOnDemand)
            showAtGlobal(QCursor::pos() + QPoint(0, 16));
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
        m_window->close->setVisible(on);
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
    window->close->setVisible(m_closeBox);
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
    if (!widget || widget == m_window || m_window->isAncestorOf(widget))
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

void CBalloonToolTip::showAtGlobal(const QPoint& point)
{
    if (!m_window)
        return;
    m_window->adjustSize();
    QPoint topLeft = point - QPoint(4, 0);
    if (m_centered)
        topLeft.rx() -= m_window->width() / 2;
    m_window->move(topLeft);
    m_window->show();
    if (!m_popupOnDemand && m_visibleTime > 0)
        m_autoPop.start();
    // A balloon shown at a place stays until what it speaks of is gone from the person's eyes:
    // left standing, it showed over the next window opened.
    watchTracked(m_popupOnDemand);
}

void CBalloonToolTip::Show(int X, int Y)
{
    if (m_window && m_parent)
        showAtGlobal(m_parent->mapToGlobal(QPoint(X, Y)));
    m_shown = true;
}

void CBalloonToolTip::Destroy()
{
    watchTracked(false);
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
