#pragma once

#include "windows/helpers/HelperWindow.h"
#include "windows/helpers/mduDeleteManager.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace cw {

// The Clean Up Manager: eight sources of what accumulates (backup files, recipe books, unused
// products, bank and ledger transactions, budget history, backup sets) on the left, the chosen
// source's items with check boxes on the right, and one Delete for the ticked ones.
class frmDeleteManager : public HelperWindow {
    Q_OBJECT
public:
    explicit frmDeleteManager(QWidget* parent = nullptr);

    Q_INVOKABLE void LoadCustomUnusedProduct();
    Q_INVOKABLE void LoadBedgetHistory();
    Q_INVOKABLE void LoadBankTransaction();
    Q_INVOKABLE void LoadGLTransaction();
    Q_INVOKABLE void PopupMenuAction(const QString& ActiveBy, int Index);
    Q_INVOKABLE QString GetFormCaption() const { return windowTitle(); }

    QTreeWidget* tvSelection() const { return m_tvSelection; }
    QTreeWidget* tvList() const { return m_tvList; }
    QLabel* lblLocationPath() const { return m_lblLocationPath; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }
    // Chooses source `position` (1 to 8) as a click on its node does.
    void ChooseSource(int position);
    mduDeleteManager::Kind ListKind() const { return m_kind; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadFileList(const QString& path);
    void LoadFolderList(const QString& path, mduDeleteManager::Kind kind);
    void showItems(const QString& location, mduDeleteManager::Kind kind, const QList<mduDeleteManager::Item>& items);
    void ConfirmDelete();
    void DeleteCheckedItems();
    void CheckAllItems(bool flag);
    void DeleteAllItems();
    void ShowListPopup(const QString& control);
    // The location as wide as the label shows it, shortened in the middle, whole in its tool tip.
    void showLocation();

    mduDeleteManager::Kind m_kind = mduDeleteManager::Kind::Files;
    QTreeWidget* m_tvSelection = nullptr;
    QTreeWidget* m_tvList = nullptr;
    QLabel* m_lblLocationPath = nullptr;
    QString m_location;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdClose = nullptr;
};

} // namespace cw
