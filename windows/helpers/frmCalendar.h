#pragma once

#include "lib/SettingsArray.h"
#include "windows/helpers/HelperWindow.h"

#include <QPointer>

#include <memory>

namespace cw {

class MonthView;

// What the calendar keeps for the run: the target column and the mode outlast the window; the
// target itself is let go when the window closes.
struct CalendarState {
    QPointer<QObject> target;
    int targetCol = 0;
    bool singleMode = false;
};

// The Calendar window: a date picked by a double click goes into the field it serves (a grid
// cell, a text box or a list box's text); in bulk mode it fills a grid column row by row. One
// month or the whole year, by its "Month View" setting and its popup menu.
class frmCalendar : public HelperWindow {
    Q_OBJECT
public:
    explicit frmCalendar(QWidget* parent = nullptr);
    ~frmCalendar() override;

    Q_INVOKABLE void UseCalendar(QObject* aControl);
    Q_INVOKABLE void UseCalendarForBulkEntry(QObject* aControl, int iCol);
    Q_INVOKABLE void SetUpdateGridCol(int iCol);
    // Writes the shown date into the target (the double click on a day).
    Q_INVOKABLE void SetValue();
    Q_INVOKABLE void SetFormProperty();
    Q_INVOKABLE void SetProperties(int intSetup);
    Q_INVOKABLE void PopupMenuAction(const QString& ActiveBy, int Index);

    // 1 one month, 2 the whole year.
    int view() const { return m_view; }
    MonthView* monthView() const { return m_monthView; }

protected:
    void placed() override;
    void activationChanged(bool active) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void drawView(int view);
    void loadDateFromTarget();
    void showPopup(const QPoint& at);
    void unload();

    std::shared_ptr<CalendarState> m_state;
    MonthView* m_monthView = nullptr;
    SettingsArray m_settings;
    int m_view = 1;
};

} // namespace cw

Q_DECLARE_METATYPE(std::shared_ptr<cw::CalendarState>)
