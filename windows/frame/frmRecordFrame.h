#pragma once

#include "lib/SettingsArray.h"
#include "shell/services/mduSendTo.h"
#include "windows/frame/FrameLayout.h"
#include "windows/frame/FrameLeaving.h"
#include "windows/frame/FrameLines.h"
#include "windows/frame/FrameRecord.h"
#include "windows/frame/FrameTabs.h"
#include "windows/frame/LineBinding.h"
#include "windows/frame/RecordModel.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QScopedValueRollback>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace cw {

class TypeCombo;
class clsDatabase;
class clsTable;
class clsTableClass;
class ctlComboBox;
class ctlEditGrid;
class ctlFlexGrid;
class ctlRichText;

// The record window every record window stands on: a name box over the records of one main
// table, six tabs (Details, a window list, Summary, Graph, a second window list, Notes), the
// New/Refresh/Add-Update/Close/Delete buttons, a record scroll bar, the summary and graph tabs
// driven by the window's Summary rows, the notes box, two splitters and the deferred loading.
//
// A window derives from it, sets its object name (the form name: "frmCategory") and design caption
// in its constructor, adds its own controls to TabPage(n), and overrides the hooks below and those
// of the interfaces it also derives from (FrameRecord, FrameLeaving, FrameLines, FrameTabs,
// FrameLayout: each says what it holds), only the ones it has. Nothing is
// read from the tables before the first tick of timTrigger: the window loads when it is first shown
// (or when Load() is called) and fills its lists step by step.
//
// Sizes are twips (1/1440 inch) throughout; each control placed through the frame keeps its twips
// rectangle in the dynamic property "twips", which the layout reads back so that rounding to pixels
// never accumulates.
class frmRecordFrame : public QWidget {
    Q_OBJECT

public:
    // The window's design size.
    static constexpr int kDesignWidth = 9100;
    static constexpr int kDesignHeight = 6000;

    enum SaveResult { Saved, NotSaved, Cancelled };

    // A box (or combo box) with this property true tells the user itself when its text is longer
    // than its field holds: Load leaves its length alone. Every other box bound to a text field of
    // the main table takes no more than the field holds.
    static constexpr const char* kOwnLengthCheck = "cwOwnLengthCheck";

    explicit frmRecordFrame(QWidget* parent = nullptr);
    ~frmRecordFrame() override;

    // --- The child-window protocol (called by name) ------------------------------------------
    Q_INVOKABLE void SetFormProperty();
    Q_INVOKABLE QString GetFormCaption() const { return m_formCaption; }
    Q_INVOKABLE void SetProperties(int intSetup);
    Q_INVOKABLE void ClickCmdSave();
    Q_INVOKABLE void ClearAllFields(int iStart);
    // A caller's statement for the name list (another order, a send's selection): kept for later
    // fills, the fields cleared and the list filled again. A blank statement changes nothing.
    Q_INVOKABLE virtual void SetNameListSql(const QString& sSql);
    Q_INVOKABLE virtual bool Validation() { return true; }
    Q_INVOKABLE virtual bool ValidateAllFields() { return true; }
    Q_INVOKABLE void RefreshSummary(const QString& sFlowDir);
    Q_INVOKABLE void PopupMenuAction(const QString& ActiveBy, int Index);
    // File > Print and the chart's and summary grid's "Print": the window's image on one page.
    Q_INVOKABLE void FormPrint();

    // --- Life --------------------------------------------------------------------------------
    // The window's Load: runs once, at the first show or at the first call.
    Q_INVOKABLE void Load();
    Q_INVOKABLE bool IsLoaded() const { return m_loaded; }
    // The window's first deferred step has listed its records: what it shows may have been typed
    // at. Before it nothing was shown, and a question about leaving would ask about the window's
    // own filling.
    bool RecordsListed() const { return m_loaded && !(m_triggers.size() > 1 && m_triggers[1].Pending >= 1); }
    // The window's Activate (the main window's activation of the child, or a test).
    Q_INVOKABLE void Activate();
    Q_INVOKABLE void InitTriggers();
    Q_INVOKABLE void RunNextTrigger();
    Q_INVOKABLE void RunTriggerIfPending(int k);
    Q_INVOKABLE virtual void RunDeferredTask(int k);
    Q_INVOKABLE void ArrangeCurrentTab();
    Q_INVOKABLE virtual void RefreshCurrentTab();

    // --- State -------------------------------------------------------------------------------
    qint16 LoadState() const { return m_loadState; }
    bool RecordChanged() const { return m_recordChanged; }
    // A window on the record model has its changed state worked out (UpdateRecordChanged): a
    // `false` here makes what the fields and cells show now count as unchanged (a window's or a
    // test's way of giving the typing up), while the save still compares with the stored row.
    // A window not on the model sets its flag here.
    void setRecordChanged(bool changed)
    {
        // Set or cleared by hand, the change is no cell typing that typing back could undo.
        m_typingOnly = {};
        if (UsesRecordModel()) {
            if (!changed) {
                m_model.takeShownAsStart();
                ForgetTypedCells();
                // While the window fills its fields (a save showing what it stored, a record made
                // elsewhere) nothing is worked out; what they show is unchanged all the same.
                if (m_loadState != 2) {
                    m_recordChanged = false;
                    m_nameOnlyChange = false;
                }
            }
            UpdateRecordChanged();
            return;
        }
        m_recordChanged = changed;
        m_nameOnlyChange = false;
        // What the grids remembered of the cells typed at is the record's as stored from now on.
        if (!changed)
            ForgetTypedCells();
    }

