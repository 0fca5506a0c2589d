#pragma once

#include "windows/helpers/HelperWindow.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace cw {

class ctlFlexGrid;

// The chooser of the two saved-search kinds (shopping items, recipes): the user reads what each
// does and opens the product search window in that mode. The last kind opened is remembered for
// the run and shown in bold at the next opening.
class frmSearch : public HelperWindow {
    Q_OBJECT
public:
    explicit frmSearch(QWidget* parent = nullptr);

    Q_INVOKABLE void ShowSearch();
    // `index` is the grid row as text; any row but the two searches clears the description.
    Q_INVOKABLE void GetDescription(const QString& index);
    Q_INVOKABLE QString GetFormCaption() const { return windowTitle(); }
    Q_INVOKABLE void SetProperties(int intSetup) { Q_UNUSED(intSetup); }

    ctlFlexGrid* grdSearch() const { return m_grid; }
    QPushButton* cmdOpen() const { return m_open; }
    QTextEdit* rtbDesc() const { return m_desc; }
    QLabel* lblWebsite() const { return m_website; }
    // The search opened last in this run ("" before the first).
    static QString RememberedSearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillSearchList();
    void EnableOpenButton();
    void rowChosen();
    void OpenSearch();

    ctlFlexGrid* m_grid = nullptr;
    QTextEdit* m_desc = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_website = nullptr;
};

} // namespace cw
