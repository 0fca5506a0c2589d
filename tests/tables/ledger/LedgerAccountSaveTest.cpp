/*
 * Saves, renames and repeats ledger postings through the functions of mduLedgerAccount, then reads
 * the tables back as text lines with fields parted by "|". A posting is a pair of legs in the
 * ledger database with opposite amounts, each holding the other's id, and a leg on a bank account
 * also has a mirror row in the accounts database. The context's defaultsKeysOf callback leads from
 * a ledger account to its bank account, so fixtures set it before saving. The rename fixture
 * builds on the save fixture and swaps that callback for one over a list it can rewrite. The rule
 * tests need no fixture and build their own databases.
 */
#include "lib/mduLibSql.h"
#include "platform/VbValue.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/mduLedgerAccount.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

#include <QHash>

#include <functional>

using namespace cw;
using cw::test::rowsOf;
namespace la = cw::mduLedgerAccount;

namespace {

class LedgerAccountSave : public ::testing::Test {
protected:
    // The accounts come first because bankNames is keyed by the ids they return. The bank accounts
    // carry the same names as the ledger accounts, and the text in bankNames is what joins the two
    // databases.
    void SetUp() override
    {
        // Phone is the plain account most postings here are saved from. The two accounts added
        // with 4 are of the bank class, so their legs are the ones that can be mirrored.
        phone = db.addGLAccount("Phone", 2);
        union_ = db.addGLAccount("Credit Union", 4);
        savings = db.addGLAccount("Savings", 4);
        db.addBankAccount("Credit Union");
        db.addBankAccount("Savings");
        // The defaults file names the bank account of each bank-class account.
        bankNames = {{union_, "Credit Union"}, {savings, "Savings"}};
        context.source = "frmGLAccount";
        // The lambda looks in bankNames when it is called, not when it is made, so a test may add
        // or remove an entry later and the next save sees it. An id without an entry still gets a
        // list of two keys, not an empty list.
        context.defaultsKeysOf = [this](qint32 id) { return QStringList{bankNames.value(id) + " Link", bankNames.value(id)}; };
        // A fixed day keeps the expected texts stable; the description of a newly made bank
        // account contains it.
        context.today = QDate(2025, 8, 9);
    }

    // Builds a grid row as a person would type it for the account being saved. The amount is seen
    // from that account, so 33.40 saved from Phone puts 33.4 on Phone and -33.4 on the linked
    // account. The key is left alone, which marks a new posting; a test sets it to address a
    // stored one.
    static la::PostingRow row(const QString& linked, double amount = 33.40, const QString& date = "2025-08-07")
    {
        la::PostingRow r;
        // The row number is how results refer back to the grid: legKeys is looked up by it, and a
        // refusal names it.
        r.row = 1;
        r.dateText = date;
        r.glPeriodID = 8;
        r.description = "Phone bill";
        r.amount = amount;
        r.linkedAccount = linked;
        r.frequency = "One Off";
        return r;
    }

    // Ordering by id puts the leg of the account being saved before its partner, because it is
    // inserted first.
    QStringList legs()
    {
        return rowsOf(db.ledger(),
                      "select GLAccountID, Amount, LinkedTransactionID, SourceID, Source from GLAccountTransaction "
                      "order by GLAccountTransactionID",
                      {"GLAccountID", "Amount", "LinkedTransactionID", "SourceID", "Source"});
    }
    // The inner join turns the bank account's id into its name. It would also drop a mirror whose
    // bank account does not exist, so a mirror counts here once it hangs on a real account.
    QStringList mirrors()
    {
        return rowsOf(db.accounts(),
                      "select BankAccount.Name as Bank, Amount, SourceSubID from BankAccountTransaction inner join BankAccount "
                      "on BankAccountTransaction.BankAccountID=BankAccount.BankAccountID order by BankAccountTransactionID",
                      {"Bank", "Amount", "SourceSubID"});
    }
    // Each leg's SourceSubID: the mirror row that leg owns, 0 when none.
    QStringList legMirrors()
    {
        // The "order by 1" sorts by the first selected column, the leg's id, which gives the same
        // order as legs().
        return rowsOf(db.ledger(), "select GLAccountTransactionID, SourceSubID from GLAccountTransaction order by 1",
                      {"GLAccountTransactionID", "SourceSubID"});
    }

    test::MoneyDatabases db;
    // The underscore is needed because union is a C++ keyword.
    qint32 phone = 0, union_ = 0, savings = 0;
    // Ledger account id to bank account name, read by the context's callback on each lookup.
    QHash<qint32, QString> bankNames;
    la::Context context;
};

} // namespace

