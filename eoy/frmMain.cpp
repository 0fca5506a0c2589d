/*
 * Shows the year-end window and runs the roll-over of the session it is given. The constructor
 * builds the widgets at their design positions, layoutEndOfYearWindow then fills in the texts and
 * centres everything, and showYearsAndDue decides whether Start is enabled. StartClicked runs the
 * whole roll-over inside the click, with progress coming back through a callback, then closes the
 * databases and the window. The session is held by reference, so it must outlive the window, and
 * it must have been started before, since its texts are read during construction.
 */
#include "eoy/frmMain.h"

#include "platform/Desktop.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace cw::eoy {

namespace {

// The window was laid out in twips; 15 twips make a pixel on a 96 dpi screen.
int px(int twips)
{
    // Whole-number division drops the rest: 6555 twips give 437 pixels, 500 give 33.
    return twips / 15;
}

// Takes its geometry in twips. Labels wrap by default; callers whose text must stay on one line
// switch that off.
QLabel* makeLabel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(px(left), px(top), px(width), px(height));
    label->setWordWrap(true);
    return label;
}

// The household: the folder above the program folder Cartwise recorded.
QString householdFolder(const EndOfYearSession& session)
{
    return QDir::toNativeSeparators(QDir::cleanPath(session.installPath() + QStringLiteral("/..")));
}

void centre(QWidget* w, int top, int windowWidth)
{
    // The size must fit the text before the move, because the left edge is worked out from the
    // width.
    w->adjustSize();
    w->move(windowWidth / 2 - w->width() / 2, top);
}

} // namespace

