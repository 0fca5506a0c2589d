/*
 * Shows stored messages one at a time and lets the user add, change, delete and print them. A
 * zero-delay timer reads the message ids once the window is up; after that the scroll bar is the
 * position, with 0 for a blank message and n for entry n - 1 of m_list. Moving it runs onScroll,
 * which settles unsaved edits, loads the message and lets RefreshButtons choose the command on
 * offer. m_edited records changes by the user, and m_showing keeps the program's own writes to the
 * boxes from counting as such.
 */
#include "windows/helpers/frmMessageBoard.h"

#include "data/DatabaseGlobals.h"
#include "lib/MduAppMsgBox.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "lib/mduFormWidgets.h"
#include "lib/mduLibSettings.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Printing.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/services/mduHelp.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"
#include "tables/shopping/mduMessageBoard.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace cw {
namespace {

const QString kForm = QStringLiteral("frmMessageBoard");
const QString kText = QStringLiteral("txtMsg");
// The list is read at the first turn of the event loop after the window shows; the timer then
// only serves reading aloud, as often as a record window's.
constexpr int kSpeakInterval = 1000;

QString dateText(const QDate& date)
{
    return vb::ShortDateText(date);
}

} // namespace

// Builds the controls and leaves the blank message showing. The settings are loaded first because
// SetProperties reads them, and the timer starts last, when what it drives exists.
frmMessageBoard::frmMessageBoard(QWidget* parent) : HelperWindow(kForm, 7200, 4800, parent)
{
    setWindowTitle(QStringLiteral("Message Board"));
    mduFormLib::LoadFormSettings(kForm, m_settings);

    auto* heading = new QLabel(QStringLiteral("Attention Please"), this);
    heading->setObjectName(QStringLiteral("lblAttention"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    m_lblDate = new QLabel(QStringLiteral("None"), this);
    m_lblDate->setObjectName(QStringLiteral("lblLastModifyDate"));
    m_lblDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txtMsg = new QTextEdit(this);
    // This name also travels with the popup menu and comes back to PopupMenuAction, which answers
    // to no other.
    m_txtMsg->setObjectName(kText);
    m_txtMsg->setAcceptRichText(false);
    // The text box's own menu is off; eventFilter opens the program's menu when the right button
    // is released.
    m_txtMsg->setContextMenuPolicy(Qt::NoContextMenu);
    m_chkPopup = new QCheckBox(QStringLiteral("Popup Message"), this);
    m_chkPopup->setObjectName(QStringLiteral("chkPopup"));
    m_cmdAdd[0] = new QPushButton(QStringLiteral("&Add"), this);
    m_cmdAdd[0]->setObjectName(QStringLiteral("cmdAdd_0"));
    m_cmdAdd[1] = new QPushButton(QStringLiteral("&Delete"), this);
    m_cmdAdd[1]->setObjectName(QStringLiteral("cmdAdd_1"));
    m_cmdOK = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("sclRecordMove"));
    m_scroll->setRange(0, 0);
    m_lblPercent = new QLabel(QStringLiteral("0/0"), this);
    m_lblPercent->setObjectName(QStringLiteral("lblPercent"));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timTrigger"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(heading, 0, 0, 1, 2);
    layout->addWidget(m_lblDate, 0, 2, 1, 2);
    layout->addWidget(m_txtMsg, 1, 0, 1, 4);
    layout->addWidget(m_chkPopup, 2, 0, 1, 4);
    layout->addWidget(m_scroll, 3, 0, 1, 3);
    layout->addWidget(m_lblPercent, 3, 3);
    // Add and Delete share one grid cell. RefreshButtons shows exactly one of them at a time.
    layout->addWidget(m_cmdAdd[0], 4, 1);
    layout->addWidget(m_cmdAdd[1], 4, 1);
    layout->addWidget(m_cmdOK, 4, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);

    // textChanged also fires when the program fills the box, so ShowMessage and ClearMessage raise
    // m_showing around their writes. Without it, merely showing a message would mark it as edited.
    connect(m_txtMsg, &QTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        markEdited();
        m_txtMsg->setFocus();
    });
    connect(m_chkPopup, &QCheckBox::clicked, this, [this] {
        if (!m_showing)
            markEdited();
    });
    connect(m_cmdAdd[0], &QPushButton::clicked, this, [this] { onAddClick(0); });
    connect(m_cmdAdd[1], &QPushButton::clicked, this, [this] { onAddClick(1); });
    connect(m_cmdOK, &QPushButton::clicked, this, &frmMessageBoard::CloseWindow);
    connect(m_scroll, &QScrollBar::valueChanged, this, &frmMessageBoard::onScroll);
    connect(m_timer, &QTimer::timeout, this, &frmMessageBoard::onTimer);
    // In a QTextEdit the keys arrive at the widget and the mouse at its viewport, so both are
    // watched.
    m_txtMsg->installEventFilter(this);
    m_txtMsg->viewport()->installEventFilter(this);
    installEventFilter(this);

    mduFormLib::TranslateForm(this);
    SetProperties(0);
    ClearMessage();
    RefreshButtons();
    // An interval of 0 fires at the next turn of the event loop, which leaves the caller time to
    // set the popup filter through ShowMessageBoard before the list is read.
    m_timer->start(0);
}