TEST_F(LedgerAccountSave, ARowIsAPairLinkedBothWaysWithOneMirrorKeptOnASecondSave)
{
    // No key is set, so this first save inserts the pair. The result gives the key of the leg on
    // Phone under row number 1.
    la::SaveResult saved = la::SavePostings(db.ledger(), db.accounts(), phone, {row("Credit Union")}, context);
    ASSERT_TRUE(saved.ok) << saved.problem.toStdString();
    const qint32 one = saved.legKeys.value(1);
    // The partner is inserted straight after the first leg, so its id is the next one.
    const qint32 two = one + 1;
    // The second arg fills both places marked %2, since LinkedTransactionID and SourceID each hold
    // the partner's id. If the legs are 1 and 2, the Phone leg ends in 2|2 and the Credit Union
    // leg in 1|1.
    const QStringList expectedLegs = {QString("%1|33.4|%2|%2|frmGLAccount").arg(phone).arg(two),
                                      QString("%1|-33.4|%2|%2|frmGLAccount").arg(union_).arg(one)};
    EXPECT_EQ(legs(), expectedLegs);
    // The mirror belongs to the second leg, the one on Credit Union, so it carries that leg's
    // amount and id. The Phone leg has none.
    EXPECT_EQ(mirrors(), QStringList{QString("Credit Union|-33.4|%1").arg(two)});

    la::PostingRow again = row("Credit Union");
    // The key ties the row to the stored leg. Saving the same values under it must leave both the
    // pair and the single mirror as they were.
    again.key = one;
    saved = la::SavePostings(db.ledger(), db.accounts(), phone, {again}, context);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(legs(), expectedLegs);
    EXPECT_EQ(mirrors(), QStringList{QString("Credit Union|-33.4|%1").arg(two)});
}

// Two bank-class legs each get a mirror of their own, and neither save rewrites the other's.
TEST_F(LedgerAccountSave, BothLegsOnBankAccountsHaveAMirrorEach)
{
    // Saved from Credit Union, -120 is the first leg and Savings takes 120 as the second. Both
    // accounts are of the bank class, so two mirrors are due.
    la::SaveResult saved = la::SavePostings(db.ledger(), db.accounts(), union_, {row("Savings", -120)}, context);
    ASSERT_TRUE(saved.ok);
    const qint32 one = saved.legKeys.value(1);
    EXPECT_EQ(mirrors(), (QStringList{QString("Credit Union|-120|%1").arg(one), QString("Savings|120|%1").arg(one + 1)}));
    la::PostingRow again = row("Savings", -125);
    again.key = one;
    ASSERT_TRUE(la::SavePostings(db.ledger(), db.accounts(), union_, {again}, context).ok);
    // The mirrors are changed in place: there are still two, with the same leg ids and the new
    // amounts -125 and 125.
    EXPECT_EQ(mirrors(), (QStringList{QString("Credit Union|-125|%1").arg(one), QString("Savings|125|%1").arg(one + 1)}));
    const QStringList own = legMirrors();
    ASSERT_EQ(own.size(), 2);
    // Taking the text from the second field on leaves the SourceSubID. The two must differ, or
    // both legs would claim the same mirror row and a later save through one leg would overwrite
    // the other's.
    EXPECT_NE(own[0].section('|', 1), own[1].section('|', 1));
}

TEST_F(LedgerAccountSave, ABankAccountTheDefaultsDoNotNameGetsNoMirrorAndTheSaveSaysSo)
{
    // The bank account still exists; what is gone is the name that leads to it from the ledger
    // account.
    bankNames.remove(union_);
    // A missing mirror is no failure: the save succeeds with both legs stored and reports the
    // account in a notice, so callers have to look at notices even when ok is true.
    const la::SaveResult saved = la::SavePostings(db.ledger(), db.accounts(), phone, {row("Credit Union")}, context);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(legs().size(), 2);
    EXPECT_TRUE(mirrors().isEmpty());
    ASSERT_EQ(saved.notices.size(), 1);
    EXPECT_TRUE(saved.notices[0].contains("Credit Union"));
}

