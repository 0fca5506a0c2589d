#include "tests/windows/WindowTest.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "shell/WindowRegistry.h"
#include "tests/support/ScriptedClock.h"
#include "windows/glaccount/frmGLAccount.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace cw::test {
namespace {

using G = frmGLAccount;

class GLAccountDropDown : public WindowTest {
protected:
    ScriptedClock clock{QDate(2025, 8, 9)};
};

// An account name with a blank typed into the Linked Acc cell is picked whole: the list does not
// open at the blank, and the Tab typed next moves on with the account in the cell.
TEST_F(GLAccountDropDown, AnAccountNameWithABlankIsTypedWhole)
{
    ASSERT_TRUE(WindowRegistry::instance().runCommand(1, 11));
    settle();
    auto* w = qobject_cast<G*>(WindowRegistry::instance().findForm(QStringLiteral("frmGLAccount")));
    ASSERT_NE(w, nullptr);
    for (int k = 1; k <= 3; ++k)
        w->RunTriggerIfPending(k);
    settle();
    w->cboName()->setListIndex(w->cboName()->findText(QStringLiteral("Utilities")));
    settle();
    w->sstDetails()->setCurrentIndex(1);
    settle();
    ctlEditGrid* grid = w->grdGLAccountTransaction();
    ctlComboBox* accounts = grid->GetCellCombo(G::ColLinked);
    ASSERT_GE(accounts->findText(QStringLiteral("Everyday Account")), 0);

    clickCell(grid, 1, G::ColLinked);
    settle();
    ASSERT_TRUE(accounts->isVisible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Everyday Account"));
    ASSERT_FALSE(accounts->view()->isVisible()) << "the list stays closed at the blank";
    EXPECT_EQ(accounts->currentText(), QStringLiteral("Everyday Account"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(grid->TextMatrix(1, G::ColLinked), QStringLiteral("Everyday Account"));
    EXPECT_NE(grid->Col(), G::ColLinked);
    saveGrab(w, QStringLiteral("glaccount-linked-typed"));
}

} // namespace
} // namespace cw::test
