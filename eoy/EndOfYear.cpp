/*
 * Prepares and runs a household's year-end roll-over on its three databases.
 * EndOfYearSession::Start finds the installation, takes the household lock, opens the databases
 * and reads the year and version that decide whether the run may go on. EndOfYearSession::RollOver
 * then hands the open databases to RunRollOver, where a short-lived RollOver object works through
 * its steps inside one shared transaction. A failing step leaves by exception, so the later steps
 * can rely on the earlier ones having succeeded. Balances have to be carried before the rows they
 * are summed from are deleted, and CurrentYear moves last.
 */
#include "eoy/EndOfYear.h"

#include "data/HouseholdYears.h"
#include "lib/MduAppMsgBox.h"
#include "lib/ProgramVersion.h"
#include "lib/mduDesktop.h"
#include "lib/mduLibSettings.h"
#include "lib/mduLibText.h"
#include "platform/Desktop.h"
#include "platform/MessageService.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

namespace cw::eoy {

namespace {

const QString kKeepingKey = QStringLiteral("Keeping History Period");

// Raised by a step whose statement failed; the box of the database object has been shown.
struct StepFailed {};

// One run over three databases that are already open. The years are fixed in the constructor and
// kept as text, because they are both put into SQL and searched for inside row names. The object
// keeps references only, so the databases and the report function must outlive it.
class RollOver {
public:
    RollOver(clsDatabase& product, clsDatabase& bank, clsDatabase& ledger, const QString& currentYear,
             const QString& yearsToKeep, const StepReport& report)
        : m_product(product), m_bank(bank), m_ledger(ledger), m_report(report)
    {
        m_current = currentYear.trimmed();
        // With a current year of 2023 and 2 years to keep, m_cut is 2021 and m_next is 2024: rows
        // up to and including 2021 go, 2022 and 2023 stay.
        m_cut = GetCutYear(currentYear, yearsToKeep);
        m_next = QString::number(m_current.toInt() + 1);
    }

    // The steps throw instead of returning a result, so their order here is the whole control
    // flow. Both kinds of failure end at the closing box and return false; true is returned only
    // after the commit.
    bool run()
    {
        try {
            // Declared inside the try block, so it is destroyed while an exception leaves the
            // block, before a handler runs. The error boxes therefore never wait for the user with
            // the transaction still open.
            Transaction transaction({&m_product, &m_bank, &m_ledger});
            progress(10);
            rollSummaryRows(m_product);
            progress(20);
            rollSummaryRows(m_bank);
            progress(30);
            rollSummaryRows(m_ledger);
            progress(40);
            removeOldPurchases();
            progress(50);
            // Must come before removeOldBankTransactions: the sums are taken from the very rows
            // that step deletes. The ledger pair below has the same order for the same reason.
            carryBankBalances();
            removeOldBankTransactions();
            progress(60);
            carryLedgerBalances();
            removeOldLedgerHistory();
            progress(70);
            progress(80);
            advanceCurrentYear();
            progress(90);
            transaction.commit();
            // The bar stands full once the roll-over is committed, before the box says it is
            // completed: left at the last step it read 89 % beside "completed".
            label(QStringLiteral("Completed"));
            progress(100);
            return true;
        } catch (const StepFailed&) {
        } catch (const DataError& e) {
            // A DataError has not been shown yet, unlike a StepFailed, so it gets its own box
            // before the general one.
            MduAppMsgBox::ShowError(ErrorInfo{e.number, e.source, e.description, {}, 0}, QStringLiteral("RunEndOfYear"),
                                    m_label);
        }
        MessageBox box;
        box.title = kProgramTitle;
        box.icon = MsgIcon::Critical;
        box.text = QStringLiteral("The End Of Year Process has stopped at \"%1\". Nothing has been changed in the "
                                  "databases.")
                       .arg(m_label);
        messages().show(box);
        return false;
    }

private:
    // Remembers the text as well as reporting it, because the closing box of a failed run quotes
    // the last label set.
    void label(const QString& text)
    {
        m_label = text;
        if (m_report)
            m_report(m_progress, text);
    }
    void progress(int value)
    {
        m_progress = value;
        if (m_report)
            m_report(value, m_label);
    }
    // Turns a false result into an exception, so a step can be written as a plain list of
    // statements and none runs after a failed one.
    static void exec(clsDatabase& db, const QString& sql)
    {
        if (!db.Execute(sql, 0))
            throw StepFailed{};
    }