    // --- The shown record ----------------------------------------------------------------------
    // A window binds each of its fields to its column of the main table, once, in its
    // constructor: a line or text box, the notes box, a check box, a list (by item data, or by
    // text when editable), a date box or a number box (RecordModel::Kind::Auto tells them
    // apart; a reader of its own covers any other control). From then on the window is "on the
    // model": the frame reads the bound columns of the stored row whenever it shows a record,
    // works out "changed" by comparing (no handler sets a flag), and its save writes only the
    // changed columns, where the row still holds what was read. The field's change signal is
    // wired here.
    void BindField(QWidget* widget, const QString& column, RecordModel::Kind kind = RecordModel::Kind::Auto,
                   RecordModel::Reader read = {});
    bool UsesRecordModel() const { return m_model.isBound(); }
    const RecordModel& Model() const { return m_model; }
    // Works out whether the shown record differs from the stored one (the bound fields, the name
    // box, the grid cells typed at and the window's DetailsChanged) and lights Update by it. A
    // window on the model calls it after a change of its own state that no bound field reports.
    void UpdateRecordChanged();
    // Whether a cell of one of the window's grids holds other than when the record was shown.
    bool AnyCellChanged() const;
    // The same of one grid's cells.
    bool AnyCellChangedIn(const ctlEditGrid* grid) const;
    // Whether a cell of that line of the grid (found by its row data, else its row) holds other
    // than when the record was shown: a save that writes only the lines changed asks.
    bool LineChanged(const ctlEditGrid* grid, int row) const;
    // Whether that one cell of the line holds other than when the record was shown: a save of a
    // changed line writes the columns the person changed, and leaves the others as stored.
    bool CellChanged(const ctlEditGrid* grid, int row, int col) const;
    // The text that cell held when the record was shown (what it holds, when nobody changed it).
    QString CellShownText(const ctlEditGrid* grid, int row, int col) const;

    // A line of a grid as the record holds it: a stored line by its key (and what the window
    // compares of it), a line not stored yet by what it holds.
    struct ShownLine {
        qint64 key = 0;   // the stored line's key; 0 for a line not stored
        QString text;
        bool operator==(const ShownLine&) const = default;
    };
    // The lines a grid shows now, in their order; nothing while the grid does not show its lines
    // (a register filled only when its tab is in front), which keeps the last comparison.
    using LineReader = std::function<std::optional<QList<ShownLine>>()>;
    // Whether the lines of a watched grid differ from the lines it showed when the record was
    // shown or saved: a line made, a stored line taken out, moved (where the order is stored) or
    // changed as its reader sees it. A line inserted and taken out again, a row the window only
    // proposed, and stored lines shown again by a refill are no change.
    bool LinesChanged() const;

    // --- The lines of the grids ------------------------------------------------------------------
    // Each grid of a record window is bound, once in the window's constructor, to the table its
    // lines live in (LineBinding), or declared as showing no stored lines, with the reason. After
    // every road to a save the frame reads back the lines the save was to write from the binding
    // and names, in the save's one box, every cell the household holds otherwise (kept unstored,
    // so the next save writes it).
    void BindLines(ctlEditGrid* grid, LineBinding binding);
    void BindNoStoredLines(ctlEditGrid* grid, const QString& why);
    // The main table's name (the table of the record shown).
    QString MainTableName();
    // The binding of one of the window's grids; null for a grid never bound.
    const LineBinding* LineBindingOf(const ctlEditGrid* grid) const;
    // Every grid bound, with its binding.
    QList<QPair<ctlEditGrid*, const LineBinding*>> LineBindings() const;

    // The one road away from the shown record, for every way of leaving it: another name chosen
    // from the name list, the record bar, New, Clear, Refresh, closing (the Close button, Ctrl+F4,
    // File > Exit) and a window's own commands that show another record. A cell still being typed
    // in is left first, as a move to another cell leaves it, so the question and the save see
    // what the screen shows. A changed record asks Yes, No or Cancel ("Will you save ... before
    // <occasion>?", closing when `occasion` is empty), a new one with anything typed whether or
    // not it has a name yet: Yes to one without a name is refused by the save's name check, and
    // everything stays. A new record with nothing typed leaves without a question. True: go on
    // (nothing to ask, saved, or the changes given up); false: stay, with the record and all that
    // was typed kept.
    bool LeaveRecord(const QString& occasion);
    // The program closing asks every window before it closes any (Cancel on one keeps them all):
    // the question closing this window asks, nothing done yet; 0 when it has nothing to ask.
    Q_INVOKABLE int AskBeforeProgramCloses();
    // The answer, taken once no window said Cancel: Yes saves as closing would (false: the save
    // was refused or failed, and every window stays); No lets the window close without asking again.
    Q_INVOKABLE bool TakeClosingAnswer(int answer);
    // Every grid of the window leaves the cell being typed in (LeaveRecord's first step; the
    // toolbar's Save takes it the same way).
    void LeaveTypedCells();
    const SettingsArray& WindowSettings() const { return m_windowSettings; }
    qint32 SelectedColor() const { return m_selectedColor; }
    const QVector<TriggerSlot>& Triggers() const { return m_triggers; }
    QString FormName() const { return objectName(); }

