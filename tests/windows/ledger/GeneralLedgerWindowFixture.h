#pragma once

// The general ledger window's tests' fixture: its ledgers, journals and postings stored as a test
// needs them, and the window opened by its menu command.

#include "tests/support/ClippedTexts.h"
#include "tests/support/LocaleScope.h"
#include "tests/windows/WindowTest.h"
#include "tests/windows/SqlValues.h"
#include "tests/windows/ledgershared/LedgerWindowChecks.h"

#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduFormWidgets.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/ledger/frmGeneralLedger.h"
#include "lib/mduLibDates.h"
#include "lib/TextFileIo.h"
#include "lib/mduFormSettings.h"

#include <QApplication>
#include <QChartView>
#include <QTreeWidget>

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
namespace cw::test::ledgertest {

using G = frmGeneralLedger;

class GeneralLedgerWindowTest : public WindowTest {
protected:
    static bool exec(const QString& sql) { return gLedgerDatabase->Execute(sql); }
    static QVariant value(clsDatabase* db, const QString& sql) { return sqlValue(db, sql); }
    static int count(clsDatabase* db, const QString& from) { return sqlCount(db, from); }

    // A stored ledger with its journal lines (date, description, period, account, credit, debit).
    static qint32 addLedger(const QString& name, int type)
    {
        exec(QStringLiteral("insert into GeneralLedger (Name, GeneralLedgerTypeID, UsageCount) values ('%1', %2, 0)").arg(name).arg(type));
        return value(gLedgerDatabase, QStringLiteral("select GeneralLedgerID as V from GeneralLedger where Name='%1'").arg(name)).toInt();
    }
    static void addLine(qint32 ledger, const QDate& date, const QString& description, const QString& account, double credit,
                        double debit)
    {
        ASSERT_TRUE(exec(QStringLiteral("insert into Journal (GeneralLedgerID, GLAccountID, Description, Credit, Debit, GLPeriodID, "
                                        "TransactionDate, Status) select %1, GLAccountID, '%2', %3, %4, 3, #%5#, 'P' from GLAccount "
                                        "where Name='%6'")
                             .arg(ledger)
                             .arg(description)
                             .arg(credit)
                             .arg(debit)
                             .arg(date.toString(Qt::ISODate))
                             .arg(account)));
    }

    G* open() { return openByCommand<G>(1, 12, 3); }

    void select(G* w, const QString& name)
    {
        w->cboName()->setListIndex(w->cboName()->findText(name));
        settle();
    }
    static void showTab(G* w, int tab)
    {
        w->sstDetails()->setCurrentIndex(tab);
        settle();
    }
    // A line typed into the grid as the user enters its cells, row after row.
    static void typeLine(G* w, int row, const QString& description, const QString& account, const QString& credit,
                         const QString& debit)
    {
        ctlEditGrid* g = w->grdJournal();
        g->setRow(row);
        settle();
        // Each cell as the person's entry: what the row proposed becomes their line.
        g->TakeEnteredText(row, G::ColTransaction, description);
        g->TakeEnteredText(row, G::ColAccount, account);
        g->TakeEnteredText(row, G::ColCredit, credit);
        g->TakeEnteredText(row, G::ColDebit, debit);
    }
    void leaveGrid(G* w)
    {
        w->grdJournal()->setRow(w->grdJournal()->Row() + 1);
        settle();
        w->UpdateRunningBalance();
    }
    QString status() { return main().statusMessage(); }

    static void post(const QString& account, const QDate& date, double amount)
    {
        ASSERT_TRUE(exec(QStringLiteral("insert into GLAccountTransaction (GLAccountID, Amount, TransactionDate, [Year], Month, "
                                        "Quarter, GLPeriodID, Description) select GLAccountID, %1, #%2#, %3, %4, %5, %4, 'x' "
                                        "from GLAccount where Name='%6'")
                             .arg(amount)
                             .arg(date.toString(Qt::ISODate))
                             .arg(date.year())
                             .arg(date.month())
                             .arg((date.month() + 2) / 3)
                             .arg(account)));
    }
    // Selects the report node of that key and shows its report as a click does.
    static void showReport(G* w, const QString& key) { clickTreeNode(w->tvHistory(), key); }
    // A refund of 19.99 typed as a user types it, from the everyday account to Groceries, and the
    // lines left for the row below. The account lists find an account by its first letters. The
    // second line takes the first one's description as it opens; its account is typed within a
    // moment of the first one's, as a quick hand types: the list finds "Groceries", not
    // "EverydayGroceries".
    static void typeRefund(ctlEditGrid* g)
    {
        typeCell(g, 1, G::ColTransaction, "Refund");
        typeCell(g, 1, G::ColAccount, "Everyday");
        typeCell(g, 1, G::ColCredit, "19.99");
        typeCell(g, 2, G::ColAccount, "Groceries");
        typeCell(g, 2, G::ColDebit, "19.99");
        clickCell(g, 3, G::ColTransaction);
    }
    // A line with a description and a credit but no account, typed on the Journal tab, and the
    // row below stepped onto, as a person passes on from a line: the journal grid.
    static ctlEditGrid* typeLineWithoutAccount(G* w)
    {
        showTab(w, 1);
        ctlEditGrid* g = w->grdJournal();
        typeCell(g, 1, G::ColTransaction, "Gym membership");
        typeCell(g, 1, G::ColCredit, "20");
        EXPECT_TRUE(g->TextMatrix(1, G::ColAccount).trimmed().isEmpty());
        clickCell(g, 2, G::ColNotes);
        return g;
    }
    // The ledger's journal as stored: description, account, credit and debit of each line.
    static QStringList storedJournal(qint32 ledger)
    {
        return dumpRows(*gLedgerDatabase, QString("select j.Description, a.Name, j.Credit, j.Debit from Journal j join "
                                                  "GLAccount a on a.GLAccountID = j.GLAccountID where j.GeneralLedgerID=%1")
                                              .arg(ledger));
    }
    static QStringList captions(const QList<mduFormLib::PopupGroup>& menu)
    {
        QStringList out;
        for (const mduFormLib::PopupGroup& g : menu)
            for (const mduFormLib::PopupSubItem& i : g.items)
                if (!i.caption.isEmpty())
                    out << i.caption;
        return out;
    }

    ScriptedClock clock{QDate(2025, 3, 20)};
};

} // namespace cw::test::ledgertest