    // Summary rows carry their year inside their text. Rows of the cut year are reused by renaming
    // them to the coming year: with cut 2021 and next 2024, a name holding 2021 then holds 2024.
    // If there are none, rows of the current year are copied instead. An empty table needs neither
    // and returns at once.
    void rollSummaryRows(clsDatabase& db)
    {
        label(QStringLiteral("Update Summary File"));
        std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(QStringLiteral("Summary"), 1);
        if (rs->IsEOF())
            return;
        bool renamed = false;
        struct Copy {
            QVariant name, description, association, sql, header, format, graph;
        };
        // Copies are gathered during the walk and added afterwards, since only after the last row
        // is it known whether any row was renamed.
        QList<Copy> copies;
        // A null field stays null; passing it through toString would store an empty string in its
        // place.
        const auto replaced = [](const QVariant& v, const QString& from, const QString& to) -> QVariant {
            return v.isNull() ? v : QVariant(mduLib::ReplaceFirst(v.toString(), from, to));
        };
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            const QString name = rs->Field(QStringLiteral("Name")).toString();
            if (name.contains(m_cut)) {
                rs->Edit();
                // The year is replaced in the name, the query text and the description together,
                // so that they keep speaking of the same year. The row's other columns stay as
                // they are.
                for (const char* column : {"Name", "Sql", "Description"}) {
                    const QString c = QString::fromLatin1(column);
                    rs->SetField(c, replaced(rs->Field(c), m_cut, m_next));
                }
                rs->Update();
                renamed = true;
            } else if (name.contains(m_current)) {
                copies.push_back({rs->Field(QStringLiteral("Name")), rs->Field(QStringLiteral("Description")),
                                  rs->Field(QStringLiteral("Association")), rs->Field(QStringLiteral("Sql")),
                                  rs->Field(QStringLiteral("HeaderString")), rs->Field(QStringLiteral("Dataformat")),
                                  rs->Field(QStringLiteral("GraphTypeID"))});
            }
        }
        // Only when no row of the oldest kept year could become the coming year's are the current
        // year's rows copied for it.
        if (!renamed) {
            for (const Copy& c : copies) {
                rs->AddNew();
                rs->SetField(QStringLiteral("Name"), replaced(c.name, m_current, m_next));
                rs->SetField(QStringLiteral("Description"), replaced(c.description, m_current, m_next));
                rs->SetField(QStringLiteral("Sql"), replaced(c.sql, m_current, m_next));
                // These four columns hold no year to replace, but a new row starts without them,
                // so they are taken over unchanged.
                rs->SetField(QStringLiteral("Association"), c.association);
                rs->SetField(QStringLiteral("HeaderString"), c.header);
                rs->SetField(QStringLiteral("Dataformat"), c.format);
                rs->SetField(QStringLiteral("GraphTypeID"), c.graph);
                rs->Update();
            }
        }
        // The recordset on Summary is let go before statements delete from the same table.
        rs.reset();
        const int cut = m_cut.toInt();
        // Clears eleven years below the cut year: for cut 2021, the names containing 2020 down to
        // 2010. The cut year itself is not in the range.
        for (int y = cut - 1; y >= cut - 11; --y)
            exec(db, QStringLiteral("delete from Summary where InStr(Name, '%1') > 0").arg(y));
    }

    void removeOldPurchases()
    {
        label(QStringLiteral("Remove old Cartwise records"));
        // The details go first, because they are found through their Purchase rows; with those
        // gone the subselect would return nothing and the details would stay behind.
        exec(m_product, QStringLiteral("delete from PurchaseDetail where PurchaseID in (select PurchaseID from Purchase "
                                       "where Year <=%1)")
                            .arg(m_cut));
        exec(m_product, QStringLiteral("delete from Purchase where Year <=%1").arg(m_cut));
    }

