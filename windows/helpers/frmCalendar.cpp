/*
 * Shows a one-month or whole-year calendar and writes the day double-clicked into another control.
 * A caller first hands that control over through UseCalendar or UseCalendarForBulkEntry, which
 * raise the window and load the control's own date. SetValue then writes the chosen date back and
 * either closes the window or moves down a grid column. The target, column and mode sit in a
 * shared state object that outlives the window, while m_view picks the month layout and size
 * drawView applies.
 */
#include "windows/helpers/frmCalendar.h"

#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/services/mduShortcuts.h"
#include "shell/services/mduTranslate.h"
#include "windows/helpers/MonthView.h"
#include "windows/helpers/TargetControl.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace cw {
namespace {

// Sizes are in twips, 1440 to the inch: at 96 dpi, 15 twips make a pixel, so one month takes about
// 265 by 220 pixels.
constexpr int kMonthWidth = 3980;
constexpr int kMonthHeight = 3300;
constexpr int kYearWidth = 10100;
constexpr int kYearHeight = 6700;

} // namespace

frmCalendar::frmCalendar(QWidget* parent)
    : HelperWindow(QStringLiteral("frmCalendar"), kMonthWidth, kMonthHeight, parent),
      m_state(helperState<CalendarState>(QStringLiteral("frmCalendar")))
{
    setWindowTitle(QStringLiteral("Calendar"));
    setAutoFillBackground(true);
    m_monthView = new MonthView(this);
    m_monthView->setObjectName(QStringLiteral("MonthView1"));
    m_monthView->setValue(today());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_monthView);
    connect(m_monthView, &MonthView::DateDblClick, this, &frmCalendar::SetValue);
    connect(m_monthView, &MonthView::rightPressed, this, &frmCalendar::showPopup);
    drawView(1);
    mduFormLib::TranslateForm(this);
}

frmCalendar::~frmCalendar()
{
    // The shared state outlives this window, so the target is dropped here too, for a window
    // destroyed without a close event.
    m_state->target = nullptr;
}

void frmCalendar::closeEvent(QCloseEvent* event)
{
    unload();
    HelperWindow::closeEvent(event);
}

void frmCalendar::unload()
{
    m_state->target = nullptr;
    mduFormLib::SaveWindowPlacement(this, mduFormLib::UserSettingsPath(QStringLiteral("frmCalendar")), m_settings);
}

void frmCalendar::placed()
{
    // The constructor's drawView could only resize the bare window; with the frame in place, the
    // same call sizes the frame as well.
    drawView(m_view);
}

void frmCalendar::activationChanged(bool active)
{
    if (!active)
        return;
    // Settings are read again at each activation, so a view chosen from the popup menu gives way
    // to the stored "Month View" when that names one of the two views.
    mduFormLib::LoadFormSettings(QStringLiteral("frmCalendar"), m_settings);
    SetProperties(0);
    drawView(m_view);
}

void frmCalendar::drawView(int view)
{
    const bool year = view == 2;
    QFont font = this->font();
    // The year's twelve months take small type, in the program's own face: a serif face there
    // stood apart from every other window.
    if (year) {
        font.setPointSize(7);
        font.setBold(false);
    } else {
        font.setPointSize(10);
        font.setBold(true);
    }
    // SetProperties changes m_view before drawView runs, so comparing views alone would miss that
    // change. With "Whole Year" just loaded, m_view is already 2 but the control still has 1
    // month, not 12, and is laid out again.
    if (m_monthView->monthCount() != (year ? 12 : 1) || m_view != view)
        m_monthView->setMonths(year ? 4 : 1, year ? 3 : 1, font);
    m_view = view;

    QWidget* frame = helperFrame(this);
    const QSize size(mduFormLib::TwipsToPixels(year ? kYearWidth : kMonthWidth),
                     mduFormLib::TwipsToPixels(year ? kYearHeight : kMonthHeight));
    // The window takes the frame's new size at once, so that the new view is drawn at its size.
    if (frame == this) {
        // Not in the frame yet (still being made): the size is all there is to set.
        resize(size);
    } else {
        // Measured before the frame changes size: a 270 by 250 frame around a 262 by 220 window
        // gives a border of 8 by 30, which is then taken off the new size.
        const QSize border = frame->size() - this->size();
        frame->setFixedSize(size);
        resize(size - border);
    }
    if (layout())
        layout()->activate();
    if (year) {
        // Below the main window's menu and tool bars, whatever the one-month view's place.
        if (MainWindowApi* main = mainWindow(); main && frame != this) {
            const QRect outer = main->window()->frameGeometry();
            frame->move(mduFormLib::TwipsToPixels(mduFormLib::PixelsToTwips(outer.left()) + 100),
                        mduFormLib::TwipsToPixels(mduFormLib::PixelsToTwips(outer.top()) + 1220));
        }
    }
    frame->show();
    frame->raise();
}

