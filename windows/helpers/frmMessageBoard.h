#pragma once

#include "lib/SettingsArray.h"
#include "windows/helpers/HelperWindow.h"

#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QTimer;

namespace cw {

// The message board: the messages the program generates from its default messages and the
// ones the user writes, one at a time under a record scroll bar (value 0 a blank new message).
// A message is added, updated or deleted here, marked to pop up at start, printed, and its link
// opens the window it is about. The list is read once per opening, after the window shows.
class frmMessageBoard : public HelperWindow {
    Q_OBJECT
public:
    explicit frmMessageBoard(QWidget* parent = nullptr);

    // Non-zero lists only the popup messages. Sets the flag of a window not yet filled; an
    // open window keeps its list.
    Q_INVOKABLE void ShowMessageBoard(int iPopupOnly);

    // --- The child-window protocol (called by name) ------------------------------------------
    Q_INVOKABLE void SetFormProperty();
    Q_INVOKABLE QString GetFormCaption() const { return windowTitle(); }
    Q_INVOKABLE void SetProperties(int intSetup);
    Q_INVOKABLE void PopupMenuAction(const QString& ActiveBy, int Index);
    Q_INVOKABLE void FormPrint();

    // --- State and controls a test drives ----------------------------------------------------
    bool Loaded() const { return m_loaded; }
    const QList<qint32>& MessageList() const { return m_list; }
    qint32 CurrentMessageID() const { return m_currentId; }
    qint16 CurrentLinkID() const { return m_linkId; }
    bool Edited() const { return m_edited; }
    QTextEdit* txtMsg() const { return m_txtMsg; }
    QCheckBox* chkPopup() const { return m_chkPopup; }
    QPushButton* cmdAdd(int i) const { return m_cmdAdd[i]; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QScrollBar* sclRecordMove() const { return m_scroll; }
    QLabel* lblLastModifyDate() const { return m_lblDate; }
    QLabel* lblPercent() const { return m_lblPercent; }
    // The items the text box's popup offers (position 0 unused).
    QStringList TextPopupItems() const;

protected:
    void activationChanged(bool active) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onTimer();
    void RunDeferredStart();
    void LoadMessageList();
    void ShowMessage();
    void ClearMessage();
    void RefreshButtons();
    void SetRecordCount(int n);
    void onScroll(int value);
    void onAddClick(int index);
    void SaveMessage(qint32 id);
    void DeleteMessage();
    bool ConfirmLeaveMessage();
    void CloseWindow();
    void ShowTextPopup(const QString& control);
    void markEdited();
    void setScrollValue(int value);
    QString orderText() const;

    SettingsArray m_settings;
    QList<qint32> m_list;
    qint32 m_currentId = 0;
    qint16 m_linkId = 0;
    bool m_popupOnly = false;
    bool m_newestFirst = true;
    bool m_edited = false;
    bool m_loaded = false;
    bool m_showing = false;
    bool m_closing = false;

    QTextEdit* m_txtMsg = nullptr;
    QLabel* m_lblDate = nullptr;
    QCheckBox* m_chkPopup = nullptr;
    QPushButton* m_cmdAdd[2] = {nullptr, nullptr};
    QPushButton* m_cmdOK = nullptr;
    QScrollBar* m_scroll = nullptr;
    QLabel* m_lblPercent = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace cw