// The faulty row is placed second, behind a good one, so an empty ledger afterwards proves that
// the good row was not kept either. The grid is stored whole or not at all.
TEST_F(LedgerAccountSave, ABadRowRefusesTheWholeGridNamingIt)
{
    // One way for a row to be wrong, with the words the message must contain so the person can
    // find the cause.
    struct Case {
        const char* name;
        la::PostingRow bad;
        const char* says;
    };
    la::PostingRow nowhere = row("Nowhere");
    // The first and second parts are both 31, so no order of day and month makes this a date.
    la::PostingRow badDate = row("Credit Union", 5, "31/31/2025");
    la::PostingRow badFrequency = row("Credit Union");
    badFrequency.frequency = "Sometimes";
    // The grid is saved from Phone, so a row linked to Phone would put both legs on one account.
    la::PostingRow itself = row("Phone");
    const Case cases[] = {{"unknown linked account", nowhere, "\"Nowhere\""},
                          {"bad date", badDate, "31/31/2025"},
                          {"unknown frequency", badFrequency, "\"Sometimes\""},
                          {"linked to itself", itself, "itself"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        la::PostingRow good = row("Credit Union");
        la::PostingRow bad = c.bad;
        // row() numbers its rows 1; the bad row needs its own number for the message to begin with
        // "Row 2:".
        bad.row = 2;
        const la::SaveResult saved = la::SavePostings(db.ledger(), db.accounts(), phone, {good, bad}, context);
        EXPECT_FALSE(saved.ok);
        EXPECT_TRUE(saved.problem.startsWith("Row 2:")) << saved.problem.toStdString();
        EXPECT_TRUE(saved.problem.contains(c.says)) << saved.problem.toStdString();
        // This also means that the next case starts from an empty table, with no cleanup needed.
        EXPECT_TRUE(legs().isEmpty());
    }
}

// A row showing its stored posting as it is is passed by: its pair is not written again and gets
// no mirror row, so a household of an earlier version, whose postings on the bank's ledger account
// have none, keeps them as they are. A lone leg shown unchanged refuses nothing. Only a row the
// person changed is written, and mirrored.
TEST_F(LedgerAccountSave, OnlyARowThatDiffersFromItsStoredPostingIsWrittenAndMirrored)
{
    // Pairs stored as an earlier version left them: no mirror row, and a lone leg without a partner.
    const QString insert = "insert into GLAccountTransaction (GLAccountTransactionID, GLAccountID, Description, Amount, "
                           "TransactionDate, GLPeriodID, Month, Year, Week, Quarter, PeriodTypeID, LinkedTransactionID, "
                           "Source, SourceID, SourceSubID, Notes, Status) values ";
    // Rows 1 and 2 link to each other, and row 3 has 0 as its link. The pair's Week of 49 does not
    // fit 7 August, which falls in week 32, so it works as a marker: it survives while the pair is
    // left alone and becomes 32 once it is written.
    for (const QString& values :
         {QString("(1, %1, 'Phone bill', 33.4, #2025-08-07#, 8, 8, 2025, 49, 3, 6, 2, 'frmGLAccount', 2, 0, '', 'P')").arg(phone),
          QString("(2, %1, 'Phone bill', -33.4, #2025-08-07#, 8, 8, 2025, 49, 3, 6, 1, 'frmGLAccount', 1, 0, '', 'P')").arg(union_),
          QString("(3, %1, 'Refund', -5, #2025-08-08#, 8, 8, 2025, 32, 3, 6, 0, 'frmJournal', 0, 0, Null, 'P')").arg(phone)})
        ASSERT_TRUE(db.ledger().Execute(insert + values));
    const QString stored = "select * from GLAccountTransaction order by GLAccountTransactionID";
    const QStringList columns = {"GLAccountTransactionID", "GLAccountID", "Amount", "Week", "SourceSubID", "Notes", "Source"};
    // The snapshot includes Week, SourceSubID and Notes, columns that a needless rewrite could
    // alter while the amounts stayed equal.
    const QStringList before = rowsOf(db.ledger(), stored, columns);

    // The values row() fills in equal those of stored leg 1, so with key 1 this is an untouched
    // row.
    la::PostingRow shown = row("Credit Union");
    shown.key = 1;
    // The lone leg has no linked account to show, so that field stays unset. It is accepted
    // because nothing in the row differs from the stored leg.
    la::PostingRow lone;
    lone.row = 2;
    lone.key = 3;
    lone.dateText = "2025-08-08";
    lone.glPeriodID = 8;
    lone.description = "Refund";
    lone.amount = -5;
    lone.frequency = "One Off";
    la::SaveResult saved = la::SavePostings(db.ledger(), db.accounts(), phone, {shown, lone}, context);
    ASSERT_TRUE(saved.ok) << saved.problem.toStdString();
    EXPECT_EQ(rowsOf(db.ledger(), stored, columns), before);
    EXPECT_TRUE(mirrors().isEmpty());

    // Changing 33.4 to 35 makes the pair count as edited. The unchanged lone leg goes along in the
    // same grid and must still be passed by.
    la::PostingRow changed = shown;
    changed.amount = 35;
    saved = la::SavePostings(db.ledger(), db.accounts(), phone, {changed, lone}, context);
    ASSERT_TRUE(saved.ok) << saved.problem.toStdString();
    // The pair had no mirror until now; writing it creates one for leg 2, with the partner's
    // amount of -35.
    EXPECT_EQ(mirrors(), QStringList{"Credit Union|-35|2"});
    const QStringList after = rowsOf(db.ledger(), stored, columns);
    ASSERT_EQ(after.size(), 3);
    // The week has gone from 49 to 32, as it is worked out again from the date. The 0 after it is
    // SourceSubID: the Phone leg has no mirror.
    EXPECT_EQ(after[0], QString("1|%1|35|32|0||frmGLAccount").arg(phone));
    // The comparison stops before SourceSubID, which now holds the id of the new mirror row.
    EXPECT_TRUE(after[1].startsWith(QString("2|%1|-35|32|").arg(union_))) << after[1].toStdString();
    EXPECT_EQ(after[2], before[2]);
}

// A row changed in one column writes that column on both legs and nothing else: the Null notes
// nobody typed stay Null, and the partner keeps a description of its own the row never showed.
TEST_F(LedgerAccountSave, AChangedRowWritesOnlyTheColumnItChangedOnBothLegs)
{
    // Food is not a bank-class account, so mirrors play no part and the cases show the legs alone.
    const qint32 food = db.addGLAccount("Food", 2);
    struct Case {
        const char* name;
        // Edits one field of a row that otherwise matches the stored leg.
        std::function<void(la::PostingRow&)> change;
        QStringList legs;    // Description|Amount|TransactionDate|Notes of each leg
        // The text lines above print a Null and an empty note alike, so the Nulls are counted
        // apart.
        int nullNotes;
    };
    // The stored partner is described as "Phone bill paid", which differs from the row. It keeps
    // that text when the amount, notes or date changes, and loses it when the description itself
    // is edited. An amount reaches the partner with its sign turned, 35 becoming -35.
    const Case cases[] = {
        {"amount", [](la::PostingRow& r) { r.amount = 35; },
         {"Phone bill|35|2025-08-07|", "Phone bill paid|-35|2025-08-07|"}, 2},
        {"notes", [](la::PostingRow& r) { r.notes = "Card"; },
         {"Phone bill|33.4|2025-08-07|Card", "Phone bill paid|-33.4|2025-08-07|Card"}, 0},
        {"description", [](la::PostingRow& r) { r.description = "Mobile"; },
         {"Mobile|33.4|2025-08-07|", "Mobile|-33.4|2025-08-07|"}, 2},
        {"date", [](la::PostingRow& r) { r.dateText = "2025-08-20"; },
         {"Phone bill|33.4|2025-08-20|", "Phone bill paid|-33.4|2025-08-20|"}, 2},
    };
    // Notes is left out of the column list, which is what makes it Null on both legs.
    const QString insert = "insert into GLAccountTransaction (GLAccountTransactionID, GLAccountID, Description, Amount, "
                           "TransactionDate, GLPeriodID, Month, Year, Week, Quarter, PeriodTypeID, LinkedTransactionID, "
                           "Source, SourceID, SourceSubID) values ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case inserts the ids 1 and 2 again, so the pair of the previous case has to go
        // first.
        ASSERT_TRUE(db.ledger().Execute("delete from GLAccountTransaction"));
        ASSERT_TRUE(db.ledger().Execute(
            insert + QString("(1, %1, 'Phone bill', 33.4, #2025-08-07#, 8, 8, 2025, 32, 3, 6, 2, 'frmGLAccount', 2, 0)").arg(phone)));
        ASSERT_TRUE(db.ledger().Execute(
            insert + QString("(2, %1, 'Phone bill paid', -33.4, #2025-08-07#, 8, 8, 2025, 32, 3, 6, 1, 'frmGLAccount', 1, 0)").arg(food)));
        la::PostingRow shown = row("Food");
        shown.key = 1;
        c.change(shown);
        const la::SaveResult saved = la::SavePostings(db.ledger(), db.accounts(), phone, {shown}, context);
        ASSERT_TRUE(saved.ok) << saved.problem.toStdString();
        EXPECT_EQ(rowsOf(db.ledger(),
                         "select Description, Amount, TransactionDate, Notes from GLAccountTransaction order by "
                         "GLAccountTransactionID",
                         {"Description", "Amount", "TransactionDate", "Notes"})
                      .join(" / ")
                      .toStdString(),
                  c.legs.join(" / ").toStdString());
        EXPECT_EQ(rowsOf(db.ledger(), "select count(*) as N from GLAccountTransaction where Notes is null", {"N"}).join(""),
                  QString::number(c.nullNotes))
            << "legs with Null notes";
    }
}

