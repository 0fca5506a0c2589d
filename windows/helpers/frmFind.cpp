#include "windows/helpers/frmFind.h"

#include "controls/ctlComboBox.h"
#include "data/DatabaseGlobals.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"
#include "tables/common/clsMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace cw {
namespace {

QString catalogueMessage(const char* number)
{
    if (!gProductDatabase)
        return QString();
    clsMessage messages;
    messages.SetDatabase(gProductDatabase);
    return messages.GetMessageOnly(QString::fromLatin1(number));
}

} // namespace

frmFind::frmFind(QWidget* parent)
    : HelperWindow(QStringLiteral("frmFind"), 6105, 2250, parent), m_search(helperState<FindSearch>(QStringLiteral("frmFind")))
{
    setWindowTitle(QStringLiteral("Find"));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    setPalette(back);

    auto* label = new QLabel(QStringLiteral("Find What:"), this);
    label->setObjectName(QStringLiteral("lblFind"));
    m_text = new ctlComboBox(this, /*editable=*/true, /*sorted=*/false);
    m_text->setObjectName(QStringLiteral("cboFind"));
    label->setBuddy(m_text);
    m_find = new QPushButton(QStringLiteral("&Find"), this);
    m_find->setObjectName(QStringLiteral("cmdFind"));
    m_find->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));

    auto* condition = new QGroupBox(QStringLiteral("Condition"), this);
    condition->setObjectName(QStringLiteral("fraCondition"));
    m_matchCase = new QCheckBox(QStringLiteral("Match Case"), condition);
    m_matchCase->setObjectName(QStringLiteral("chkCondition_0"));
    m_wholeText = new QCheckBox(QStringLiteral("Match Whole Word Only"), condition);
    m_wholeText->setObjectName(QStringLiteral("chkCondition_1"));
    auto* conditionLayout = new QVBoxLayout(condition);
    conditionLayout->addWidget(m_matchCase);
    conditionLayout->addWidget(m_wholeText);

    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    direction->setObjectName(QStringLiteral("fraDirection"));
    m_down = new QRadioButton(QStringLiteral("Down"), direction);
    m_down->setObjectName(QStringLiteral("optDirection_0"));
    m_down->setChecked(true);
    m_up = new QRadioButton(QStringLiteral("Up"), direction);
    m_up->setObjectName(QStringLiteral("optDirection_1"));
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(m_down);
    directionLayout->addWidget(m_up);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_text, 0, 1, 1, 2);
    layout->addWidget(m_find, 0, 3);
    layout->addWidget(condition, 1, 0, 2, 2);
    layout->addWidget(direction, 1, 2, 2, 1);
    layout->addWidget(m_close, 1, 3, Qt::AlignTop);
    layout->setColumnStretch(1, 1);

    // The window's controls start as designed; what the search remembers lasts for the run.
    m_search->matchCase = false;
    m_search->wholeText = false;
    m_search->setDirection(FindSearch::Direction::Down);

    connect(m_find, &QPushButton::clicked, this, &frmFind::RunFind);
    connect(m_text->lineEdit(), &QLineEdit::returnPressed, this, &frmFind::RunFind);
    connect(m_close, &QPushButton::clicked, this, &frmFind::closeWindow);
    connect(m_down, &QRadioButton::clicked, this, [this] { setDirection(FindSearch::Direction::Down); });
    connect(m_up, &QRadioButton::clicked, this, [this] { setDirection(FindSearch::Direction::Up); });
    connect(m_matchCase, &QCheckBox::clicked, this, &frmFind::conditionClicked);
    connect(m_wholeText, &QCheckBox::clicked, this, &frmFind::conditionClicked);
    connect(m_text, &QComboBox::editTextChanged, this, &frmFind::textChanged);
    mduFormLib::TranslateForm(this);
}

frmFind::~frmFind()
{
    m_search->restoreCellColour();
}

void frmFind::placed()
{
    // Opened where the user is working: at the mouse, inside the frame.
    QWidget* frame = helperFrame(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) {
        QWidget* area = sub->mdiArea()->viewport();
        QPoint at = area->mapFromGlobal(QCursor::pos());
        at.setX(std::clamp(at.x(), 0, std::max(0, area->width() - sub->width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, area->height() - sub->height())));
        sub->move(at);
    }
}