    // --- Controls ----------------------------------------------------------------------------
    TypeCombo* cboName() const { return m_cboName; }
    QTabWidget* sstDetails() const { return m_sstDetails; }
    QWidget* TabPage(int tab) const;
    QPushButton* cmdNew() const { return m_cmdNew; }
    QPushButton* cmdRefresh() const { return m_cmdRefresh; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }
    QScrollBar* sclRecordMove() const { return m_sclRecordMove; }
    QLabel* lblPercent() const { return m_lblPercent; }
    QTimer* timTrigger() const { return m_timTrigger; }
    ctlRichText* rtbNotes() const { return m_rtbNotes; }
    ctlFlexGrid* grdSummary() const { return m_grdSummary; }
    ctlComboBox* cboSummaryName() const { return m_cboSummaryName; }
    QScrollBar* sclSummary() const { return m_sclSummary; }
    QLabel* lblSummaryDesc() const { return m_lblSummaryDesc; }
    QChartView* chaGraph() const { return m_chaGraph; }
    QTreeWidget* tvGraphName() const { return m_tvGraphName; }
    QTreeWidget* tvGraphTypes() const { return m_tvGraphTypes; }
    ctlEditGrid* grdItem() const { return m_grdItem; }
    QWidget* imgSplitter(int i) const { return m_imgSplitter[i]; }
    QWidget* picSplitter(int i) const { return m_picSplitter[i]; }

    // Twips rectangle of a control placed by the frame (in the tab control's coordinates for
    // controls on a tab, else in the window's).
    static QRect TwipsRect(const QWidget* control);
    // Places a control: on a tab page the rectangle is in the tab control's coordinates, as the
    // design gives them; elsewhere in the window's.
    void PlaceTwips(QWidget* control, int left, int top, int width, int height);
    // A named label (mduFormLib::NamedLabel) placed by PlaceTwips, one text line high unless told.
    QLabel* PlaceLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                       int height = 255);

    // The item under the record scroll bar's value (value 1 is the first name).
    qint32 CurrentRecordID() const;
    // The key of the record on the screen, -1 when none is: what the name box and the record bar
    // point at may be a record being moved to while the question about leaving this one is open.
    qint32 ShownRecordKey() const { return m_shownKey; }

    // --- Pieces a window or a test drives directly -------------------------------------------
    void ProcessTypedName();
    bool SelectRecordByName();
    // The list item of that name, compared trimmed and, as the database compares names, without
    // regard to letter case; -1 when none.
    int ListedNameIndex(const QString& name) const;
    // Renames the record of that key (the rename the name box offers); false leaves its name. A
    // window whose record's name is kept elsewhere too renames it there in the same transaction.
    virtual bool OpenRecordForUpdate(qint32 key, const QString& name);
    void SetButtonsNewMode();
    void SetButtonsEditMode();
    // New mode: a new record is being entered (New reads Clear, Save reads Add).
    bool InNewMode() const;
    // Whether the name box holds a name. Blanks alone are none: the save trims the name and
    // refuses an empty one, so the buttons, the leaving question and the name check all read a
    // box of blanks as the empty box it would be stored as.
    bool HasName() const;
    // The caption for the record named `name`: "<name> - <design caption>"; a window whose
    // caption reads otherwise writes its own.
    virtual void SetCaptionName(const QString& name);
    void SelectFirstRecord();
    void SetRecordCount(int n);
    void SyncRecordScroll();
    // The save question, then ValidateAndSave. `fieldsChecked` when the caller (the Save button)
    // ran ValidateAllFields just before asking.
    SaveResult ConfirmAndSave(bool fieldsChecked = false);
    // Every road to a save (the Save button, scrolling away, Refresh and closing answered Yes, a
    // rename, a new name) comes here: the name box must hold a name (a box says so otherwise),
    // then the window's checks, then its save; a failed check stores nothing, keeps what the user
    // typed and shows 103.
    bool ValidateAndSave(bool fieldsChecked = false);
    // The save cycle: the window's record written in one transaction; 102 or 103 in the status bar.
    // A window whose record spans several tables and grids saves it its own way. Reached through
    // ValidateAndSave (and SaveAndReadBack) only, so that no road skips the window's checks and
    // no save skips its read-back.
    virtual bool SaveRecordCycle();
    // A save ends by reading back: SaveRecordCycle, then the saved record and its lines read from
    // the household (ReadBackSaved). The household, not the window's own state, says whether it
    // saved: "Record saved." is said only when it holds what the window shows; otherwise one box
    // names each field and line it holds otherwise, the typing stays and Update stays lit. True
    // only then; every road to a save (ValidateAndSave, a rename that saves, a window's own save
    // button) comes here.
    bool SaveAndReadBack();
    void RefreshButtonsOnChange();
    void FillSummaryList();
    void FillGraphNameTree();
    void RefreshGraphFromNode();
    // A splitter dropped where its bar was dragged: clamped inside the tab, the panes it divides
    // sized to it. A window whose splitters divide panes of its own lays them out itself.
    virtual void DropSplitter(int index);
    // Widens each button of the row to show its caption whole (after a caption changes).
    void FitButtonWidths();
    // The send-to entry a popup item of the item grid stands for, as the menu was built.
    struct SendToTarget {
        enum Kind { None, Purchase, Recipe, ShoppingList } kind = None;
        mduFormLib::NameIdEntry list;
    };
    SendToTarget SendToTargetAt(int index) const { return m_sendTo.value(index); }
    // Has the shopping list window turn to `listID` for a send. False when the user would not
    // leave the list shown (Cancel on its save question): the items belong to the list chosen in
    // the menu, not to the one still shown, so the send adds nothing.
    static bool PrepareShoppingList(QWidget* list, qint32 listID);

