#pragma once

#include "controls/ctlFlexGrid.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class QLabel;
class QToolButton;

// The one balloon tip of the program: a title with an icon, a text and an optional close box,
// shown at a point of a window. A tracking tip (PopupOnDemand) appears where `Show` puts it;
// any other tip appears by itself while the mouse rests over its window. Every look and every
// CreateToolTip replaces the balloon, so one window's balloon never stacks on another's. A
// tracking tip goes at the next click, when its window is hidden, closed or deactivated, or when
// another window shows or comes forward; `Show` brings it back. A balloon never takes a click
// meant for the control under it: the click goes through to that control (and ends the balloon);
// only the close box takes one. It stands on the screen whole, its text wrapped to fit.
// Colours are 32-bit colour values (red in the low byte); 0 keeps the tip's own colour.

namespace cw {

class BalloonWindow;

class CBalloonToolTip : public QObject {
    Q_OBJECT
public:
    enum IconKind { IconNone = 0, IconInfo = 1, IconWarning = 2, IconError = 3 };

    explicit CBalloonToolTip(QObject* parent = nullptr);
    ~CBalloonToolTip() override;

    VbColor BackColor() const { return m_backColor; }
    void setBackColor(VbColor color);
    VbColor ForeColor() const { return m_foreColor; }
    void setForeColor(VbColor color);
    QString Title() const { return m_title; }
    // Reaches a shown balloon only when the title is not empty and an icon is set.
    void setTitle(const QString& title);
    int Icon() const { return m_icon; }
    void setIcon(int icon);
    QString TipText() const { return m_tipText; }
    void setTipText(const QString& text);
    int VisibleTime() const { return m_visibleTime; }
    void setVisibleTime(int ms);
    int DelayTime() const { return m_delayTime; }
    // Takes effect at the next CreateToolTip.
    void setDelayTime(int ms) { m_delayTime = ms; }
    int Style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    bool Centered() const { return m_centered; }
    void setCentered(bool on) { m_centered = on; }
    bool PopupOnDemand() const { return m_popupOnDemand; }
    void setPopupOnDemand(bool on) { m_popupOnDemand = on; }
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }
    bool Shown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }
    bool CloseBox() const { return m_closeBox; }
    void setCloseBox(bool on);

    // (Re)creates the balloon for `parent`, whose client coordinates Show takes.
    void CreateToolTip(QWidget* ParentHwnd);
    // Shows the tracking balloon with its point at (X, Y) pixels of the parent's client area.
    void Show(int X, int Y);
    void Destroy();
    // X and Y in twips of the parent's client area.
    void Move(int X, int Y);
    // Nothing when the desktop's balloon tips are switched off.
    void ShowBalloonInfo(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int X, int Y, int intMaxLength);
    void BalloonInfoSetup(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int intMaxLength);
    // As ShowBalloonInfo, at the mouse pointer, whatever the balloon-tip switch says.
    void ShowBalloonInfoXY(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int intMaxLength);
    void ReloadBalloonInfo(const QString& strMsg, int X, int Y);
    void ShowBalloonError(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int X, int Y);
    void BalloonWarningSetup(QWidget* hwnd, const QString& strTitle, const QString& strMsg);
    void ShowBalloonWarning(QWidget* hwnd, const QString& strTitle, const QString& strMsg, int X, int Y);
    // The warning balloon about `area` (pixels of hwnd, a cell or a box): it stands clear of the
    // area, below it or, where the screen ends first, above it, so the person sees what they retype.
    // It goes when the keyboard leaves hwnd (a focus change in progress as it shows aside); a grid
    // ends it itself when its current cell moves on.
    void ShowWarningBeside(QWidget* hwnd, const QString& strTitle, const QString& strMsg, const QRect& area);

    // Where a balloon of `size` stands for `area` (global pixels) on a screen whose free part is
    // `screen`: hanging below the area from its stem, or standing above it where the screen ends
    // first, and moved sideways to stay on the screen; the stem's tip, from the balloon's left
    // edge, stays at the area's middle.
    struct Placement {
        QRect frame;
        bool stemUp = true;
        int stemX = 0;
    };
    static Placement placeBeside(const QSize& size, const QRect& area, const QRect& screen, bool centered);
    // The widest a balloon's text runs on that screen before it wraps, in pixels.
    static int textWidthFor(const QRect& screen, const QFont& font);

    // Twips of a client area to its pixels, as the balloon places itself: X / twips per
    // pixel - 1, rounded to the nearest, halves to even.
    static QPoint twipsToClientPixels(int X, int Y);

    // The balloon window, or nullptr; for tests and for windows that lay out around it.
    QWidget* tipWindow() const;
    QWidget* parentWindow() const { return m_parent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();
    // Shows the balloon for `area` in global pixels (a point is an area of one pixel).
    void showAt(const QRect& area);
    // The warning look; a balloon shown at once (`onDemand`) or one that waits for the pointer.
    void setUpWarning(QWidget* hwnd, const QString& strTitle, const QString& strMsg, bool onDemand);
    // Whether `event` to `watched` ends a shown tracking tip (see the class comment).
    bool endsTrackedBalloon(QObject* watched, QEvent* event) const;
    // Watches the program's events while a tracking tip shows, and only then.
    void watchTracked(bool on);
    void hideTracked();
    void focusMoved(QWidget* old, QWidget* now);

    VbColor m_backColor = 0;
    QString m_title;
    VbColor m_foreColor = 0;
    int m_icon = 0;
    bool m_centered = false;
    int m_style = 0;
    QString m_tipText;
    int m_visibleTime = 5000;
    int m_delayTime = 100;
    bool m_popupOnDemand = false;
    QPointer<BalloonWindow> m_window;
    QPointer<QWidget> m_parent;
    bool m_shown = false;
    int m_maxLength = 0;
    bool m_closeBox = false;
    bool m_watching = false;
    QMetaObject::Connection m_focusWatch;
    QPointer<QWidget> m_focusAtShow;   // where the keyboard was as the warning showed
    QTimer m_delay;
    QTimer m_autoPop;
};

// The program's one balloon, created by the main window and kept for the run.
inline CBalloonToolTip* gBalloonToolTip = nullptr;

} // namespace cw