    // Every year up to the cut year is carried: rows of a year that was skipped are removed below
    // and must not take their money with them. The carried balance is the balance at the end of
    // the cut year, so it opens on the first day after it, where the first kept line can stand;
    // dated on the day of the run, it stood after the kept lines it comes before. A carried balance
    // is money and is stored to the cent: a sum of a year's amounts in doubles came out as
    // -599642.779999999. The sums are of stored cents, never an exact half cent, so the engine's
    // Round gives what clsTable::StoredMoney gives.
    void carryBankBalances()
    {
        // The table is a work area for this run. Rows left in it would be added to the opening
        // balances again by the update below.
        exec(m_bank, QStringLiteral("Delete from BankAccountSummary"));
        // One row per account with the sum of its carried amounts. Amounts of 50.25 in 2020 and
        // -20.00 in 2021 give 30.25 for cut 2021.
        exec(m_bank, QStringLiteral("INSERT INTO BankAccountSummary SELECT Sum(BankAccountTransaction.Amount) as Amount, "
                                    "BankAccountID From BankAccountTransaction WHERE Year<=%1 AND Amount IS NOT NULL "
                                    "GROUP BY BankAccountTransaction.BankAccountID")
                         .arg(m_cut));
        const QDate d(m_cut.toInt() + 1, 1, 1);
        // Only accounts with a row in BankAccountSummary are touched. Nz makes a missing opening
        // balance count as 0, since null plus an amount would be null. An opening balance of
        // 100.00 and a carried 30.25 become 130.25, dated #1/1/2022#; Jet reads such a literal
        // month first.
        exec(m_bank, QStringLiteral("Update BankAccount, BankAccountSummary SET BankAccount.OpeningDate=#%1/%2/%3#,"
                                    "BankAccount.OpeningBalance=Round(Nz(BankAccount.OpeningBalance,0)+BankAccountSummary.Amount,2) "
                                    "where BankAccount.BankAccountID = BankAccountSummary.BankAccountID")
                         .arg(d.month())
                         .arg(d.day())
                         .arg(d.year()));
    }

    void removeOldBankTransactions()
    {
        label(QStringLiteral("Remove old Pennyroll records"));
        // The statement links are found through the transactions of the old years, so they must be
        // deleted while those transactions still exist.
        exec(m_bank, QStringLiteral("delete from StatementAccountTransaction where BankAccountTransactionID in (select "
                                    "BankAccountTransactionID from BankAccountTransaction where Year <=%1)")
                         .arg(m_cut));
        exec(m_bank, QStringLiteral("delete from BankAccountTransaction where Year <=%1").arg(m_cut));
    }

    // Income and expense accounts (classes 1 and 2) start the kept years without a carried balance.
    void carryLedgerBalances()
    {
        exec(m_ledger, QStringLiteral("delete from GLSummary"));
        // The join to GLAccount is there for the account class, which the postings themselves are
        // not asked for. As with the bank sums, the table is emptied first and null amounts are
        // left out.
        exec(m_ledger, QStringLiteral("INSERT INTO GLSummary SELECT Sum(GLAccountTransaction.Amount) as AccountAmount, "
                                      "GLAccountTransaction.GLAccountID From GLAccountTransaction, GLAccount WHERE "
                                      "GLAccountTransaction.GLAccountID=GLAccount.GLAccountID and "
                                      "GLAccount.GLAccountClassID NOT IN (1,2) and GLAccountTransaction.Year<=%1 and "
                                      "GLAccountTransaction.Amount IS NOT NULL GROUP BY GLAccountTransaction.GLAccountID")
                           .arg(m_cut));
        exec(m_ledger, QStringLiteral("Update GLAccount, GLSummary SET "
                                      "GLAccount.OpeningBalance=Round(Nz(GLAccount.OpeningBalance,0)+GLSummary.AccountAmount,2) "
                                      "where GLAccount.GLAccountID = GLSummary.GLAccountID"));
    }

    void removeOldLedgerHistory()
    {
        label(QStringLiteral("Remove old Accounting records"));
        // Budget snapshots have their year taken from HistoryDate, while postings are chosen by
        // their Year column. Details again go before the rows that identify them.
        exec(m_ledger, QStringLiteral("delete from BudgetHistoryDetail where BudgetHistoryID in (select BudgetHistoryID "
                                      "from BudgetHistory where Year(HistoryDate) <=%1)")
                           .arg(m_cut));
        exec(m_ledger, QStringLiteral("delete from BudgetHistory where Year(HistoryDate) <=%1").arg(m_cut));
        exec(m_ledger, QStringLiteral("delete from GLAccountTransaction where Year <=%1").arg(m_cut));
    }

