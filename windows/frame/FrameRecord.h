#pragma once

#include "windows/frame/FramePart.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace cw {

class clsDatabase;

// The record a window shows: where it lives, how the window shows, clears and puts its fields,
// what its save writes beside the changed columns, and what follows a selection, a delete or a
// rename. Each hook has the frame's default.
struct FrameRecord : FramePart {
protected:
    friend class frmRecordFrame;

    // The database the window's main table, summaries and messages live in.
    virtual clsDatabase* FrameDatabase() const;
    // Puts the record's fields into the controls (the loader calls it on the current row).
    virtual void ShowRecord() {}
    // Empties the window's own fields from field iStart; the frame empties its own controls.
    virtual void ClearFields(int iStart) { Q_UNUSED(iStart); }
    // The key a new record gets: -1 lets StartUpdate add a row.
    virtual qint32 NewRecordKey() { return -1; }
    // Copies the window's fields into the row being edited or added (the name is already put).
    virtual bool PutAllFields() { return true; }
    // Writes within the save's transaction after the main row was written; false rolls it all back.
    virtual bool SaveDetails(qint32 key) { Q_UNUSED(key); return true; }
    // Writes after the commit (rows of other windows' tables, links).
    virtual void AfterSave() {}
    // A window on the record model: its state beyond the bound fields (a link, a tree's choice,
    // grid lines added or struck) that differs from what was shown, counted as a change.
    virtual bool DetailsChanged() const { return false; }
    // The save's own columns of a stored record (a date stamped, a deletion mark taken away),
    // written with the changed columns whatever the row holds. Only a save that stores a change
    // writes them.
    virtual QList<QPair<QString, QVariant>> OwnColumns() const { return {}; }
    // The caption a column is shown under, for the box that says another window changed it.
    virtual QString FieldCaption(const QString& column) const;
    // Refreshes of the record's details after the selection showed it.
    virtual void AfterRecordSelected() {}
    // The Refresh button's reload of the record's details.
    virtual void ReloadRecordDetails() {}
    // The Delete button.
    virtual void DeleteRecord() {}
    // Whether Delete is enabled in edit mode.
    virtual bool CanDeleteRecord() { return true; }
    // After the shown record was renamed and the name box follows the new name.
    virtual void AfterRename() {}
    // The typed-name questions of the ledger windows: Yes to a rename stores the whole record
    // under the new name (its checks first), and Yes to adding a name that is nowhere stores
    // nothing until the Save button. The other windows rename the name alone and add the new
    // record at once.
    virtual bool RenameSavesRecord() const { return false; }
};

} // namespace cw