TEST_F(LedgerAccountSave, AFailingMirrorWriteLeavesNoLegAndNoMirror)
{
    // The argument picks which write to the accounts database fails, and 0 switches failing off.
    // The mirror is the first such write here, yet the ledger's legs must vanish with it, so the
    // two databases succeed or fail together.
    db.failAccountsWrite(1);
    const la::SaveResult saved = la::SavePostings(db.ledger(), db.accounts(), phone, {row("Credit Union")}, context);
    db.failAccountsWrite(0);
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(legs().isEmpty());
    EXPECT_TRUE(mirrors().isEmpty());
}

TEST_F(LedgerAccountSave, ANewBankAccountGetsItsTwinLinkAndDefaultsOnceAndAFailedSaveLeavesNone)
{
    // Class 4 is what calls for a twin in the accounts database, and type 0 makes this an account
    // that takes postings.
    la::AccountFields fields;
    fields.name = "Cash Box";
    fields.classID = 4;
    fields.typeID = 0;
    // A lambda, so that the table is read afresh after each of the three saves.
    const auto twins = [this] {
        return rowsOf(db.accounts(), "select Name, Description, AccountNumber from BankAccount where Name='Cash Box'",
                      {"Name", "Description", "AccountNumber"});
    };

    // The twin and its posting's mirror are written through the same transaction: a failure in
    // the mirror takes the account and the twin back too.
    db.failAccountsWrite(2);
    // The twin is the first write to the accounts database and is let through; the second, the
    // mirror of the 9, fails. Both must be undone along with the new account and its legs.
    la::SaveResult saved = la::SaveAccountAndPostings(db.ledger(), db.accounts(), fields, {row("Phone", 9)}, context);
    db.failAccountsWrite(0);
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(twins().isEmpty());
    EXPECT_TRUE(legs().isEmpty());

    // The same call again, now without a failure. Leftovers of the first attempt would show up
    // here as a second twin or an extra mirror.
    saved = la::SaveAccountAndPostings(db.ledger(), db.accounts(), fields, {row("Phone", 9)}, context);
    ASSERT_TRUE(saved.ok);
    const QString id = QString::number(saved.accountID);
    // The twin's account number is the id of the ledger account, and its description records the
    // source and day from the context.
    EXPECT_EQ(twins(), QStringList{"Cash Box|Created with frmGLAccount on " + vb::ShortDateText(QDate(2025, 8, 9)) + "|" + id});
    EXPECT_EQ(rowsOf(db.ledger(), "select GLAccountID from GLAccountToBankAccount", {"GLAccountID"}), QStringList{id});
    // The save hands back the defaults entries it needs instead of relying on them being stored
    // already: the plain name and the name with " Link", both pointing at the account's id.
    EXPECT_EQ(saved.newDefaults, (QList<QPair<QString, QString>>{{"Cash Box", id}, {"Cash Box Link", id}}));
    // The new account is the one being saved, so its leg comes first with 9 and is mirrored. Phone
    // takes -9 without a mirror.
    EXPECT_EQ(mirrors(), QStringList{QString("Cash Box|9|%1").arg(saved.legKeys.value(1))});

    // Plays the part of the caller writing newDefaults away. From here on the callback leads from
    // the new account to its twin.
    bankNames.insert(saved.accountID, "Cash Box");
    // The name is unchanged, so this save meets the account already stored. With the defaults in
    // place it has nothing to add and must not create another twin.
    saved = la::SaveAccountAndPostings(db.ledger(), db.accounts(), fields, {}, context);
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(saved.newDefaults.isEmpty());
    EXPECT_EQ(twins().size(), 1);
}

