#pragma once

#include <QDate>
#include <QFont>
#include <QList>
#include <QWidget>

class QCalendarWidget;
class QGridLayout;
class QLabel;

// A month view of one or more months side by side: one month with its own navigation, or the
// twelve months of the shown date's year, four across and three down. A double click on a day
// (or Enter) reports that date; a right press reports where it happened.

namespace cw {

class MonthView : public QWidget {
    Q_OBJECT
public:
    explicit MonthView(QWidget* parent = nullptr);

    QDate Value() const { return m_value; }
    void setValue(const QDate& date);
    // 1 x 1 or 4 x 3.
    void setMonths(int across, int down, const QFont& font);
    int MonthColumns() const { return m_across; }
    int MonthRows() const { return m_down; }
    // The calendar of month `index` (0 the first shown).
    QCalendarWidget* month(int index) const { return m_months.value(index); }
    int monthCount() const { return int(m_months.size()); }

signals:
    void DateDblClick(const QDate& date);
    void rightPressed(const QPoint& globalPos);

private:
    void rebuild();
    void showSelection();

    QDate m_value;
    int m_across = 1;
    int m_down = 1;
    QFont m_font;
    QGridLayout* m_grid = nullptr;
    QList<QCalendarWidget*> m_months;
    QList<QLabel*> m_titles;
};

} // namespace cw
