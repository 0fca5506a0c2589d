/*
 * Walks the user through numbered steps read from a text file in the help folder. A timer loads
 * the file, trying again while it is missing, and then shows step 1; from there the two arrow
 * buttons drive everything through GoStep. That moves the current step within its limits, shows
 * its text and, when the step names one of the driven windows, opens that window and calls its
 * hook with the step's code. Step numbers are used directly as indexes into the step list.
 */
#include "windows/helpers/frmZibbaAssistance.h"

#include "lib/Globals.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduTranslate.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace cw {
namespace {

// The last step GoStep reaches. It indexes the step list without a further check, so it must not
// exceed mduTour::kLastStepSlot.
constexpr int kLastStep = 18;
// The file is looked for again every second while it is missing.
constexpr int kRetryInterval = 1000;

QString tourFile()
{
    return gHelpFolder + QStringLiteral("Cartwiseins.txt");
}

} // namespace

frmZibbaAssistance::frmZibbaAssistance(QWidget* parent) : HelperWindow(QStringLiteral("frmZibbaAssistance"), 2670, 2490, parent)
{
    setWindowTitle(QStringLiteral("Zibba Assistance"));
    m_heading = new QLabel(QStringLiteral("Let us start"), this);
    m_heading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_heading->setWordWrap(true);
    m_instruction = new QTextEdit(this);
    m_instruction->setObjectName(QStringLiteral("txtInstruction"));
    m_instruction->setReadOnly(true);
    m_instruction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_picture = new QLabel(QStringLiteral("\u263A"), this);
    m_picture->setObjectName(QStringLiteral("imgZibba"));
    m_picture->setToolTip(QStringLiteral("Hide me"));
    QFont face = m_picture->font();
    face.setPointSizeF(face.pointSizeF() * 2);
    m_picture->setFont(face);
    m_picture->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the filter watches for the mouse release.
    m_picture->installEventFilter(this);
    // Index 0 is Next and 1 is Previous here, in the tips and in GoStep; the three must keep the
    // same order.
    const Qt::ArrowType arrows[2] = {Qt::RightArrow, Qt::LeftArrow};
    const char* tips[2] = {"Next", "Previous"};
    for (int i = 0; i < 2; ++i) {
        m_direction[i] = new QToolButton(this);
        m_direction[i]->setObjectName(QStringLiteral("imgDirection_%1").arg(i));
        m_direction[i]->setArrowType(arrows[i]);
        m_direction[i]->setToolTip(QString::fromLatin1(tips[i]));
        m_direction[i]->setAutoRaise(true);
        connect(m_direction[i], &QToolButton::clicked, this, [this, i] { GoStep(i); });
    }
    // The tour starts at its first step, where there is nothing to go back to.
    m_direction[1]->hide();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_heading, 0, 0, 1, 4);
    layout->addWidget(m_instruction, 1, 0, 1, 4);
    layout->addWidget(m_picture, 2, 0);
    layout->addWidget(m_direction[1], 2, 2);
    layout->addWidget(m_direction[0], 2, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    // One slot more than the highest step number, so that a step's number is its index. The slots
    // are empty until the file is loaded.
    m_steps = QVector<mduTour::Step>(mduTour::kLastStepSlot + 1);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, &frmZibbaAssistance::onTick);
    // An interval of 0 runs the first try as soon as the event loop is reached, after
    // construction; onTick then slows the timer down.
    m_timer->start(0);
    mduFormLib::TranslateForm(this);
}

bool frmZibbaAssistance::DrivesWindow(const QString& name)
{
    static const QStringList driven{QStringLiteral("frmShoppingList"), QStringLiteral("frmProductSearch"),
                                    QStringLiteral("frmCategory"), QStringLiteral("frmPurchase"),
                                    QStringLiteral("frmBankAccount")};
    return driven.contains(name);
}

void frmZibbaAssistance::placed()
{
    // The frame's bottom-right corner, where it covers the least of the window it drives.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(helperFrame(this)); sub && sub->mdiArea()) {
        // In an area of 800 by 600, a window of 200 by 180 goes to 600, 420. The limit of 0 keeps
        // the top left corner in view when the area is smaller than the window.
        const QSize area = sub->mdiArea()->viewport()->size();
        sub->move(std::max(0, area.width() - sub->width()), std::max(0, area.height() - sub->height()));
    }
}

void frmZibbaAssistance::activationChanged(bool active)
{
    if (active)
        helperFrame(this)->raise();
}

void frmZibbaAssistance::onTick()
{
    m_timer->setInterval(kRetryInterval);
    // A filled step 1 is the sign that the tour is loaded, so there is nothing left to wait for.
    if (!m_steps.value(1).line.isEmpty()) {
        m_timer->stop();
        return;
    }
    // The timer is still running here, so a failed load is simply tried again at the next tick.
    if (!mduTour::LoadTourFile(tourFile(), m_steps))
        return;
    m_timer->stop();
    ShowStep(1);
    m_current = 1;
}

void frmZibbaAssistance::ShowStep(int step)
{
    // A step with no line in the file leaves the previous text standing.
    if (step < 0 || step >= m_steps.size() || m_steps.at(step).line.isEmpty())
        return;
    const mduTour::Step& s = m_steps.at(step);
    m_heading->setText(s.Heading());
    m_instruction->clear();
    if (s.Heading().isEmpty())
        return;
    QString text;
    for (const QString& line : s.instructions)
        text += line + QStringLiteral("\r\n");
    m_instruction->setPlainText(text);
}

// Moves one step and keeps the result within 1 and kLastStep, hiding the arrow that would lead
// outside. From 17, Next gives 18 and hides itself; Previous then gives 17 and both arrows show.
// Before the file is loaded the position still moves, but ShowStep finds no text, and onTick later
// sets it back to 1.
void frmZibbaAssistance::GoStep(int index)
{
    m_current += index == 0 ? 1 : -1;
    if (m_current <= 1) {
        m_current = 1;
        m_direction[1]->hide();
        m_direction[0]->show();
    } else if (m_current < kLastStep) {
        m_direction[0]->show();
        m_direction[1]->show();
    } else {
        m_current = kLastStep;
        m_direction[0]->hide();
        m_direction[1]->show();
    }
    ShowStep(m_current);
    const mduTour::Step& s = m_steps.at(m_current);
    const QString window = s.WindowName();
    WindowRegistry& registry = WindowRegistry::instance();
    if (!DrivesWindow(window) || !registry.hasForm(window))
        return;
    // The hook is called by name, so no window class has to be known here; it must be invokable
    // and take one int. The direct connection finishes the call before the raise below.
    if (QWidget* driven = registry.openForm(window))
        QMetaObject::invokeMethod(driven, "ZibbaAssistance", Qt::DirectConnection, Q_ARG(int, int(s.Code())));
    // The assistant stays above the window it drives.
    helperFrame(this)->raise();
}

bool frmZibbaAssistance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        helperFrame(this)->close();
        return true;
    }
    return HelperWindow::eventFilter(watched, event);
}

} // namespace cw
