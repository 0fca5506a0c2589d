#include "tests/windows/roads/GridRoads.h"

#include "controls/TypeCombo.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "tests/support/LocaleScope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// A bank account of the ten-year household on a disk that is full from the first save on: the
// Opening Balance typed and refused, the register first shown while the disk still refuses (its
// work table cannot be made), a line of it typed and refused again. Once the disk takes writes,
// one Update stores the line as the register shows it, or says it did not; "Record saved." never
// stands over a line the household holds otherwise.

namespace cw::test {
namespace {

class RegisterOnAFullDisk : public RoadsFixture {
protected:
    Home home() const override { return Home::TenYears; }

    void clickTab(frmRecordFrame* w, int tab)
    {
        QTabBar* bar = w->sstDetails()->tabBar();
        clickAt(bar, bar->tabRect(tab).center());
        settle();
    }
    void clickSave(frmRecordFrame* w)
    {
        activate(w);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
    }
};

TEST_F(RegisterOnAFullDisk, ALineTypedAfterTheRegisterFirstShowedIsStoredByTheNextUpdate)
{
    LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmRecordFrame* w = openRecordWindow(QStringLiteral("frmBankAccount"));
    ASSERT_NE(w, nullptr);
    const int account = w->cboName()->findText(QStringLiteral("Bills Account"));
    ASSERT_GE(account, 0);
    chooseFromNameList(w, account);
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Bills Account"));

    // The Opening Balance typed, and refused by the full disk.
    auto* opening = w->findChild<ctlNumericText*>(QStringLiteral("ctlOpeningBal"));
    ASSERT_NE(opening, nullptr);
    engine::setFileFault({.failAtWrite = 1});
    clickAt(opening, opening->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("125.50"));
    settle();
    clickSave(w);

    // The register shown for the first time while the disk refuses: its lines as stored, the
    // opening line first and the closing line last.
    clickTab(w, 1);
    auto* grid = w->findChild<ctlEditGrid*>(QStringLiteral("grdBATrans"));
    ASSERT_NE(grid, nullptr);
    int last = 0;
    for (int r = 1; r < grid->Rows(); ++r)
        if (!grid->TextMatrix(r, 0).trimmed().isEmpty() || !grid->TextMatrix(r, 2).trimmed().isEmpty())
            last = r;
    ASSERT_GE(last, 4);
    EXPECT_EQ(grid->TextMatrix(1, 8), QStringLiteral("0")) << "row 1 is the opening line";
    EXPECT_EQ(grid->TextMatrix(last, 8), QStringLiteral("9999999")) << "the last row is the closing line";
    for (int r = 2; r < last; ++r)
        EXPECT_NE(grid->TextMatrix(r, 8), QStringLiteral("9999999")) << "row " << r << " shows the closing line";

    // A stored line further down typed over, and refused.
    int row = -1;
    for (int r = 4; r < last && row < 0; ++r)
        if (grid->RowData(r) > 0 && !grid->TextMatrix(r, 2).trimmed().isEmpty())
            row = r;
    ASSERT_GT(row, 0);
    const qint32 key = grid->RowData(row);
    const QString typed = grid->TextMatrix(row, 2).trimmed() + QStringLiteral(" X");
    typeWithoutLeaving(grid, row, 2, typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    clickSave(w);
    engine::setFileFault({});
    const QString stored = QStringLiteral("select Description from BankAccountTransaction where BankAccountTransactionID=%1").arg(key);
    EXPECT_NE(valueOf(gBankDatabase, stored), typed);

    // The disk takes writes again: one Update stores the line and the Opening Balance as shown.
    settle();
    boxes.clear();
    const StatusWords said(main());
    clickSave(w);
    EXPECT_EQ(valueOf(gBankDatabase, stored), typed) << questions().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(valueOf(gBankDatabase, QStringLiteral("select OpeningBalance from BankAccount where Name='Bills Account'")),
              QStringLiteral("125.5"));
    EXPECT_TRUE(said.savedSaid()) << said.all().toStdString() << " | " << questions().join(QStringLiteral(" | ")).toStdString();
    int shownRow = -1;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->RowData(r) == key)
            shownRow = r;
    ASSERT_GT(shownRow, 0);
    EXPECT_EQ(grid->TextMatrix(shownRow, 2), typed);
}

} // namespace
} // namespace cw::test
