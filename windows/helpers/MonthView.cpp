/*
 * Shows one month, or a year of months, as a grid of QCalendarWidgets that all stand for the
 * single date in m_value. rebuild makes the calendars anew for that date's year and ends in
 * showSelection, which carries m_value into them. In the other direction, clicks, double clicks
 * and paging write m_value through the handlers that rebuild connects. A date in the same year
 * needs just showSelection; another year, with several months on show, needs a rebuild.
 */
#include "windows/helpers/MonthView.h"

#include "lib/mduLibNumbers.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>

namespace cw {

MonthView::MonthView(QWidget* parent) : QWidget(parent), m_value(QDate::currentDate())
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(2);
    rebuild();
}

void MonthView::setValue(const QDate& date)
{
    // An invalid date is ignored, so the year and month of m_value can be used elsewhere
    // unchecked.
    if (!date.isValid())
        return;
    // Worked out before m_value is overwritten. The single month needs no rebuild, as it can page
    // to any year.
    const bool otherYear = date.year() != m_value.year();
    m_value = date;
    if (m_months.size() > 1 && otherYear)
        rebuild();
    else
        showSelection();
}

void MonthView::setMonths(int across, int down, const QFont& font)
{
    m_across = std::max(1, across);
    m_down = std::max(1, down);
    m_font = font;
    rebuild();
}

void MonthView::rebuild()
{
    qDeleteAll(m_months);
    qDeleteAll(m_titles);
    m_months.clear();
    m_titles.clear();
    const int count = m_across * m_down;
    for (int i = 0; i < count; ++i) {
        auto* calendar = new QCalendarWidget(this);
        calendar->setObjectName(QStringLiteral("MonthView1_%1").arg(i + 1));
        calendar->setFont(m_font);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
        calendar->setContextMenuPolicy(Qt::CustomContextMenu);
        if (count > 1) {
            // The year's months, each confined to itself; the year is the shown date's.
            const QDate first(m_value.year(), i + 1, 1);
            // One month on and one day back gives the last day, so February 2024 runs from the 1st
            // to the 29th.
            calendar->setDateRange(first, first.addMonths(1).addDays(-1));
            calendar->setNavigationBarVisible(false);
            auto* title = new QLabel(QLocale().standaloneMonthName(i + 1) + QLatin1Char(' ') + mduLib::NumberText(first.year()), this);
            title->setObjectName(QStringLiteral("lblMonth_%1").arg(i + 1));
            title->setFont(m_font);
            title->setAlignment(Qt::AlignCenter);
            m_titles << title;
            // Titles and calendars take alternate rows: with four across, June (i = 5) has its
            // title in row 2, column 1 and its calendar in row 3.
            m_grid->addWidget(title, (i / m_across) * 2, i % m_across);
            m_grid->addWidget(calendar, (i / m_across) * 2 + 1, i % m_across);
        } else {
            m_grid->addWidget(calendar, 0, 0);
        }
        connect(calendar, &QCalendarWidget::activated, this, [this](const QDate& date) {
            // Stored before the signal goes out, so a slot that reads Value() gets the activated
            // day.
            m_value = date;
            showSelection();
            emit DateDblClick(date);
        });
        connect(calendar, &QCalendarWidget::clicked, this, [this](const QDate& date) {
            m_value = date;
            showSelection();
        });
        // The day is cut to the new month's length: from 31 January, paging to February 2023 gives
        // the 28th. If the selected day already lies in the new page, m_value is left alone.
        connect(calendar, &QCalendarWidget::currentPageChanged, this, [this, calendar](int year, int month) {
            // Paging the one month moves the shown date along, as the control's value does.
            if (m_months.size() == 1 && calendar->selectedDate().isValid()
                && (calendar->selectedDate().year() != year || calendar->selectedDate().month() != month))
                m_value = QDate(year, month, std::min(m_value.day(), QDate(year, month, 1).daysInMonth()));
        });
        connect(calendar, &QWidget::customContextMenuRequested, this,
                [this, calendar](const QPoint& at) { emit rightPressed(calendar->mapToGlobal(at)); });
        m_months << calendar;
    }
    // Added to a view already on screen: shown now, not at the next turn of the event loop.
    if (isVisible()) {
        for (QCalendarWidget* calendar : std::as_const(m_months))
            calendar->show();
        for (QLabel* title : std::as_const(m_titles))
            title->show();
    }
    m_grid->activate();
    showSelection();
}

void MonthView::showSelection()
{
    for (int i = 0; i < m_months.size(); ++i) {
        QCalendarWidget* calendar = m_months[i];
        const bool holds = m_months.size() == 1 || i + 1 == m_value.month();
        // The other months of the year keep their (clamped) selection unmarked.
        calendar->setStyleSheet(holds ? QString()
                                      : QStringLiteral("QTableView { selection-background-color: transparent; "
                                                       "selection-color: palette(text); }"));
        // Holds back the calendar's signals, so that the handlers do not take these changes for
        // the person's own.
        QSignalBlocker block(calendar);
        // With 15 March shown in the year view, January's range clamps this to 31 January and
        // April's to 1 April.
        calendar->setSelectedDate(m_value);
        if (m_months.size() == 1)
            calendar->setCurrentPage(m_value.year(), m_value.month());
    }
}

} // namespace cw