    // Writes the same m_next into all three databases, not each one's own value plus one, so they
    // end on one year. A database whose System table is empty is passed over.
    void advanceCurrentYear()
    {
        label(QStringLiteral("Update System File"));
        for (clsDatabase* db : {&m_product, &m_bank, &m_ledger}) {
            std::unique_ptr<Recordset> rs = db->OpenRecordSetOrThrow(QStringLiteral("System"), 1);
            if (rs->IsEOF())
                continue;
            rs->MoveFirst();
            rs->Edit();
            rs->SetField(QStringLiteral("CurrentYear"), m_next.toInt());
            rs->Update();
        }
    }

    clsDatabase& m_product;
    clsDatabase& m_bank;
    clsDatabase& m_ledger;
    const StepReport& m_report;
    QString m_current;
    // The last year whose rows are removed; the first kept year is one later.
    QString m_cut;
    QString m_next;
    QString m_label;
    int m_progress = 10;
};

} // namespace

QString GetInstallPath()
{
    return GetSetting(QStringLiteral("Cartwise"), QStringLiteral("Setting"), QStringLiteral("Path"));
}

// cleanPath resolves the ".." as text, so C:/Home/Program gives C:/Home/Databases. It also drops a
// trailing separator, which is why one is added for callers that append a file name.
QString DatabaseFolder(const QString& installPath)
{
    return QDir::cleanPath(installPath + QStringLiteral("/../Databases")) + QLatin1Char('/');
}

void InstallErrorHelp(const QString& installPath)
{
    const QString contents = installPath + QStringLiteral("/Help/index.html");
    // The path is captured by value because the opener is called long after this function has
    // returned. The file is looked for at each request, and a missing one makes the request do
    // nothing.
    MduAppMsgBox::SetErrorHelpOpener([contents](const ErrorInfo&, QWidget*) {
        if (QFileInfo(contents).isFile())
            desktop().openUrl(QUrl::fromLocalFile(contents));
    });
}

// Takes the first entry of the key's comma-separated value. From "=3 Years,1 Year" the part before
// the comma is "3 Years", the text before "Year" is "3 ", and the result is "3".
QString GetKeepingYears(const QString& installPath, const QString& userName)
{
    const QString user = userName.trimmed();
    const QString path = installPath + (user.isEmpty() ? QStringLiteral("/ini/") : QLatin1Char('/') + user + QLatin1Char('/'))
                         + QStringLiteral("frmMain.ini");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return kDefaultYearsToKeep;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The key may stand anywhere in the line (behind a group prefix); the first line counts.
        if (!line.contains(kKeepingKey))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            return kDefaultYearsToKeep;
        QString value = line.mid(equals + 1);
        const int comma = value.indexOf(QLatin1Char(','));
        if (comma >= 0)
            value = value.left(comma);
        const int year = value.indexOf(QStringLiteral("Year"));
        if (year < 0)
            return kDefaultYearsToKeep;
        bool ok = false;
        const int years = value.left(year).trimmed().toInt(&ok);
        // Keeping no year would remove the current year's rows with the rest.
        if (!ok || years <= 0)
            return kDefaultYearsToKeep;
        return QString::number(years);
    }
    return kDefaultYearsToKeep;
}

QString ReadDatabasePassword(const QString& installPath)
{
    return mduLib::InstallDatabasePassword(installPath);
}

// Works on text at both ends: "2023" and "2" give "2021". Text that is no whole number counts as
// 0.
QString GetCutYear(const QString& currentYear, const QString& yearsToKeep)
{
    return QString::number(currentYear.trimmed().toInt() - yearsToKeep.trimmed().toInt());
}

bool RunRollOver(clsDatabase& product, clsDatabase& bank, clsDatabase& ledger, const QString& currentYear,
                 const QString& yearsToKeep, const StepReport& report)
{
    return RollOver(product, bank, ledger, currentYear, yearsToKeep, report).run();
}