void frmCalendar::UseCalendar(QObject* aControl)
{
    m_state->target = aControl;
    raiseChildWindow(this);
    loadDateFromTarget();
    // The column is not set here, so a grid target uses the one left by SetUpdateGridCol or the
    // last bulk entry.
    m_state->singleMode = true;
}

void frmCalendar::UseCalendarForBulkEntry(QObject* aControl, int iCol)
{
    m_state->target = aControl;
    m_state->targetCol = qint16(iCol);
    raiseChildWindow(this);
    loadDateFromTarget();
    m_state->singleMode = false;
}

void frmCalendar::SetUpdateGridCol(int iCol)
{
    m_state->targetCol = qint16(iCol);
}

void frmCalendar::loadDateFromTarget()
{
    const QString text = TargetText(m_state->target, m_state->targetCol).trimmed();
    // Blank or non-date text leaves the shown date alone, so in bulk entry an empty next row is
    // offered the date just written.
    if (!text.isEmpty() && vb::IsDate(text))
        m_monthView->setValue(vb::CDate(text).date());
}

void frmCalendar::SetValue()
{
    QObject* target = m_state->target;
    if (!target)
        return;
    const QString date = vb::ShortDateText(m_monthView->Value());
    if (KindOfTarget(target) == TargetKind::Grid) {
        SetTargetText(target, m_state->targetCol, date);
        // The write comes before the move, because the move changes which row is current.
        if (!m_state->singleMode && MoveToNextGridRow(target))
            loadDateFromTarget();
    } else if (KindOfTarget(target) != TargetKind::Label) {
        // A label is never written to, yet in single mode the window still closes below.
        SetTargetText(target, m_state->targetCol, date);
    }
    if (m_state->singleMode)
        helperFrame(this)->close();
}

void frmCalendar::SetFormProperty()
{
    gWindowSettings = m_settings;
}

void frmCalendar::SetProperties(int intSetup)
{
    Q_UNUSED(intSetup);
    mduFormLib::SetFormBackColour(this, mduLib::GetProperty(QStringLiteral("Background Color"), m_settings));
    const QString view = mduLib::GetProperty(QStringLiteral("Month View"), m_settings);
    if (view == QStringLiteral("Single Month"))
        m_view = 1;
    else if (view == QStringLiteral("Whole Year"))
        m_view = 2;
}

void frmCalendar::PopupMenuAction(const QString& ActiveBy, int Index)
{
    Q_UNUSED(ActiveBy);
    if (Index == 1)
        drawView(m_view == 1 ? 2 : 1);
    else if (Index == 2)
        helperFrame(this)->close();
}

void frmCalendar::showPopup(const QPoint& at)
{
    Q_UNUSED(at);
    MainWindowApi* main = mainWindow();
    if (!main)
        return;
    // The places in this list match the Index values PopupMenuAction tests: 1 switches the view, 2
    // closes.
    const QStringList items = {QString(), m_view == 1 ? QStringLiteral("View Whole Year") : QStringLiteral("View One Month"),
                               QStringLiteral("Close")};
    main->ShowPopupMenu(items, vb::ShortDateText(m_monthView->Value()), 0, 0, 0, QString());
}

void frmCalendar::keyReleaseEvent(QKeyEvent* event)
{
    // A held key sends repeated releases; skipping them runs the shortcut once, when the key is
    // really let go.
    if (!event->isAutoRepeat())
        mduFormLib::HandleShortcutKey(mduFormLib::VirtualKeyCode(event), mduFormLib::ModifierFlags(event));
    HelperWindow::keyReleaseEvent(event);
}

} // namespace cw
