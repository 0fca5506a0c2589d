#pragma once

#include "lib/SettingsArray.h"
#include "windows/helpers/HelperWindow.h"
#include "windows/helpers/mduReferences.h"

#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace cw {

class clsTableClass;
class ctlEditGrid;
class ctlFlexGrid;

// The preferences window: the program password and the database statistics, the folders and
// files in use (a database put back from its first-installed copy), the default records, every
// window's settings file and the shortcut keys of the menu commands, on five tabs that the record
// scroll bar steps through. One edit is pending at a time: Save stores it at once, File > Save
// and a change of tab ask first, closing stores it without asking.
class frmReferences : public HelperWindow {
    Q_OBJECT
public:
    enum Tab { SystemTab = 0, FileLocationTab = 1, DefaultsTab = 2, PropertiesTab = 3, KeyboardTab = 4 };

    explicit frmReferences(QWidget* parent = nullptr);
    ~frmReferences() override;

    // --- The child-window protocol (called by name) ------------------------------------------
    Q_INVOKABLE void SetFormProperty();
    Q_INVOKABLE QString GetFormCaption() const { return windowTitle(); }
    Q_INVOKABLE void FormPrint() {}
    Q_INVOKABLE void ClearAllFields(int iStart);
    Q_INVOKABLE void ClickCmdSave();
    Q_INVOKABLE void SetProperties(int intSetup);
    Q_INVOKABLE void SetDefaultShoppinglist();
    Q_INVOKABLE void PopupMenuAction(const QString& ActiveBy, int Index);

    // --- State and controls a test drives ----------------------------------------------------
    bool ChangePending() const { return m_pending; }
    int LoadState() const { return m_loadState; }
    const SettingsArray& WorkingSettings() const { return m_working; }
    QTabWidget* sstDetails() const { return m_sstDetails; }
    QScrollBar* sclRecordMove() const { return m_sclRecordMove; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdRefresh() const { return m_cmdRefresh; }
    ctlFlexGrid* grdTableState() const { return m_grdTableState; }
    ctlFlexGrid* grdPath() const { return m_grdPath; }
    ctlEditGrid* grdProperty() const { return m_grdProperty; }
    ctlEditGrid* grdMenuItem() const { return m_grdMenuItem; }
    QListWidget* lstForms() const { return m_lstForms; }
    QListWidget* lstMenuMain() const { return m_lstMenuMain; }
    QLineEdit* txtPassword(int i) const { return m_txtPassword[i]; }
    QList<QComboBox*> cboDefault() const { return m_cboDefault; }
    QList<QLabel*> lblDefault() const { return m_lblDefault; }
    // The Ctrl+click on a cell of the path grid (row, column), as the mouse handler does it.
    void PathGridCtrlClick(int row, int col, int shift);
    // The key pressed on the shortcut grid's current row (virtual-key code, modifier flags).
    void MenuItemKeyDown(int keyCode, int shift);
    // The row-or-column change of the property grid.
    void PropertyRowChange();

protected:
    void placed() override;
    void activationChanged(bool active) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void buildSystemTab(QWidget* page);
    void buildPathTab(QWidget* page);
    void buildDefaultsTab(QWidget* page);
    void buildPropertiesTab(QWidget* page);
    void buildKeyboardTab(QWidget* page);
    void Load();
    void place(QWidget* control, int left, int top, int width, int height);

    void SaveTab(int tab, int mode);
    void onTabChanged(int tab);
    void onStepper(int value);
    void SetRecordCount(int n);
    void showButtonsFor(int tab);
    void markPending();

    void ResetFields();
    void LoadPassword();
    void onPasswordChanged();
    void SavePassword();
    void FillSystemFacts();
    void AddSystemLine(const QString& label, const QString& value, int index, bool newLine);
    void FillTableState();
    void AddTableState(clsTableClass* table, int row);

    void FillPathGrid();

    void FillDefaults();
    void onDefaultChosen(int index);
    void RefreshDefaults();

    void FillWindowList();
    void LoadWindowSettings(int entry);
    void FillPropertyGrid();
    void StorePropertyRow(int row);
    void PreparePropertyEditor();
    void HidePropertyEditors();
    void SaveWindowSettings();
    const mduReferences::PropertyEntry* selectedEntry() const;

    void FillMenuList();
    void FillMenuItemGrid(const QString& orderField);
    QList<mduReferences::ShortcutRow> shortcutRows() const;
    void SaveShortcutKeys();
    void onMenuChosen();

    bool m_pending = false;
    int m_loadState = 1;
    int m_currentTab = 0;
    bool m_switching = false;
    SettingsArray m_ownSettings;
    SettingsArray m_working;
    int m_lastGridRow = 0;
    int m_menuShown = -1;

    QList<clsTableClass*> m_stateTables;   // the statistics rows, in order
    QList<clsTableClass*> m_defaultTables;

    QTabWidget* m_sstDetails = nullptr;
    QScrollBar* m_sclRecordMove = nullptr;
    QLabel* m_lblPercent = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QPushButton* m_cmdClose = nullptr;

    QList<QLabel*> m_lblSystemSet;
    QList<QLabel*> m_lblSystemSetValue;
    QWidget* m_fraSystem = nullptr;
    QLineEdit* m_txtPassword[2] = {nullptr, nullptr};
    ctlFlexGrid* m_grdTableState = nullptr;
    ctlFlexGrid* m_grdPath = nullptr;
    QWidget* m_fraDefaults = nullptr;
    QList<QLabel*> m_lblDefault;
    QList<QComboBox*> m_cboDefault;
    QListWidget* m_lstForms = nullptr;
    ctlEditGrid* m_grdProperty = nullptr;
    QListWidget* m_lstMenuMain = nullptr;
    ctlEditGrid* m_grdMenuItem = nullptr;
};

} // namespace cw
