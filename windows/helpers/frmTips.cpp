/*
 * Shows one tip at a time from a list held in memory and lets the user edit that list in place.
 * The captions of the two buttons are the editor's mode: the click handlers read them to decide
 * what to do, and ToggleEditing, typing and the handlers themselves change them. Loading fills the
 * list and steps to the next tip; saving rewrites the file from the list. The position and the
 * file name live in shared state outside the window, so a reopened window goes on from where the
 * last one stood.
 */
#include "windows/helpers/frmTips.h"

#include "lib/TextFileIo.h"
#include "platform/MessageService.h"
#include "platform/Registry.h"
#include "shell/services/mduTranslate.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace cw {
namespace {

const QString kForm = QStringLiteral("frmTips");
// These captions are compared as well as shown: a button given any other text, even one without
// the ampersand, is no longer recognised by the click handlers.
const QString kNext = QStringLiteral("&Next Tip");
const QString kNew = QStringLiteral("&New");
const QString kSave = QStringLiteral("&Save");
const QString kClose = QStringLiteral("&Close");
const QString kDelete = QStringLiteral("&Delete");

// The position counts from 1; 0 means that no stored tip is shown, as before the first load, with
// an empty list or while a new tip is written. The file is the last one read with success, and the
// one Save writes to.
struct TipsState {
    int position = 0;
    QString file;
};

std::shared_ptr<TipsState> state()
{
    return helperState<TipsState>(kForm);
}

} // namespace

