#pragma once

#include "windows/helpers/HelperWindow.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace cw {

// The tip of the day: one tip of the tips file at a time, the switch for tips at start, and a
// small editor that adds, changes and deletes tips and writes the file back. Where the reader
// stood and which file it read last for the whole run.
class frmTips : public HelperWindow {
    Q_OBJECT
public:
    explicit frmTips(QWidget* parent = nullptr);

    // Reads the file and shows the next tip due; a file that cannot be read is named in the
    // window instead.
    Q_INVOKABLE void LoadTipsFile(const QString& sTipsFile);
    // Appends the file's non-empty lines and steps on; false for an empty name or a missing file.
    Q_INVOKABLE bool LoadTips(const QString& sFile);
    // Writes the tips one a line over an existing file; false for an empty name or a missing file.
    Q_INVOKABLE bool SaveTips(const QString& sFile);
    Q_INVOKABLE void DisplayCurrentTip();
    Q_INVOKABLE QString GetFormCaption() const { return windowTitle(); }

    const QStringList& Tips() const { return m_tips; }
    int Position() const;
    QTextEdit* txtTip() const { return m_txtTip; }
    QLabel* lblTipText() const { return m_lblTipText; }
    QLabel* lblCount() const { return m_lblCount; }
    QCheckBox* chkLoadTipsAtStartup() const { return m_chkStartup; }
    QPushButton* cmdNextTip() const { return m_cmdNextTip; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    // The double click on the tip that enters and leaves the editor.
    void ToggleEditing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void activationChanged(bool active) override;

private:
    void NextTip();
    void onNextTipClick();
    void onOKClick();

    QStringList m_tips;
    QTextEdit* m_txtTip = nullptr;
    QLabel* m_lblTipText = nullptr;
    QLabel* m_lblCount = nullptr;
    QCheckBox* m_chkStartup = nullptr;
    QPushButton* m_cmdNextTip = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

} // namespace cw