// The window flags ask for a title bar without its usual buttons, which leaves Cancel as the
// visible way out before a run.
frmMain::frmMain(EndOfYearSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_session(session)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgramTitle);
    setWindowIcon(programIcon());
    setFixedSize(px(6555), px(5040));

    m_heading = makeLabel(this, "lblMainHeading", 2550, 0, 3000, 500);
    QFont headingFont(QStringLiteral("Brush Script MT"), 21);
    headingFont.setBold(true);
    headingFont.setItalic(true);
    m_heading->setFont(headingFont);
    m_heading->setStyleSheet(QStringLiteral("color: darkblue"));
    m_heading->setWordWrap(false);
    m_versionLocation = makeLabel(this, "lblVersionLocation", 2550, 840, 3000, 400);
    QFont versionFont(QStringLiteral("Times New Roman"), 14);
    versionFont.setItalic(true);
    m_versionLocation->setFont(versionFont);
    m_versionLocation->setStyleSheet(QStringLiteral("color: olive"));
    m_versionLocation->setWordWrap(false);
    m_maker = makeLabel(this, "lblMaker", 2520, 1440, 3000, 400);
    m_maker->setFont(QFont(QStringLiteral("Times New Roman"), 14));
    m_maker->setWordWrap(false);
    m_household = makeLabel(this, "lblHousehold", 240, 1800, 6000, 240);
    m_household->setWordWrap(false);
    m_comment = makeLabel(this, "lblComment", 240, 2040, 5370, 795);
    m_years = makeLabel(this, "lblYears", 840, 2880, 3495, 255);
    m_years->setWordWrap(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PrgEOY"));
    m_progress->setGeometry(px(240), px(3240), px(5535), px(495));
    m_progressMsg = makeLabel(this, "lblProgressMsg", 360, 3840, 5295, 255);
    m_start = new QPushButton(QStringLiteral("&Start"), this);
    m_start->setObjectName(QStringLiteral("cmdOperator_0"));
    m_start->setGeometry(px(840), px(4200), px(1455), px(375));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdOperator_1"));
    m_cancel->setGeometry(px(3600), px(4080), px(1455), px(375));
    connect(m_start, &QPushButton::clicked, this, &frmMain::StartClicked);
    connect(m_cancel, &QPushButton::clicked, this, &frmMain::CancelClicked);

    // The layout may widen the window, so it comes before showYearsAndDue, which centres its line
    // on the final width, and before the move to the middle of the screen.
    layoutEndOfYearWindow();
    showYearsAndDue();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMain::layoutEndOfYearWindow()
{
    m_heading->setText(kProgramTitle);
    m_versionLocation->setText(m_session.versionLocation() + QStringLiteral("  ") + m_session.version());
    m_maker->setText(QStringLiteral("Household organiser year-end tool"));
    m_household->setText(QStringLiteral("Household: ") + householdFolder(m_session));
    // The heading's script font is seldom installed, and the face standing in for it runs wider
    // than the window's design width: the window grows to keep every centred line whole.
    int needed = width();
    // Needs the texts set above, as the size hints follow from them. The margin is 16 pixels on
    // each side: a heading 500 pixels wide asks for 532, more than the designed 437.
    for (const QLabel* label : {m_heading, m_versionLocation, m_maker, m_household})
        needed = qMax(needed, label->sizeHint().width() + 2 * px(240));
    setFixedWidth(needed);
    const int w = width();
    centre(m_heading, px(400), w);
    centre(m_versionLocation, px(1000), w);
    centre(m_maker, px(1400), w);
    centre(m_household, px(1760), w);
    m_years->move(w / 2 - m_years->width() / 2, px(2900));
    m_progress->move(w / 2 - m_progress->width() / 2, px(3200));
    // Takes its left edge from the progress bar, so the bar has to be moved first; the comment
    // label below depends on it too.
    m_progressMsg->move(m_progress->x(), px(3800));
    m_progressMsg->setText(QStringLiteral("Start End Of Year Process"));
    // The buttons stand 80 pixels left and right of the centre. Both are 97 pixels wide, so
    // m_start's width serves for either: in a window of 437 they begin at 90 and 250.
    m_start->move(w / 2 - m_start->width() / 2 - px(1200), px(4200));
    m_cancel->move(w / 2 - m_start->width() / 2 + px(1200), px(4200));
    m_comment->move(m_progress->x(), m_comment->y());
}

void frmMain::showYearsAndDue()
{
    m_years->setText(QStringLiteral("System Year ") + m_session.currentYear() + QStringLiteral(" >>> ")
                     + QStringLiteral("Computer Year") + QString::number(cw::today().year()));
    // One line, as wide as it needs: wrapped, its second line fell behind the progress bar.
    m_years->resize(qMax(px(3495), m_years->sizeHint().width()), m_years->height());
    // Centred again because the resize above keeps the left edge and grows to the right only.
    m_years->move(width() / 2 - m_years->width() / 2, m_years->y());
    if (!m_session.Due()) {
        m_comment->setText(QStringLiteral("You don't need to run End of Year Process because your system year is the "
                                          "same or later than your computer date"));
        m_start->setEnabled(false);
        return;
    }
    // The text names the first kept year, one after the cut year: a cut year of 2021 reads as
    // "before year 2022".
    m_comment->setText(QStringLiteral("Cartwise will keep record history for ") + m_session.yearsToKeep()
                       + QStringLiteral(" years.") + QLatin1Char('\n') + QStringLiteral("All records before year")
                       + QString::number(m_session.CutYear().toInt() + 1) + QStringLiteral(" will be removed"));
    m_start->setEnabled(true);
}

// Tests Due() again, so a click cannot start a run that showYearsAndDue would have refused. The
// event loop stands still until the roll-over returns.
void frmMain::StartClicked()
{
    if (!m_session.Due())
        return;
    m_start->setEnabled(false);
    m_cancel->setEnabled(false);
    // The range starts at 1, so the percentage is counted over 99 steps: a value of 90 reads 89 %,
    // and only 100 fills the bar.
    m_progress->setRange(1, 100);
    m_progress->setValue(10);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool committed = m_session.RollOver([this](int value, const QString& label) {
        m_progress->setValue(value);
        m_progressMsg->setText(label);
        // Painted at once, as an ordinary update would wait for the event loop, which does not run
        // during the roll-over.
        m_progressMsg->repaint();
    });
    QApplication::restoreOverrideCursor();
    // Done whether or not the run was committed, and before the box below, so the household is not
    // held while that box waits for an answer.
    m_session.CloseDatabases();
    // A failed run said why in its own box; one that went through says which household it rolled.
    if (committed) {
        MessageBox box;
        box.title = kProgramTitle;
        box.icon = MsgIcon::Information;
        // The session still holds the year it read at the start, so one is added: 2023 is shown as
        // 2024.
        box.text = QStringLiteral("The End Of Year Process is completed. The household's current year is now %1.\n\n"
                                  "Household folder: %2")
                       .arg(QString::number(m_session.currentYear().trimmed().toInt() + 1), householdFolder(m_session));
        messages().show(box);
    }
    emit finished(committed);
    close();
}

// Asks only when a run is due; otherwise there is nothing to give up and the window closes at
// once. The second button, No, is the default, so a hasty Enter keeps the window open.
void frmMain::CancelClicked()
{
    if (m_session.Due()) {
        MessageBox box;
        box.title = QStringLiteral("Cancel EOY Process");
        box.text = QStringLiteral("Do you want to cancel the process?");
        box.icon = MsgIcon::Question;
        box.buttons = MsgButtons::YesNo;
        box.defaultButton = 2;
        if (messages().show(box) != AnswerYes)
            return;
    }
    close();
}

} // namespace cw::eoy