void frmMessageBoard::ShowMessageBoard(int iPopupOnly)
{
    if (m_loaded)
        return;
    m_popupOnly = iPopupOnly != 0;
}

void frmMessageBoard::SetFormProperty()
{
    // Hands this window's settings to whoever calls by name; the References window reads
    // gWindowSettings right after such a call.
    gWindowSettings = m_settings;
}

void frmMessageBoard::SetProperties(int intSetup)
{
    if (intSetup != 0)
        return;
    mduFormLib::SetFormBackColour(this, mduLib::GetProperty(QStringLiteral("Background Color"), m_settings));
    // Any text but "Oldest First", an absent setting included, means newest first. The list is
    // read once, so a later change of the order does not rearrange it.
    m_newestFirst = orderText() != QStringLiteral("Oldest First");
}

QString frmMessageBoard::orderText() const
{
    return mduLib::GetProperty(QStringLiteral("Display Message Date Order"), m_settings).trimmed();
}

void frmMessageBoard::activationChanged(bool active)
{
    if (active)
        SetProperties(0);
}

// The first tick fills the window and turns the timer to the speaking interval, or stops it when
// "Auto Speak Item" is off. Later ticks only ask the main window to read this form aloud.
void frmMessageBoard::onTimer()
{
    if (!m_loaded) {
        RunDeferredStart();
        m_timer->setInterval(kSpeakInterval);
        if (!mduLib::YesNoToBool(mduLib::GetProperty(QStringLiteral("Auto Speak Item"), m_settings)))
            m_timer->stop();
        return;
    }
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "AutoSpeak", Qt::DirectConnection, Q_ARG(QString, kForm));
}

// The count is set before the position: the bar's maximum is still 0 until then, and a move to 1
// would be cut back to 0.
void frmMessageBoard::RunDeferredStart()
{
    m_loaded = true;
    LoadMessageList();
    SetRecordCount(int(m_list.size()));
    if (m_list.isEmpty())
        ClearMessage();
    else
        setScrollValue(1);
    RefreshButtons();
}

void frmMessageBoard::LoadMessageList()
{
    m_list = mduMessageBoard::MessageIds(gProductDatabase, m_popupOnly, m_newestFirst);
}

void frmMessageBoard::SetRecordCount(int n)
{
    // Lowering the maximum can pull the value down with it. The blocker keeps that from running
    // onScroll in the middle of an update.
    const QSignalBlocker block(m_scroll);
    m_scroll->setMaximum(n);
    m_lblPercent->setText(QStringLiteral("%1/%2").arg(m_scroll->value()).arg(n));
}

// A scroll bar sends no valueChanged when its value stays the same, so in that case the message is
// loaded by a direct call. This matters when another message has moved into the same position.
void frmMessageBoard::setScrollValue(int value)
{
    if (m_scroll->value() == value)
        onScroll(value);
    else
        m_scroll->setValue(value);
}

// The bar already stands at the new position, while the boxes and m_currentId still belong to the
// message being left. Unsaved text must therefore be settled before ShowMessage or ClearMessage
// overwrites it.
void frmMessageBoard::onScroll(int value)
{
    ConfirmLeaveMessage();
    if (value > 0)
        ShowMessage();
    else
        ClearMessage();
    RefreshButtons();
    SetRecordCount(int(m_list.size()));
}