signals:
    // A record was shown by the loader (the selection of the name box).
    void recordShown();

protected:
    // --- What each window supplies -----------------------------------------------------------
    // The main table the name box lists; the frame looks names up and renames rows through it.
    virtual clsTableClass* MainTable() = 0;
    // The SQL of the name list (rows with Name and the key); empty: every row of the main table.
    // The frame's own answers the statement a caller set (m_nameListSql).
    virtual QString NameListSql() const;
    virtual void FillNameList();
    // Shows the selected record (its item data is the key); true when it was found.
    virtual bool LoadSelectedRecord();
    // The Save button: the fields checked, the question asked, the record saved. A window whose
    // Save button also has modes of its own (check-in, reconcile) reads its caption first.
    virtual void SaveButtonClick();
    // What the toolbar's Save does once the Save button is enabled: a click on it. A window that
    // takes its Save on the mouse press instead of the click presses it its own way.
    virtual void PressSaveButton();
    // The Refresh button: the record read again, after the save question for unsaved edits. A
    // window whose Refresh button has modes of its own reads its caption first.
    virtual void RefreshButtonClick();
    // The button-enabling procedure: New and Refresh follow the name box, Save the flag; in new
    // mode Clear is enabled, so a new record, named or not, can be started afresh.
    virtual void SetEditButtonsEnabled(bool enabled);
    // The name box's change (typing or code).
    virtual void NameChanged();
    // True when the shown record has nothing unsaved (a name not stored counts as saved). Asked
    // only while the name box holds a name: a record without one has nothing stored to compare
    // with, and only what was typed into it (the changed flag) is a change.
    virtual bool FindFirstUnsavedField();
    // The question LeaveRecord asks about a changed record (Yes, No or Cancel as the box answers);
    // `occasion` is empty for closing. A record without a name yet is asked about as "the new"
    // record of the window.
    virtual int AskSaveBeforeLeaving(const QString& occasion);
    // LeaveRecord's question after the cells are left: 0 when the record has nothing to ask about,
    // else the answer (Cancel said in the status bar when closing).
    int AskToLeave(const QString& occasion);
    // In a record being added: the bound text fields nobody typed into that show nothing are put
    // as Null. False when a put failed (its box was shown).
    bool PutUntouchedTextsAsNull(clsTable& t);
    // The shown record shown again from the household, when it moved since the record was shown
    // and nothing typed is on screen (Refresh without its question); else noted for the next save.
    void ShowWhatTheHouseholdHolds();
    void ShowStoredRecordAgain();
    // After a save of the shown record by any road: what the household moved meanwhile is shown.
    void AfterOwnSave();
    // The grid's lines are part of the record, compared with how they were read as fields are
    // (LinesChanged): `read` gives them as the grid shows them now, `ordered` when the record
    // stores their order. What the grids show is taken as the lines as stored whenever the
    // record is shown, saved or given up (ForgetTypedCells), and at TakeLinesAsShown.
    void WatchLines(ctlEditGrid* grid, LineReader read, bool ordered = false);
    // The common reader: the rows `isLine` names that are not only proposed (ctlEditGrid::RowProposed),
    // a row with row data above 0 as that stored line; a line not stored by the cells of `columns`.
    // A stored line is compared by its key alone: the cells typed in it the frame follows itself
    // (CellChanged), so a save can tell a line changed in its cells from lines added or taken out.
    static LineReader GridLineReader(const ctlEditGrid* grid, std::function<bool(int)> isLine, QList<int> columns);
    // What the watched grids (or the one grid given) show now are the record's lines as stored:
    // a refill of a record nobody changed, which may show lines another window stored meanwhile.
    void TakeLinesAsShown(const ctlEditGrid* grid = nullptr);
    // A stored line the window took out of the household at once, not by a save: the lines as
    // stored no longer hold it.
    void ForgetStoredLine(const ctlEditGrid* grid, qint64 key);
    // A cell the window set by code as what the person's typing brings about (the other side of a
    // line emptied, an account found for a typed description): followed as a cell typed at is, a
    // change while it holds other than when the record was shown, none once typed back. `before`
    // is what it held before the window set it. Set while the window holds its load state below
    // 2, the change is worked out at the window's next UpdateRecordChanged.
    void CellSetByCode(ctlEditGrid* grid, int row, int col, const QString& before);
    // Whether moving the record bar away from the shown record asks first (a changed record). A
    // move the user makes on the bar itself waits until the bar's own press is over when it asks.
    virtual bool MoveAsksFirst();
    // For a window on the model with a save of its own (SaveRecordCycle): the name the record the
    // model holds is saved under, when the save is of that record. While a question asked on a
    // name chosen in the list is answered that is the record's own name (the box reads the name
    // chosen); else the name box's, a rename typed over the chosen name included. Nothing when
    // the save is of a new record or of another name, which the window's own writes store whole.
    std::optional<QString> ShownRecordSaveName();
    // The record model's save of a stored record: the changed columns where the row still holds
    // what was read (with OwnColumns), then SaveDetails(key), in one transaction; a row another
    // window stored meanwhile is named in a box and nothing is written. Null: the record is not
    // the one the model holds (a new one, or another name), which the window's own writes store.
    std::optional<bool> SaveShownRecord(const QString& name);
    // The record stored under `key` is the one on the screen now (just added, by the frame or by a
    // window's own save): read from its row.
    void TakeStoredRecord(qint32 key);
    // A cell the household holds as `stored` (the text the cell would show for it) while it shows
    // another: a change from now on, as if typed, and none again once typed back to `stored`.
    void KeepCellUnstored(ctlEditGrid* grid, int row, int col, const QString& stored);
    // Within LinesNotStored: whether the save was to store that line of the grid (a cell of it
    // was changed, or lines were added or taken out: DetailsChanged). A line nobody changed here
    // may hold what another window stored since; it is not the save's to answer for.
    bool LineMeant(const ctlEditGrid* grid, int row) const;
    // Within LinesNotStored: whether the save was to store any line of the grid at all; a window
    // reads its lines back only then, since a long grid of lines nobody touched costs the read.
    bool AnyLineMeant(const ctlEditGrid* grid) const;
    // Within LinesNotStored: whether the save was to store that cell. Of a line with typed cells,
    // only those: a column typed in no cell of it was not written, and may hold what another
    // window stored since. Of a line meant without typed cells (lines added or taken out), every one.
    bool CellMeant(const ctlEditGrid* grid, int row, int col) const;
    // "Record saved." (102), with `more` after it: said at once, or, inside SaveAndReadBack, once
    // the read-back found the household holding what the window shows.
    void ShowSavedMessage(const QString& more = QString()) const;
    // After a window's own save, whose ShownRecordSaveName() was `shownName`: a record added
    // (none) under `key` is the record shown from now on, as stored; a rename typed over the
    // chosen name and cancelled stores the shown record under the typed `name`, and the list
    // shows it so, never as a copy beside the original.
    void TakeSavedRecord(const std::optional<QString>& shownName, qint32 key, const QString& name);

    // --- The window's parts -------------------------------------------------------------------
    // The interface of each group of hooks as the window has it, else the frame's defaults. Found
    // at every call: while a window is being built only what is built so far answers, as a hook
    // of the window would.
    FrameRecord& RecordPart() const;
    FrameLeaving& LeavingPart() const;
    FrameLines& LinesPart() const;
    FrameTabs& TabsPart() const;
    FrameLayout& LayoutPart() const;

    // --- Services for the windows ------------------------------------------------------------
    QString Message(int number) const;
    void ShowMessage(int number) const;
    void ShowControlPopup(const QString& control);
    // After the shown record was deleted: its name leaves the name box, the fields are emptied,
    // editing is switched off (by `disableEditing` where the window tracks edits its own way) and
    // the record the scroll bar now points at is shown; 105 in the status bar.
    void ShowNextAfterDelete(const std::function<void()>& disableEditing = {});
    // The last-purchase balloon over the item grid (tab 4), whose column 1 names products: on a
    // mouse move with "Auto Show Balloon Tips" on or Shift held, once per cell; over column 1 the
    // last purchases (when "Show Last Purchase Details" is on), over column 2 with `quantityColumn`
    // the last quantity (when "Show Last Purchase Quantity" is on). A header or blank cell closes it.
    void ShowItemBalloon(int shift, bool quantityColumn);
    // The same balloon over another grid whose column 1 names products, placed `xOffset` twips
    // right of the cell, its quantity text cut to `quantityLimit` characters (0: whole).
    void ShowItemBalloon(ctlEditGrid* grid, int shift, bool quantityColumn, int xOffset, int quantityLimit);
    // Where a grid's last-purchase balloon looks: the column naming products (its balloon tells
    // the last purchase, with "Show Last Purchase Details" on) and the column, -1 for none, whose
    // balloon tells the last quantity (with "Show Last Purchase Quantity" on), cut to
    // `quantityLimit` characters (0: whole).
    struct ItemBalloonColumns {
        int item = 1;
        int quantity = -1;
        int quantityLimit = 0;
    };
    // The last-purchase balloon of the cell under the pointer, at `x`, `y` twips in the window,
    // once per cell the pointer enters: titled with the product of the row; over another column
    // a shown balloon stays; the header and a row naming no product close it. The caller decides
    // first whether balloons show at all.
    void ShowItemBalloonAt(ctlEditGrid* grid, const ItemBalloonColumns& columns, int x, int y);
    // The bottom of the row under the pointer, in twips from the grid's container, for a balloon
    // that points at the row from below.
    static int PointerRowBottom(const ctlEditGrid* grid);
    // Whether the pointer over `grid` is in another cell than when a balloon was last considered
    // (a balloon is worked out once per cell, not on every move within it); the cell is then
    // remembered. A window whose balloon is switched off forgets the cell, so that the balloon
    // shows over it again once it is switched back on.
    bool PointerEnteredAnotherCell(const ctlEditGrid* grid);
    void ForgetBalloonCell() { m_balloonCell = {-1, -1}; }
    // One column of a line grid's last-purchase balloon: the window setting that shows it, the
    // kind of mduFormLib::LastPurchaseDetails and the length its text is cut to (0: whole).
    struct LastPurchaseTip {
        int column;
        const char* setting;
        int kind;
        int width;
    };
    // The last-purchase balloon over a line grid whose column `itemColumn` names products, for
    // the pointer at `pointerX` (twips within the grid): over a column of `tips` whose setting is
    // on, or with the left button held (`button` 1), titled with the product, at the grid's Left +
    // pointerX + 170 and the bottom of the row under the pointer. Over the cell it was shown for
    // last a shown balloon follows the pointer; the header, a row naming no known product and
    // any other column close it. The caller decides first whether balloons show at all.
    void ShowLineBalloon(ctlEditGrid* grid, int itemColumn, std::initializer_list<LastPurchaseTip> tips, int button,
                         int pointerX);
    // Closes the balloon and forgets the cell it was shown for.
    void CloseLineBalloon();
    // The pointer over budget label `label` of a window's budget figures (0 the caption naming the
    // period) with the keys `shift` (ShiftFlags): a "Budget" balloon naming `budgetLine` at `x`,
    // `y` twips, with "Auto Show Balloon Tips" on or Shift alone held over the caption while no
    // balloon shows; a move without Shift closes it.
    void ShowBudgetBalloon(int label, int shift, const QString& budgetLine, int x, int y);
    // The "Find" item of a grid's or tree's popup: the find window searches that control.
    void FindIn(QObject* control);
    // The window takes the focus once its grid's menu is over, unless the command chosen gave the
    // keyboard to a helper window (Find, the calculator, the calendar): that keeps it until it
    // closes, and a word typed there never reaches a cell of this window.
    void TakeFocusAfterMenu();
    // File > Print of a window that prints its focused grid or chart: the first of `controls`
    // that holds the focus (or is it) is printed as its picture on one page. False when there is
    // no printer or none of them holds the focus; a focused text box prints nothing.
    bool PrintFocusedControl(std::initializer_list<QWidget*> controls);
    // The first of `controls` that holds the focus (or is it); nullptr when none does.
    QWidget* FocusedControl(std::initializer_list<QWidget*> controls) const;
    // One control's picture on one page, the job named after the window; the status bar says
    // where it went. False when nothing printed.
    bool PrintControl(QWidget* control, const QString& title = QString());
    // Appends the purchase item (when a purchase can take items) and the recipe item (when
    // `withRecipe` and a recipe window is open), each after a "-", and remembers their positions.
    void AddSendToOpenWindowsItems(QStringList& items, bool withRecipe);
    // Appends "-" and one item per shopping list, and remembers each list with its position.
    void AddSendToShoppingListItems(QStringList& items);
    void ClearSendToItems() { m_sendTo.clear(); }
    // The design caption (GetFormCaption, the part of the title after the record's name), for a
    // window whose caption follows a mode.
    void SetDesignCaption(const QString& caption) { m_formCaption = caption; }
    // Makes step k of the deferred loading pending again, its timer interval after it ran
    // `interval`, and starts the timer (a window whose work goes on after the loading).
    void ArmTrigger(int k, qint32 interval);
    bool GetShowPurchasedOnly() const;
    bool GetShowLastPurchase(int kind) const;
    // False takes every control of the window out of the Tab key's order, keeping click and wheel
    // focus; true gives each one back the focus policy it had before.
    void SetTabStops(bool flag);
    // A typed name's question is asked once. True while its box is on screen (the box took the
    // focus from the name box, and that leaving asks nothing more), or when `text` is the name
    // whose question was answered: the first answer stands until the name box reads another name.
    bool TypedNameAsked(const QString& text) const { return m_askingTypedName || text == m_typedNameAnswered; }
    // Marks the question about `text` as on screen until the returned guard goes, and as answered
    // after.
    [[nodiscard]] QScopedValueRollback<bool> AskingAboutTypedName(const QString& text)
    {
        m_typedNameAnswered = text;
        return QScopedValueRollback<bool>(m_askingTypedName, true);
    }

    // The order Tab takes through the window's own fields from the first of `order` on, in place
    // of the reading order the frame gives them (frmRecordFrameKeyboard.cpp); a control left out
    // keeps its place in the reading around them.
    void DesignTabOrder(const QList<QWidget*>& order);
    // Tab and Shift+Tab go round the controls shown, each once: the tab strip, the page shown and
    // what stands below the tabs, in reading order.
    bool focusNextPrevChild(bool next) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    qint16 m_loadState = 1;
    bool m_recordChanged = false;
    RecordModel m_model;
    QString m_nameListSql;   // set by SetNameListSql; empty: the window's own order