// The tip stands among the windows, not above them: shown at start, it must not hide the window
// the user opens next.
frmTips::frmTips(QWidget* parent) : HelperWindow(kForm, 5300, 4395, false, parent)
{
    setWindowTitle(QStringLiteral("Tip of the Day"));
    auto* heading = new QLabel(QStringLiteral("Did you know..."), this);
    heading->setObjectName(QStringLiteral("lblDidYouKnow"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    m_txtTip = new QTextEdit(this);
    m_txtTip->setObjectName(QStringLiteral("txtTip"));
    // Tips are stored as plain lines, so formatting in pasted text is dropped.
    m_txtTip->setAcceptRichText(false);
    m_txtTip->setReadOnly(true);
    m_lblTipText = new QLabel(this);
    m_lblTipText->setObjectName(QStringLiteral("lblTipText"));
    m_lblTipText->setWordWrap(true);
    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_chkStartup = new QCheckBox(QStringLiteral("&Show Tips at Startup"), this);
    m_chkStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    m_cmdNextTip = new QPushButton(kNext, this);
    m_cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    m_cmdOK = new QPushButton(kClose, this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(heading, 0, 0);
    layout->addWidget(m_lblCount, 0, 1, Qt::AlignRight);
    layout->addWidget(m_txtTip, 1, 0, 1, 2);
    layout->addWidget(m_lblTipText, 2, 0, 1, 2);
    layout->addWidget(m_chkStartup, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdNextTip);
    buttons->addWidget(m_cmdOK);
    layout->addLayout(buttons, 4, 0, 1, 2);
    layout->setRowStretch(1, 1);

    // A missing setting counts as "1", so the box starts ticked until the user clears it.
    m_chkStartup->setChecked(GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Options"),
                                        QStringLiteral("Show Tips at Startup"), QStringLiteral("1"))
                                 .trimmed() == QStringLiteral("1"));
    // clicked fires on the user's click but not on setChecked, so filling the box from the setting
    // does not write the setting back.
    connect(m_chkStartup, &QCheckBox::clicked, this, [this] {
        SaveSetting(QStringLiteral("Cartwise"), QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"),
                    m_chkStartup->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(m_cmdNextTip, &QPushButton::clicked, this, &frmTips::onNextTipClick);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmTips::onOKClick);
    // Mouse events reach the text box's viewport and key events the box itself, so the filter has
    // to sit on both.
    m_txtTip->viewport()->installEventFilter(this);
    m_txtTip->installEventFilter(this);
    mduFormLib::TranslateForm(this);
}

int frmTips::Position() const
{
    return state()->position;
}

void frmTips::LoadTipsFile(const QString& sTipsFile)
{
    // Asked again while open (Help > Tips twice), the window reads the file afresh rather than
    // listing every tip twice.
    m_tips.clear();
    if (LoadTips(sTipsFile)) {
        // Set only after a successful read; a failed one leaves the earlier name in place.
        state()->file = sTipsFile;
        return;
    }
    QString shown = sTipsFile;
    // The label wraps at words and a path may have no spaces, so a long one is broken by hand: 40
    // characters show as 32 and then 8.
    if (shown.size() > 32)
        shown.insert(32, QStringLiteral("\r\n"));
    m_lblTipText->setText(QStringLiteral("The ") + shown + QStringLiteral(" file was not found."));
    m_cmdNextTip->setEnabled(false);
}

bool frmTips::LoadTips(const QString& sFile)
{
    if (sFile.isEmpty() || !QFileInfo(sFile).isFile())
        return false;
    QStringList lines;
    if (!textio::ReadLines(sFile, lines))
        return false;
    for (const QString& line : lines)
        if (!line.isEmpty())
            m_tips.append(line);
    // Steps on from the kept position instead of starting over: if an earlier window stopped at
    // tip 3 of 5, this one opens with tip 4.
    NextTip();
    return true;
}

bool frmTips::SaveTips(const QString& sFile)
{
    // The file must exist already, so a save does not bring back one that was moved or deleted.
    if (sFile.isEmpty() || !QFileInfo(sFile).isFile())
        return false;
    return textio::WriteLinesAtomically(sFile, m_tips);
}

// Wraps at the end: with 5 tips, 2 goes to 3 and 5 goes to 1. A position beyond a list that has
// become shorter also goes to 1, and an empty list gives 0.
void frmTips::NextTip()
{
    std::shared_ptr<TipsState> kept = state();
    if (m_tips.isEmpty())
        kept->position = 0;
    else
        kept->position = kept->position >= m_tips.size() ? 1 : kept->position + 1;
    DisplayCurrentTip();
}

void frmTips::DisplayCurrentTip()
{
    const int position = state()->position;
    // Position 0, or one past the end of the list, leaves the box blank.
    m_txtTip->setPlainText(position >= 1 && position <= m_tips.size() ? m_tips.at(position - 1) : QString());
    m_lblCount->setText(QStringLiteral("%1/%2").arg(position).arg(m_tips.size()));
}

void frmTips::ToggleEditing()
{
    m_txtTip->setReadOnly(false);
    // OK reading anything but Close means the editor is on, so this call ends it: the reading
    // captions come back and the box is locked again.
    if (m_cmdOK->text() != kClose) {
        m_cmdOK->setText(kClose);
        m_cmdNextTip->setText(kNext);
        m_txtTip->setReadOnly(true);
        return;
    }
    // With no tips there is nothing to delete, so OK stays Close.
    if (!m_tips.isEmpty())
        m_cmdOK->setText(kDelete);
    m_cmdNextTip->setText(kNew);
}

void frmTips::onNextTipClick()
{
    const QString caption = m_cmdNextTip->text();
    std::shared_ptr<TipsState> kept = state();
    if (caption == kNext) {
        NextTip();
    } else if (caption == kNew) {
        m_cmdNextTip->setText(kSave);
        m_txtTip->clear();
        // Position 0 matches no stored tip, so Save appends the text instead of overwriting the
        // tip shown before.
        kept->position = 0;
        m_txtTip->setFocus();
    } else if (caption == kSave) {
        const QString text = m_txtTip->toPlainText();
        // A valid position replaces that tip; otherwise the text becomes the last tip and the
        // position moves to it. With 5 tips a new one becomes number 6, and NextTip below then
        // wraps to 1.
        if (kept->position >= 1 && kept->position <= m_tips.size()) {
            m_tips[kept->position - 1] = text;
        } else {
            m_tips.append(text);
            kept->position = int(m_tips.size());
        }
        if (!SaveTips(kept->file)) {
            // The list keeps the change; the user learns that the file did not.
            messages().show({.title = windowTitle(),
                             .text = kept->file.isEmpty()
                                         ? QStringLiteral("There is no tips file to save the tip to.")
                                         : QStringLiteral("The tip was not saved: the tips file %1 could not be written "
                                                          "(it may have been moved or deleted).")
                                               .arg(kept->file),
                             .icon = MsgIcon::Exclamation});
        }
        NextTip();
        m_cmdNextTip->setText(kNext);
        m_cmdOK->setText(kClose);
        m_txtTip->setReadOnly(true);
    }
}

void frmTips::onOKClick()
{
    if (m_cmdOK->text() == kDelete) {
        std::shared_ptr<TipsState> kept = state();
        // A new tip being written names no stored tip: nothing to delete.
        if (kept->position >= 1 && kept->position <= m_tips.size()) {
            // Only the list changes here; the file keeps the tip until Save writes the list back.
            // Deleting tip 3 of 5 sets the position to 2 and NextTip moves it to 3, the former tip
            // 4. Deleting 5 of 5 leaves 4 of 4, which wraps to 1.
            m_tips.removeAt(kept->position - 1);
            // The tip after the deleted one now stands at its place.
            kept->position -= 1;
            NextTip();
        }
        if (m_tips.isEmpty())
            m_cmdOK->setText(kClose);
        m_cmdNextTip->setText(kSave);
        return;
    }
    if (m_cmdOK->text() == kClose)
        helperFrame(this)->close();
}

void frmTips::activationChanged(bool active)
{
    if (active)
        helperFrame(this)->raise();
}

bool frmTips::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtTip->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ToggleEditing();
        // Swallowed, so the text box does not also select the word under the mouse.
        return true;
    }
    if (watched == m_txtTip && event->type() == QEvent::KeyPress && !m_txtTip->isReadOnly()) {
        // Backspace and the arrow keys give no printable text and leave the caption alone. The
        // event is passed on afterwards, since the box still has to insert the character.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint())
            m_cmdNextTip->setText(kSave);
    }
    return HelperWindow::eventFilter(watched, event);
}

} // namespace cw