TEST_F(LedgerAccountSave, ABankAccountNameThatCannotKeyTheDefaultsIsRefused)
{
    // An equals sign or a line break would split a "key=value" line in the wrong place, and the
    // last name has 40 characters against a limit of 30.
    for (const char* name : {"A=B", "Two\nLines", "A name far longer than thirty characters"}) {
        la::AccountFields fields;
        fields.name = name;
        fields.classID = 4;
        EXPECT_FALSE(la::NameProblem(fields).isEmpty()) << name;
        fields.classID = 2;   // any other account keeps its name as typed
        EXPECT_TRUE(la::NameProblem(fields).isEmpty()) << name;
    }
}

namespace {

// A bank-class account saved with its twin, and a defaults file in memory that the rename writes.
class LedgerAccountRename : public LedgerAccountSave {
protected:
    // The base SetUp runs first because it fills the databases and the context used by the save
    // below. The callback is replaced after that save, once the new account's entries are in the
    // list it searches.
    void SetUp() override
    {
        LedgerAccountSave::SetUp();
        // This bank account has no ledger account of the same name, so a clash with it can be
        // found in the accounts database alone. It is added before the twin, which therefore comes
        // last by id.
        db.addBankAccount("Holiday Fund");
        fields.name = "Cash Box";
        fields.classID = 4;
        fields.typeID = 0;
        const la::SaveResult saved = la::SaveAccountAndPostings(db.ledger(), db.accounts(), fields, {}, context);
        // A fatal failure in SetUp keeps the test body from running, so box is valid in each test.
        ASSERT_TRUE(saved.ok);
        box = saved.accountID;
        // An entry that points at another account. It must come through each rename with its key
        // unchanged.
        defaults = {{"Control Bank Account", QString::number(union_)}};
        defaults << saved.newDefaults;
        // Searches the list backwards, from id to keys, comparing the id as text. For box it gives
        // "Cash Box" and "Cash Box Link" after setup, and whatever they have become after a
        // rename. An id with no entry gives an empty list.
        context.defaultsKeysOf = [this](qint32 id) {
            QStringList keys;
            for (const auto& [key, value] : defaults)
                if (value == QString::number(id))
                    keys << key;
            return keys;
        };
    }

