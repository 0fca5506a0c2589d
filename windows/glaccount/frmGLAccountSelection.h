#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QLabel;

namespace cw {

class ctlEditGrid;

// A small pick list of ledger posting accounts of given classes: GetGLAccountID shows it modally
// above every other window and answers the account opened, 0 for Cancel (or Open below the last
// account) and -1 when the window was closed otherwise.
class frmGLAccountSelection : public QDialog {
    Q_OBJECT

public:
    explicit frmGLAccountSelection(QWidget* parent = nullptr);
    ~frmGLAccountSelection() override;

    // `sClassIn` is a class list "(1,2)"; blank lists the expense and bank classes. Anything but
    // a bracketed list of class numbers is refused (-1, nothing shown): it goes into the query.
    Q_INVOKABLE qint32 GetGLAccountID(const QString& sClassIn);
    Q_INVOKABLE void ShowGeneralLedgerSelections();
    Q_INVOKABLE void ShowReset();

    // True for "(n)" or "(n,n,...)" of class numbers, blanks allowed between them.
    static bool IsClassList(const QString& classes);

    ctlEditGrid* grdGLaccounts() const { return m_grid; }
    QPushButton* cmdOpen() const { return m_cmdOpen; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    qint32 SelectedAccountID() const { return m_selected; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList(const QString& classes);

    ctlEditGrid* m_grid = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_cmdOpen = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    qint32 m_selected = -1;
};

} // namespace cw