// The checks run from the outside in: lock, files, record, then years and version, which need the
// record. Each refusal shows its own box and returns at once.
bool EndOfYearSession::Start(int householdWaitMs)
{
    m_installPath = GetInstallPath();
    const QString folder = DatabaseFolder(m_installPath);
    m_yearsToKeep = GetKeepingYears(m_installPath, mduLib::GetLoginUserName());
    const QString password = ReadDatabasePassword(m_installPath);
    // Without a databases folder there is no household to lock; opening says what is missing.
    m_household = std::make_unique<HouseholdLock>(folder + QStringLiteral(".."));
    if (QFileInfo(folder).isDir() && !m_household->Take(householdWaitMs)) {
        MessageBox box;
        box.title = kProgramTitle;
        box.icon = MsgIcon::Critical;
        box.text = HouseholdTakenText(*m_household, QStringLiteral("the end-of-year program"),
                                      QStringLiteral("Close Cartwise, then start the end-of-year program again "
                                                     "(Period End > End of Year)."));
        messages().show(box);
        return false;
    }
    const struct {
        clsDatabase* db;
        const char* file;
    } files[] = {{&m_product, "Cartwise.dat"}, {&m_bank, "Pennyroll.dat"}, {&m_ledger, "Tallybook.dat"}};
    // Stops at the first file that does not open, so one box names one path.
    for (const auto& f : files) {
        const QString path = folder + QString::fromLatin1(f.file);
        if (!f.db->OpenTheDatabase(path, QStringLiteral("Admin"), password)) {
            MessageBox box;
            box.title = kProgramTitle;
            box.icon = MsgIcon::Critical;
            box.text = path + QStringLiteral(" cannot be opened.");
            messages().show(box);
            return false;
        }
    }
    readSystemRecord();
    // An empty text means there is nothing to object to; otherwise the text itself is the message
    // shown.
    const QString split = SplitYearsText(m_product, m_bank, m_ledger);
    if (!split.isEmpty()) {
        MessageBox box;
        box.title = kProgramTitle;
        box.icon = MsgIcon::Critical;
        box.text = split;
        messages().show(box);
        return false;
    }
    // The two texts must be equal; a newer database is refused just like an older one.
    if (m_version != programVersion()) {
        MessageBox box;
        box.title = QStringLiteral("Invalid version");
        box.text = kProgramTitle + QStringLiteral("  ") + programVersion() + QStringLiteral(" cannot use database ") + m_version;
        messages().show(box);
        return false;
    }
    return true;
}

// Reads the product database's System row only. The fields are cleared first, so after an empty
// table or an error they do not hold values of an earlier read. A version left empty then differs
// from the program's in Start.
void EndOfYearSession::readSystemRecord()
{
    m_version.clear();
    m_versionLocation.clear();
    m_currentYear.clear();
    try {
        std::unique_ptr<Recordset> rs = m_product.OpenRecordSetOrThrow(QStringLiteral("System"), 1);
        if (rs->IsEOF())
            return;
        rs->MoveFirst();
        m_version = rs->Field(QStringLiteral("Version")).toString().trimmed();
        m_versionLocation = rs->Field(QStringLiteral("VersionLocation")).toString().trimmed();
        m_currentYear = rs->Field(QStringLiteral("CurrentYear")).toString().trimmed();
    } catch (const DataError& e) {
        MduAppMsgBox::ShowError(ErrorInfo{e.number, e.source, e.description, {}, 0},
                                QStringLiteral("ReadSystemRecord"), QStringLiteral("System"));
    }
}

// Does not read the System row again: after a committed run currentYear() still gives the year
// before the roll-over.
bool EndOfYearSession::RollOver(const StepReport& report)
{
    return RunRollOver(m_product, m_bank, m_ledger, m_currentYear, m_yearsToKeep, report);
}

void EndOfYearSession::CloseDatabases()
{
    // The IsOpen test lets this follow a Start that stopped partway, or be called twice.
    for (clsDatabase* db : {&m_product, &m_bank, &m_ledger})
        if (db->IsOpen())
            db->CloseDatabase();
    // Let go last, so no other program can take the household while its files are still open here.
    m_household.reset();
}

} // namespace cw::eoy