    // Renames the account under test and returns the problem text, empty on success. The callback
    // stands in for the defaults file: it receives pairs of old and new keys and can refuse them
    // by returning a text of its own.
    QString rename(const QString& name)
    {
        return la::RenameAccount(db.ledger(), db.accounts(), box, name, context, [this](const la::KeyRenames& renames) {
            // Refuses before touching a key, so the list is still whole when RenameAccount gives
            // up.
            if (!defaultsProblem.isEmpty())
                return defaultsProblem;
            // Both bindings are references into the list, so assigning to key changes the stored
            // entry. The value, the account's id, stays as it is.
            for (auto& [key, value] : defaults)
                for (const auto& [from, to] : renames)
                    if (key == from) {
                        key = to;
                        // One rename per entry: without the stop, a key just changed could match
                        // the old name of a later pair and be changed again.
                        break;
                    }
            return QString();
        });
    }

    // Looks the account up by id, as its name is what changes. value(0) gives an empty text
    // instead of failing if the row is gone.
    QString accountName() { return rowsOf(db.ledger(), QString("select Name from GLAccount where GLAccountID=%1").arg(box), {"Name"}).value(0); }
    QStringList bankAccountNames() { return rowsOf(db.accounts(), "select Name from BankAccount order by BankAccountID", {"Name"}); }

    la::AccountFields fields;
    qint32 box = 0;
    QList<QPair<QString, QString>> defaults;
    // When set, the defaults callback answers with this text and changes nothing.
    QString defaultsProblem;
};

} // namespace

// The twin and the defaults keys follow the account's new name, so that the next save finds the
// twin instead of making a second one and the account's postings keep reaching it.
TEST_F(LedgerAccountRename, TheTwinAndTheDefaultsKeysFollowTheNewName)
{
    ASSERT_EQ(rename("Cash Tin"), QString());
    const QString id = QString::number(box);
    EXPECT_EQ(accountName(), QString("Cash Tin"));
    // The twin keeps its place as the fourth row, so it was renamed and not replaced.
    EXPECT_EQ(bankAccountNames(), (QStringList{"Credit Union", "Savings", "Holiday Fund", "Cash Tin"}));
    EXPECT_EQ(defaults, (QList<QPair<QString, QString>>{
                            {"Control Bank Account", QString::number(union_)}, {"Cash Tin", id}, {"Cash Tin Link", id}}));

    // The save goes by the name in fields, so it has to be brought in line with the rename first.
    fields.name = "Cash Tin";
    const la::SaveResult saved = la::SaveAccountAndPostings(db.ledger(), db.accounts(), fields, {row("Phone", 9)}, context);
    ASSERT_TRUE(saved.ok) << saved.problem.toStdString();
    EXPECT_TRUE(saved.newDefaults.isEmpty());
    EXPECT_EQ(bankAccountNames().size(), 4) << "no second twin";
    // The mirror lands on "Cash Tin": the renamed keys still lead from the account to its twin.
    EXPECT_EQ(mirrors(), QStringList{QString("Cash Tin|9|%1").arg(saved.legKeys.value(1))});

    // A change of letter case alone is no clash with the account itself.
    EXPECT_EQ(rename("Cash tin"), QString());
    EXPECT_EQ(accountName(), QString("Cash tin"));
}