void frmFind::FindText(QObject* ctlMe, int iTop, int iLeft)
{
    Q_UNUSED(iTop);
    Q_UNUSED(iLeft);
    // The keyboard goes back to the control searched: Find has taken it by the time it is called.
    if (auto* control = qobject_cast<QWidget*>(ctlMe))
        m_cameFrom = control;
    m_search->setTarget(ctlMe);
    m_search->saveCellColour();
    m_search->restoreCellColour();
    m_search->startNewSearch();
    // Brought back for another search, the window searches the way the person set it, not the
    // way the last search turned at the end of its grid.
    if (m_search->direction() != m_chosenDirection) {
        m_search->setDirection(m_chosenDirection);
        (m_chosenDirection == FindSearch::Direction::Down ? m_down : m_up)->setChecked(true);
        showCaptionForDirection();
    }
    applyDirectionStep();
    raiseChildWindow(this);
    takeKeyboard();
}

void frmFind::BringBack()
{
    raiseChildWindow(this);
    takeKeyboard();
}

void frmFind::escapePressed()
{
    closeWindow();
}

void frmFind::closeWindow()
{
    m_search->restoreCellColour();
    helperFrame(this)->hide();
    // Hidden, the window left the keyboard nowhere: Edit > Find, which searches the grid with the
    // keyboard, did nothing until the person clicked into the window again.
    // Given back once the frame has settled after the hide, which hands the keyboard on itself.
    QTimer::singleShot(0, this, [this, back = m_cameFrom] {
        // Called back meanwhile, Find keeps the keyboard.
        if (!back || !back->isVisible() || !back->isEnabled() || helperFrame(this)->isVisible())
            return;
        for (QWidget* w = back; w; w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
                raiseChildWindow(w);
                break;
            }
        back->setFocus(Qt::OtherFocusReason);
    });
}

void frmFind::activationChanged(bool active)
{
    if (!active)
        return;
    takeKeyboard();
    m_search->restoreCellColour();
    m_search->startNewSearch();
}

void frmFind::takeKeyboard()
{
    // The text of the last search is selected as the box takes the keyboard: a word typed next
    // replaces it ("milk" after "pasta" searched for "pastamilk" and found nothing).
    m_text->setFocus();
    if (QLineEdit* edit = m_text->lineEdit())
        edit->selectAll();
}

void frmFind::RunFind()
{
    const QString text = m_text->currentText();
    bool listed = false;
    for (int i = 0; i < m_text->count() && !listed; ++i)
        listed = m_text->itemText(i) == text;
    if (!listed) {
        m_text->AddItem(text);
        m_text->setEditText(text);
    }
    m_search->matchCase = m_matchCase->isChecked();
    m_search->wholeText = m_wholeText->isChecked();
    const bool tree = !m_search->isGridTarget();
    const FindSearch::Edge edge = m_search->find(text);
    reportEdge(edge);
    if (tree)
        m_find->setFocus();
}

void frmFind::reportEdge(FindSearch::Edge edge)
{
    if (!m_search->isGridTarget() && !m_search->tree())
        return;
    switch (edge) {
    case FindSearch::Edge::End:
        mduLib::ShowStatusMessage(catalogueMessage("112"));
        break;
    case FindSearch::Edge::Start:
        mduLib::ShowStatusMessage(catalogueMessage("113"));
        break;
    case FindSearch::Edge::None:
        mduLib::ShowStatusMessage(QString());
        break;
    }
    // The search switches the direction itself at an end: the option follows, as its click would.
    const bool down = m_search->direction() == FindSearch::Direction::Down;
    (down ? m_down : m_up)->setChecked(true);
    if (edge != FindSearch::Edge::None)
        applyDirectionStep();
    showCaptionForDirection();
}

void frmFind::setDirection(FindSearch::Direction direction)
{
    m_chosenDirection = direction;
    m_search->setDirection(direction);
    applyDirectionStep();
    showCaptionForDirection();
}

void frmFind::applyDirectionStep()
{
    if (!m_search->isGridTarget())
        return;
    m_search->applyDirection();
    m_text->setFocus();
    m_find->setEnabled(!m_text->currentText().isEmpty());
}

void frmFind::showCaptionForDirection()
{
    m_find->setText(m_search->direction() == FindSearch::Direction::Down ? QStringLiteral("Find Next")
                                                                         : QStringLiteral("Find Prev"));
}

void frmFind::conditionClicked()
{
    m_search->startNewSearch();
    if (ctlFlexGrid* grid = m_search->grid())
        grid->setCellForeColor(m_search->savedColour());
}

void frmFind::textChanged()
{
    m_find->setText(QStringLiteral("Find"));
    m_find->setEnabled(!m_text->currentText().isEmpty());
    m_search->restoreCellColour();
    m_search->startNewSearch();
}

} // namespace cw
