#pragma once

#include "eoy/EndOfYear.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cw::eoy {

// The end-of-year program's one window: what the run will keep and remove, Start and Cancel.
// It cannot be closed from its title bar; Start runs the roll-over to its end, says so in a box
// and closes the window, Cancel closes it (after a question when a run is due). The window and
// the closing box name the household's folder: the program works on the household Cartwise last
// started on, and a person with two households sees which one it is.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(EndOfYearSession& session, QWidget* parent = nullptr);

    void StartClicked();
    void CancelClicked();

signals:
    // The roll-over ended (committed or rolled back); the window closes itself.
    void finished(bool committed);

private:
    void layoutEndOfYearWindow();
    void showYearsAndDue();

    EndOfYearSession& m_session;
    QLabel* m_heading;
    QLabel* m_versionLocation;
    QLabel* m_maker;
    QLabel* m_household;
    QLabel* m_comment;
    QLabel* m_years;
    QProgressBar* m_progress;
    QLabel* m_progressMsg;
    QPushButton* m_start;
    QPushButton* m_cancel;
};

} // namespace cw::eoy