TEST_F(LedgerAccountRename, ARefusedOrFailedRenameLeavesAccountTwinAndDefaultsAsTheyWere)
{
    // A new name together with what is made to go wrong; 0 and an empty text mean that nothing is.
    struct Case {
        const char* name;
        QString newName;
        int failLedgerWrite;
        int failAccountsWrite;
        QString defaultsProblem;
        const char* says;
    };
    // The first four names are turned down for what they are. The lower-case "phone" clashes with
    // "Phone", so letter case does not count between two accounts. The last three use a name that
    // is free and break one step each: the ledger write, the accounts write, or the defaults
    // callback.
    const Case cases[] = {
        {"an equals sign", "Cash=Tin", 0, 0, {}, "\"=\""},
        {"a line break", "Cash\nTin", 0, 0, {}, "line break"},
        {"another account's name", "phone", 0, 0, {}, "Another account"},
        {"another bank account's name", "Holiday Fund", 0, 0, {}, "bank account"},
        {"the account's write fails", "Cash Tin", 1, 0, {}, "could not be renamed"},
        {"the twin's write fails", "Cash Tin", 0, 1, {}, "could not be renamed"},
        {"the defaults file is refused", "Cash Tin", 0, 0, "disk full", "disk full"},
    };
    // Taken once before the loop. A rename that got through would also spoil the cases after it,
    // since they share these databases.
    const QStringList banks = bankAccountNames();
    const auto keptDefaults = defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaultsProblem = c.defaultsProblem;
        db.failLedgerWrite(c.failLedgerWrite);
        db.failAccountsWrite(c.failAccountsWrite);
        const QString problem = rename(c.newName);
        // Switched off before the checks and the next case, so a failure that was not used up
        // cannot leak into them.
        db.failLedgerWrite(0);
        db.failAccountsWrite(0);
        EXPECT_TRUE(problem.contains(c.says)) << problem.toStdString();
        EXPECT_EQ(accountName(), QString("Cash Box"));
        EXPECT_EQ(bankAccountNames(), banks);
        EXPECT_EQ(defaults, keptDefaults);
    }
}

// Type 4 repeats every fourteen days. From 2 October up to 30 October that gives postings on the
// 2nd, 16th and 30th, the last because a rule due today counts as due.
TEST(LedgerRules, DueRulesPostEachPeriodWithMirrorsAndSkipRulesThatCannotRepeat)
{
    test::MoneyDatabases db;
    const qint32 gym = db.addGLAccount("Gym", 2);
    const qint32 union_ = db.addGLAccount("Credit Union", 4);
    db.addBankAccount("Credit Union");
    // The lambda returns nothing because ASSERT_TRUE needs a void function. A failed insert ends
    // just the lambda, and the checks below then report the missing rule.
    auto rule = [&db](const QString& description, qint32 account, qint32 linked, int type) {
        ASSERT_TRUE(db.ledger().Execute(QStringLiteral("insert into RepeatGLAccTransaction (Description, GLAccountID, "
                                                       "LinkedGLAccountID, Amount, PeriodTypeID, NextProcessDate) values "
                                                       "(%1, %2, %3, 55, %4, #2025-10-02#)")
                                            .arg(mduLib::SqlTextLiteral(description))
                                            .arg(account)
                                            .arg(linked)
                                            .arg(type)));
    };
    // The first rule is sound, and its apostrophe tests the quoting of the description. The second
    // has no usable period type, and the third links to an account that does not exist.
    rule("Gym's fee", gym, union_, 4);
    rule("No type", gym, union_, 0);
    rule("Gone", gym, 999, 4);

    la::Context context;
    context.source = "frmGLAccount";
    context.defaultsKeysOf = [union_](qint32 id) { return id == union_ ? QStringList{"Credit Union"} : QStringList(); };
    // With the fiscal year starting in July, October is period 4: July 1, August 2, September 3,
    // October 4.
    context.fiscalStartMonth = 7;
    context.today = QDate(2025, 10, 30);
    // The result counts postings made, not rules or legs: one rule catches up three times.
    EXPECT_EQ(la::ProcessAllDueRules(db.ledger(), db.accounts(), context), 3);

    // The lines are joined before arg is called, so each account id fills its marker in all six
    // legs at once.
    EXPECT_EQ(rowsOf(db.ledger(),
                     "select TransactionDate, GLAccountID, Amount, GLPeriodID from GLAccountTransaction order by "
                     "GLAccountTransactionID",
                     {"TransactionDate", "GLAccountID", "Amount", "GLPeriodID"})
                  .join(';'),
              QStringList({"2025-10-02|%1|55|4", "2025-10-02|%2|-55|4", "2025-10-16|%1|55|4",
                           "2025-10-16|%2|-55|4", "2025-10-30|%1|55|4", "2025-10-30|%2|-55|4"})
                  .join(';')
                  .arg(gym)
                  .arg(union_));
    // There is one mirror for each Credit Union leg, and their SourceID is -1 where a leg would
    // hold its partner's id.
    EXPECT_EQ(rowsOf(db.accounts(), "select Amount, SourceID from BankAccountTransaction", {"Amount", "SourceID"}),
              (QStringList{"-55|-1", "-55|-1", "-55|-1"}));
    // The first rule moves on to the first date after today, 30 October plus fourteen days. The
    // two skipped rules keep their date.
    EXPECT_EQ(rowsOf(db.ledger(), "select NextProcessDate from RepeatGLAccTransaction order by RepeatGLAccTransactionID",
                     {"NextProcessDate"}),
              (QStringList{"2025-11-13", "2025-10-02", "2025-10-02"}));
}