private:
    friend struct FrameLines;
    // The default of FrameLines::GridCellEdited: a cell changed (or being typed) changes the record.
    void ChangedByGridCell(ctlEditGrid* grid);
    // The defaults of the parts a window does not take.
    template <class Part>
    Part& PartOf(Part& own) const;
    mutable FrameRecord m_ownRecordPart;
    mutable FrameLeaving m_ownLeavingPart;
    mutable FrameLines m_ownLinesPart;
    mutable FrameTabs m_ownTabsPart;
    mutable FrameLayout m_ownLayoutPart;

    // The controls Tab reaches now, in the order it reaches them.
    QList<QWidget*> TabRound();
    // The name box takes the keyboard as the window is first shown.
    void GiveNameBoxFirstFocus();
    bool m_firstFocusGiven = false;
    QList<QPointer<QWidget>> m_designedTabOrder;

    void buildControls();
    void wireControls();
    void InitFormSize();
    void SizeDetailsTab();
    void ArrangeButtons();
    void SizeNotesBox();
    void SizeSummaryTab();
    void SizeItemGrid();
    void ArrangeSplitPanes();
    void AutoSpeakWindow();
    void onTimer();
    void onNameSelected();
    void onNameChanged();
    void onNameKey(int keyCode, int shift);
    void onRecordScroll(int value);
    void onRecordBarAction(int action);
    void moveAfterBarPress(int target);
    void onSummaryNameClick();
    void onSummaryScroll(int value);
    void onTabChanged(int tab);
    void onGraphNameClick(QTreeWidgetItem* node);
    void onGraphTypeClick(QTreeWidgetItem* node);
    void onChartPress(Qt::MouseButton button, const QPoint& at, Qt::KeyboardModifiers keys);
    void onChartPoint(int series, bool clicked);
    void connectChartSeries();
    void onNewClick();
    // The name box chooses nothing and reads nothing: no record is shown, so a name typed next
    // is a new record's, and leaving the box chooses no record that was left.
    void EmptyNameBox();
    // The save's first check: a record is stored, found and listed by its name. Without one a
    // box says so, the name box takes the focus, and nothing is stored.
    bool CheckNameGiven();
    // A grid's editor came to read other than its cell, or back (ctlEditGrid::CellBeingTyped).
    void GridCellTyping(ctlEditGrid* grid, bool differs);
    // A cell took a text (ctlEditGrid::CellEditedFrom): it is changed while it differs from what
    // it held when the record was shown.
    void GridCellTaken(ctlEditGrid* grid, int row, int col, const QString& before);
    // Forgets the cells typed at: the record was shown, cleared or saved.
    void ForgetTypedCells();
    // After the window's save: the record the model holds read back from its row (the bound
    // columns the save was to write, `meant`) and its lines (LinesNotStored). False, after the
    // one box naming what differs, when the household holds other than the window shows.
    bool ReadBackSaved(const QStringList& meant);
    // A cell typed in or taken: changed while it (or its editor, `typing`) differs from the text
    // it held when the record was shown, `before` when it was not touched yet.
    void NoteCell(ctlEditGrid* grid, int row, int col, const QString& before, bool typing);
    // A window not on the model: the record changed only by typing in cells, all of them back to
    // what they held, is as stored again (the changed flag and the Save button put back).
    void UndoTypingIfBack();
    bool NameDiffers() const;
    // The record the model holds is shown: read from its row (the main table's set is on it).
    void TakeShownRecord();
    // Each bound field takes what its column is, as the table descriptions say (at Load): a field
    // of a money column reads amounts by the one money rule and range, a text field holds no more
    // than its column.
    void BindFieldsToTheirColumns();
    // The same of each grid column bound to a table column (BindLines): a money column's cells
    // take amounts in the range, a text column's cells no more than it holds.
    void BindCellsToTheirColumns();
    // A bound date box of a column the shown record holds no date in shows nothing (a Null read
    // as a date is the zero day, 12/30/1899).
    void ShowNullDatesEmpty();
    void onRefreshClick();
    void onSaveClick();
    void SetButtonsForName();
    void ShowSummaryGrid(const QString& sql, const QString& header, const QString& format, const QString& flow);
    void ShowSummaryGraph(const QString& sql, const QString& title, const QString& header, const QString& format);
    int SelectedChartType() const;
    void closeBalloon();
    void installKeyPreview(QWidget* root);
    void ShowTwips(QWidget* control);
    int pageOffsetTwips() const;

    bool m_loaded = false;
    const ctlEditGrid* m_balloonGrid = nullptr;
    QPair<int, int> m_balloonCell{-1, -1};   // the grid cell a balloon was last considered for
    // The line-grid cell the balloon was last considered for; a window may have two line grids.
    const ctlEditGrid* m_lineBalloonGrid = nullptr;
    QPair<int, int> m_lineBalloonCell{-1, -1};
    bool m_inScroll = false;
    // A move on the record bar waits to be asked about once the bar's press is over.
    bool m_barMovePending = false;
    // The shown record was left already (New asked), while the bar moves to no record.
    bool m_recordLeft = false;
    // A typed name's question is on screen (or its answer being carried out): the box took the
    // focus from the name box, and that leaving asks nothing more.
    bool m_askingTypedName = false;
    // The typed name whose question was answered; it is not asked again until the name changes.
    QString m_typedNameAnswered;
    // The record's only change is the text typed into the name box: a name chosen from the list
    // replaces that text and leaves nothing to ask about.
    bool m_nameOnlyChange = false;
    // The name box's text, and its text before its last change: a choice from the list that is
    // cancelled puts back what the box read.
    QString m_nameText;
    QString m_nameTextBefore;
    // The record was unchanged until a cell of `grid` was typed in, and the cell has not taken
    // the typing yet; the Save button as it stood before.
    struct TypingOnly {
        ctlEditGrid* grid = nullptr;
        bool saveEnabled = false;
        QString saveCaption;
    };
    TypingOnly m_typingOnly;
    // A cell of a grid, by its line's key (its row data when above 0, else the row's identity,
    // which follows it through moves) and column.
    using CellKey = QPair<qint64, int>;
    static CellKey cellKeyOf(const ctlEditGrid* grid, int row, int col);
    // The row of the line a cell key names; -1 when the line is no longer in the grid (a cell of a
    // line taken out is no change of its own: the line's going is, where it was stored).
    static int cellRow(const ctlEditGrid* grid, const CellKey& key);
    // The grids whose lines are compared with how they were read, each with the lines as stored.
    struct WatchedLines {
        QPointer<ctlEditGrid> grid;
        LineReader read;
        bool ordered = false;
        mutable QList<ShownLine> asStored;
        // The grid did not show its lines when they were to be taken as stored: the first lines
        // it shows are.
        mutable bool pending = false;
        mutable bool differs = false;   // the last comparison, kept while the grid does not show its lines
    };
    QList<WatchedLines> m_watchedLines;
    struct BoundLines {
        QPointer<ctlEditGrid> grid;
        LineBinding binding;
    };
    QList<BoundLines> m_lineBindings;
    // A line a save is to write, taken before the save: the cells as the person saw them (a
    // window may refill its grid after the save, and the comparison is with what was shown).
    struct MeantLine {
        qint64 key = 0;        // the stored line's key; 0 for a line the save is to add
        quint64 serial = 0;    // the row's identity, which finds a line added once it has its key
        QString name;          // "line 7"
        QHash<int, QString> shown;   // grid column -> its text
    };
    struct MeantLines {
        QPointer<ctlEditGrid> grid;
        QList<MeantLine> lines;
        QList<qint64> removed;       // stored lines the person took out
        QStringList headers;         // the column headers, as shown
    };
    QList<MeantLines> m_linesMeant;
    // Before a save: the lines of every bound grid the save is to write (TakeLinesMeant); after
    // it, those the household holds otherwise, named, each cell kept unstored (BoundLinesNotStored).
    void TakeLinesMeant();
    QStringList BoundLinesNotStored();
    static bool linesDiffer(const WatchedLines& watched, const QList<ShownLine>& now);
    // Each cell typed at since the record was shown: the text it held then.
    QHash<const ctlEditGrid*, QHash<CellKey, QString>> m_cellStart;
    // The cells that hold other than that text now.
    QHash<const ctlEditGrid*, QSet<CellKey>> m_cellsChanged;
    // The name the record is stored under while a question asked on a name-list choice is
    // answered: the box reads the name chosen, the record shown keeps its own.
    QString m_leavingName;
    // The key of the record on the screen, -1 for none: set when a record is shown, cleared with
    // the fields. The name box and the record bar move ahead of it while a move is asked about.
    qint32 m_shownKey = -1;
    // A question about leaving the shown record is on screen: the name box, which loses the focus
    // to its box, is not read as typed into meanwhile.
    bool m_askingToLeave = false;
    // No was answered to the question of the program closing: the window closes without asking again.
    bool m_closingWithoutSave = false;
    // The household's change count when the shown record was last shown (or saved, or a step
    // wrote what it shows); a window activated since it moved shows the record again.
    quint64 m_householdShown = 0;
    // The household moved while the record held typing: the save shows it afterwards.
    bool m_householdMovedUnderTyping = false;
    bool m_showingAgain = false;
    // A cell's CellEdited is being handled: a GridCellEdited outside it is a change of the window's
    // own (a line added or struck), which typing a cell back never undoes.
    bool m_takingCell = false;
    bool m_typingCell = false;
    // A save is being read back: its "Record saved." waits for the read-back (m_savedText).
    bool m_holdSaved = false;
    // The grid cells changed before the save (row, the columns typed in it), and whether lines
    // were added or taken out.
    QHash<const ctlEditGrid*, QHash<int, QSet<int>>> m_cellsMeant;
    bool m_everyLineMeant = false;
    mutable std::optional<QString> m_savedText;
    // The last read-back found a line the household holds otherwise than shown, beyond the cells
    // marked: the record stays changed until a save stores it or the record is shown again.
    bool m_linesUnstored = false;
    QString m_formCaption;
    SettingsArray m_windowSettings;
    qint32 m_selectedColor = 0;
    QVector<TriggerSlot> m_triggers;
    int m_summaryCol0Width = 0;
    int m_chartPressFlags = 0;   // the mouse flags of the last press on the chart (1 left, 2 right, 4 Shift, 8 Ctrl)
    QHash<int, SendToTarget> m_sendTo;
    QList<QPair<QPointer<QWidget>, Qt::FocusPolicy>> m_takenTabStops;   // every policy before SetTabStops(false)

    TypeCombo* m_cboName = nullptr;
    QLabel* m_lblName = nullptr;
    QTabWidget* m_sstDetails = nullptr;
    QPushButton* m_cmdNew = nullptr;
    QPushButton* m_cmdRefresh = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QScrollBar* m_sclRecordMove = nullptr;
    QLabel* m_lblPercent = nullptr;
    QTimer* m_timTrigger = nullptr;
    ctlRichText* m_rtbNotes = nullptr;
    ctlFlexGrid* m_grdSummary = nullptr;
    ctlComboBox* m_cboSummaryName = nullptr;
    QScrollBar* m_sclSummary = nullptr;
    QLabel* m_lblSummaryDesc = nullptr;
    QChartView* m_chaGraph = nullptr;
    QTreeWidget* m_tvGraphName = nullptr;
    QTreeWidget* m_tvGraphTypes = nullptr;
    QLabel* m_lblGraphType = nullptr;
    ctlEditGrid* m_grdItem = nullptr;
    QWidget* m_imgSplitter[2] = {nullptr, nullptr};
    QWidget* m_picSplitter[2] = {nullptr, nullptr};
};

} // namespace cw