void frmMessageBoard::ShowMessage()
{
    const int position = m_scroll->value();
    mduMessageBoard::BoardMessage message;
    // Position 1 is list entry 0. A position outside the list gives id 0, and a message that can't
    // be read leaves the blank page with no link.
    const qint32 id = position >= 1 && position <= m_list.size() ? m_list.at(position - 1) : 0;
    if (!mduMessageBoard::ReadMessage(gProductDatabase, id, message)) {
        ClearMessage();
        m_linkId = 0;
        return;
    }
    m_showing = true;
    m_txtMsg->setPlainText(message.text);
    m_lblDate->setText(dateText(message.lastModified.date()));
    m_chkPopup->setChecked(message.popup == 1);
    m_showing = false;
    m_linkId = message.formLinkID;
    m_currentId = id;
    m_edited = false;
}

// The blank message carries today's date and a ticked popup box, belongs to no stored row (id 0)
// and does not count as edited.
void frmMessageBoard::ClearMessage()
{
    m_showing = true;
    m_txtMsg->clear();
    m_lblDate->setText(dateText(today()));
    m_chkPopup->setChecked(true);
    m_showing = false;
    m_currentId = 0;
    m_edited = false;
}

void frmMessageBoard::markEdited()
{
    m_edited = true;
    RefreshButtons();
}

// Position 0 offers Add, an edited stored message Update, an unchanged one Delete. The button
// shown is disabled while the text is empty, so an empty message can't be saved from here. The
// caption set on the first button matters beyond display: onAddClick reads it to tell adding from
// updating.
void frmMessageBoard::RefreshButtons()
{
    const bool hasText = !m_txtMsg->toPlainText().isEmpty();
    if (m_scroll->value() <= 0 || m_edited) {
        m_cmdAdd[0]->setText(m_scroll->value() <= 0 ? QStringLiteral("&Add") : QStringLiteral("&Update"));
        m_cmdAdd[0]->setVisible(true);
        m_cmdAdd[1]->setVisible(false);
        m_cmdAdd[0]->setEnabled(hasText);
    } else {
        m_cmdAdd[0]->setVisible(false);
        m_cmdAdd[1]->setVisible(true);
        m_cmdAdd[1]->setEnabled(hasText);
    }
}

void frmMessageBoard::onAddClick(int index)
{
    const QString caption = m_cmdAdd[index]->text();
    if (caption == QStringLiteral("&Add"))
        SaveMessage(-1);
    else if (caption == QStringLiteral("&Update"))
        SaveMessage(m_list.value(m_scroll->value() - 1, 0));
    else if (caption == QStringLiteral("&Delete"))
        DeleteMessage();
}

// An id of -1 adds a message, another id updates that row. m_edited is cleared first because the
// move to a new message runs onScroll, which would otherwise ask about the text just saved.
void frmMessageBoard::SaveMessage(qint32 id)
{
    m_edited = false;
    const qint32 key = mduMessageBoard::SaveMessage(gProductDatabase, id, m_txtMsg->toPlainText(),
                                                    m_chkPopup->isChecked() ? 1 : 0);
    if (key == 0) {
        // The row and any popup mark are as they were; what the user typed stays to try again.
        m_edited = true;
        RefreshButtons();
        return;
    }
    m_lblDate->setText(dateText(today()));
    // A new message goes to the end of the list, whatever the date order. With three messages it
    // becomes number 4: the maximum rises to 4, and the move there reads the stored row back into
    // the boxes.
    if (id == -1) {
        m_list.append(key);
        m_currentId = key;
        SetRecordCount(int(m_list.size()));
        setScrollValue(int(m_list.size()));
    }
    RefreshButtons();
}

void frmMessageBoard::DeleteMessage()
{
    // Drops the "&" that marks the access key, so the question gets the bare word.
    const QString action = m_cmdAdd[1]->text().mid(1);
    if (MduAppMsgBox::AskRecordAction(windowTitle(), action) != AnswerOK)
        return;
    const int position = m_scroll->value();
    if (position < 1 || position > m_list.size())
        return;
    if (!mduMessageBoard::DeleteMessage(gProductDatabase, m_list.at(position - 1)))
        return;
    m_list.removeAt(position - 1);
    // The window moves to the last message left. Deleting number 2 of 3 leaves the bar at 2 with a
    // maximum of 2, so setScrollValue loads the message now in that place by its direct call. An
    // emptied list gives 0, the blank message.
    SetRecordCount(int(m_list.size()));
    setScrollValue(int(m_list.size()));
}