TEST(LedgerRules, ARuleIsKeptByAccountAndDescriptionAndAOneOffRowDeletesIt)
{
    test::MoneyDatabases db;
    const QString description = "Joe's lawn";
    ASSERT_TRUE(la::SaveRepeatRule(db.ledger(), 1, 2, description, 3, 40, "", QDate(2025, 1, 31)));
    // Same account and description, so the stored rule is updated. Type 3 is monthly: a month
    // after 31 March is 30 April, as April has no 31st.
    ASSERT_TRUE(la::SaveRepeatRule(db.ledger(), 1, 2, description, 3, 45, "", QDate(2025, 3, 31)));
    EXPECT_EQ(rowsOf(db.ledger(), "select Amount, NextProcessDate from RepeatGLAccTransaction", {"Amount", "NextProcessDate"}),
              QStringList{"45|2025-04-30"});
    // Type 6 is "One Off", which leaves nothing to repeat, so saving it removes the stored rule.
    ASSERT_TRUE(la::SaveRepeatRule(db.ledger(), 1, 2, description, 6, 45, "", QDate(2025, 3, 31)));
    EXPECT_TRUE(rowsOf(db.ledger(), "select Amount from RepeatGLAccTransaction", {"Amount"}).isEmpty());
}

// A rule saved again from a line without notes keeps the Null notes it holds; notes typed are written.
TEST(LedgerRules, ARuleSavedAgainKeepsItsNullNotesUntilNotesAreTyped)
{
    test::MoneyDatabases db;
    const QString description = "Window cleaner";
    // Inserted directly, without the Notes column, to get a rule whose notes are Null.
    ASSERT_TRUE(db.ledger().Execute("insert into RepeatGLAccTransaction (Description, GLAccountID, LinkedGLAccountID, Amount, "
                                    "PeriodTypeID, StartDate, NextProcessDate) values ('Window cleaner', 1, 2, 20, 3, "
                                    "#2025-01-31#, #2025-02-28#)"));
    const QString nullNotes = "select count(*) as N from RepeatGLAccTransaction where Notes is null";
    ASSERT_TRUE(la::SaveRepeatRule(db.ledger(), 1, 2, description, 3, 25, "", QDate(2025, 2, 28)));
    EXPECT_EQ(rowsOf(db.ledger(), "select Amount from RepeatGLAccTransaction", {"Amount"}), QStringList{"25"});
    // A count of 1 shows two things: the rule was not doubled, and its notes did not turn into an
    // empty text.
    EXPECT_EQ(rowsOf(db.ledger(), nullNotes, {"N"}), QStringList{"1"});
    ASSERT_TRUE(la::SaveRepeatRule(db.ledger(), 1, 2, description, 3, 25, "Side gate", QDate(2025, 2, 28)));
    EXPECT_EQ(rowsOf(db.ledger(), "select Notes from RepeatGLAccTransaction", {"Notes"}), QStringList{"Side gate"});
}
