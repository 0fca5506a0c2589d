#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "tests/windows/WindowTest.h"
#include "windows/frame/frmRecordFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace cw;
using namespace cw::test;

namespace {

qint64 count(clsDatabase* db, const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    if (!db->OpenRecordSet(sql, rs, 4) || !rs)
        return -1;
    return rs->Field(0).toLongLong();
}

// A household that has stored no record of a kind yet: the window shows no record, so Save adds
// and there is nothing to delete until a name is typed.
class EmptyTables : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        for (const char* sql : {"DELETE FROM BudgetDetail", "DELETE FROM Budget", "DELETE FROM GeneralLedger"})
            ASSERT_TRUE(gLedgerDatabase->ExecuteNoMsg(QString::fromLatin1(sql), 128)) << sql;
        for (const char* sql : {"DELETE FROM MealItem", "DELETE FROM Meal"})
            ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(QString::fromLatin1(sql), 128)) << sql;
    }
};

TEST_F(EmptyTables, SaveAddsAndDeleteWaitsForAName)
{
    struct Case {
        const char* form;
        clsDatabase* db;
        const char* table;
        // The general ledger and the meal organizer keep Delete off in new mode: a typed name
        // that is not stored has nothing to delete.
        bool deleteWithTypedName;
    };
    const Case cases[] = {
        {"frmBudget", gLedgerDatabase, "Budget", true},
        {"frmGeneralLedger", gLedgerDatabase, "GeneralLedger", false},
        {"frmMealOrganizer", gProductDatabase, "Meal", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto* w = qobject_cast<frmRecordFrame*>(openFormLoaded(QString::fromLatin1(c.form)));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->cboName()->count(), 0);
        EXPECT_EQ(w->cmdSave()->text(), "&Add");
        EXPECT_FALSE(w->cmdDelete()->isEnabled());
        saveGrab(w, QStringLiteral("empty-") + QString::fromLatin1(c.form));

        w->cboName()->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), "Home");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        EXPECT_TRUE(boxes.shown().isEmpty()) << "Enter on a new name asks nothing";
        EXPECT_EQ(w->cmdSave()->text(), "&Add");
        EXPECT_EQ(w->cmdDelete()->isEnabled(), c.deleteWithTypedName) << "a typed name";
        EXPECT_EQ(count(c.db, QStringLiteral("select count(*) from %1").arg(QLatin1String(c.table))), 0);
        boxes.answer(7);   // No: closing may ask whether to save the typed name
        w->parentWidget()->close();
        settle();
        boxes.clear();
    }
}

// The product window's New starts a product with an empty name box, and the product search has
// nothing to delete while its name box is empty.
TEST_F(EmptyTables, AnEmptyNameBoxLeavesNothingToDelete)
{
    auto* product = qobject_cast<frmRecordFrame*>(openFormLoaded("frmProduct"));
    ASSERT_NE(product, nullptr);
    ASSERT_FALSE(product->cboName()->currentText().isEmpty());
    ASSERT_EQ(product->cmdNew()->text(), "&New");
    clickAt(product->cmdNew(), product->cmdNew()->rect().center());
    EXPECT_EQ(product->cboName()->currentText(), "");
    EXPECT_EQ(product->cmdSave()->text(), "&Add");
    EXPECT_FALSE(product->cmdDelete()->isEnabled());
    product->parentWidget()->close();
    settle();

    auto* search = qobject_cast<frmRecordFrame*>(openFormLoaded("frmProductSearch"));
    ASSERT_NE(search, nullptr);
    search->cboName()->setFocus();
    search->cboName()->lineEdit()->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(search->cboName()->currentText(), "");
    EXPECT_FALSE(search->cmdDelete()->isEnabled());
}

} // namespace