// Offers to save unsaved text and returns true whatever the answer, so it can't hold the user
// back; No gives the text up. The flag is cleared before the box opens, so a second call while it
// is open asks nothing.
bool frmMessageBoard::ConfirmLeaveMessage()
{
    if (!m_edited)
        return true;
    // The first button reads Add or Update while there are edits, which gives the question its
    // verb.
    const QString verb = m_cmdAdd[0]->text().mid(1);
    m_edited = false;
    const int answer = messages().show({.title = windowTitle(),
                                        .text = QStringLiteral("Do  you want to ") + verb + QStringLiteral(" this message"),
                                        .icon = MsgIcon::Question,
                                        .buttons = MsgButtons::YesNo});
    if (answer == AnswerYes)
        SaveMessage(m_currentId);
    return true;
}

void frmMessageBoard::CloseWindow()
{
    if (MainWindowApi* main = mainWindow())
        QMetaObject::invokeMethod(main->window(), "UpdateOpenedWindowItem", Qt::DirectConnection,
                                  Q_ARG(QString, windowTitle()), Q_ARG(int, 0));
    helperFrame(this)->close();
}

void frmMessageBoard::closeEvent(QCloseEvent* event)
{
    // The question about unsaved text is asked at the first close event only, even if another one
    // follows.
    if (!m_closing) {
        m_closing = true;
        ConfirmLeaveMessage();
    }
    HelperWindow::closeEvent(event);
}

QStringList frmMessageBoard::TextPopupItems() const
{
    QStringList items = MduAppMsgBox::EditMenuItems();
    // The list is filled up to position 10 because the positions are the numbers PopupMenuAction
    // receives: 8 prints and 10 opens the linked window. Without a link, 9 and 10 stay empty.
    while (items.size() < 11)
        items.append(QString());
    items[7] = QStringLiteral("-");
    items[8] = QStringLiteral("Print");
    if (m_linkId > 0) {
        items[9] = QStringLiteral("-");
        items[10] = QStringLiteral("View Details");
    }
    return items;
}

void frmMessageBoard::ShowTextPopup(const QString& control)
{
    MainWindowApi* main = mainWindow();
    if (!main)
        return;
    activateWindow();
    main->ShowPopupMenu(TextPopupItems(), control, 0, 0, 0, QString());
}

void frmMessageBoard::PopupMenuAction(const QString& ActiveBy, int Index)
{
    if (ActiveBy != kText)
        return;
    // textCursor returns a copy. Edits made through it change the document, but the visible cursor
    // and selection follow only when the copy is set back at the end.
    QTextCursor cursor = m_txtMsg->textCursor();
    switch (Index) {
    case 1:
        QApplication::clipboard()->setText(cursor.selectedText());
        cursor.removeSelectedText();
        break;
    case 4: QApplication::clipboard()->setText(cursor.selectedText()); break;
    case 5: cursor.insertText(QApplication::clipboard()->text()); break;
    case 6: cursor.removeSelectedText(); break;
    case 8: FormPrint(); break;
    case 10: {
        // The link and the main window are fetched before this window closes, and the linked
        // window is asked for afterwards.
        const int link = m_linkId;
        MainWindowApi* main = mainWindow();
        CloseWindow();
        if (main)
            QMetaObject::invokeMethod(main->window(), "DoLinkItem", Qt::DirectConnection, Q_ARG(int, link));
        break;
    }
    default: break;
    }
    m_txtMsg->setTextCursor(cursor);
}

void frmMessageBoard::FormPrint()
{
    if (!printing().printerInstalled())
        return;
    // Printing happens only while the keyboard is in the message text; from another control the
    // call does nothing.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != m_txtMsg && !m_txtMsg->isAncestorOf(focus)))
        return;
    printing().printText(m_txtMsg->toPlainText() + QStringLiteral("\r\n\r\n") + QString(10, QLatin1Char(' ')) +
                             mduLib::ProductWebSite(),
                         windowTitle());
}

// The right button's release and F1 are consumed here. Enter only clears the status bar and then
// goes on, so it still starts a new line in the text.
bool frmMessageBoard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == m_txtMsg->viewport()
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowTextPopup(kText);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            mduLib::ShowStatusMessage(QString());
        else if (key == Qt::Key_F1) {
            mduFormLib::ShowContextHelp();
            return true;
        }
    }
    return HelperWindow::eventFilter(watched, event);
}

} // namespace cw
