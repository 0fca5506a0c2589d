#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduLibSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/windows/WindowTest.h"
#include "windows/catalogue/frmCategory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

using namespace cw;
using namespace cw::test;

namespace {

QVariant scalar(clsDatabase& db, const QString& sql)
{
    std::unique_ptr<Recordset> rs;
    if (!db.OpenRecordSet(sql, rs, 4))
        return {};
    return rs->Field(0);
}

class CategoryWindow : public WindowTest {
protected:
    frmCategory* open()
    {
        EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 5));
        settle();
        auto* w = qobject_cast<frmCategory*>(WindowRegistry::instance().findForm(QStringLiteral("frmCategory")));
        if (w) {
            w->Activate();   // as the main window activates the child it opened
            for (int i = 0; i < 3; ++i)
                w->RunNextTrigger();
        }
        return w;
    }
    void chooseSubGroup(frmCategory* w, const QString& name)
    {
        auto* c = w->findChild<ctlComboBox*>(QStringLiteral("cboSubGroup"));
        const int index = c->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        c->setListIndex(index);
        emit c->activated(index);
    }
};

TEST_F(CategoryWindow, OpensOnANamedCategory)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    EXPECT_GT(w->cboName()->count(), 0) << "nothing bought yet: every category is listed";
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Dairy")));
    settle();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Dairy"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->text(),
              QStringLiteral("Milk, cheese, yoghurt and butter"));
    EXPECT_EQ(w->findChild<ctlComboBox*>(QStringLiteral("cboSubGroup"))->currentText(), QStringLiteral("Fresh Food"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblSuperGroup"))->text(), QStringLiteral("Food"));
    EXPECT_EQ(w->findChild<TypeCombo*>(QStringLiteral("cboCategoryLocation"))->currentText(), QStringLiteral("Fridges"));
    saveGrab(w, QStringLiteral("category"));
    w->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(w->tvCategoryGroups()->currentItem()->text(0), QStringLiteral("Fresh Food"));
    saveGrab(w, QStringLiteral("category-list"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    EXPECT_EQ(w->grdItem()->TextMatrix(1, 1), QStringLiteral("Cheddar Cheese"));
    saveGrab(w, QStringLiteral("category-items"));
}

TEST_F(CategoryWindow, QuotesAndRichNotesComeBackWhole)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    const QString name = QStringLiteral("Baker's \"Best\"");
    w->cmdNew()->click();
    w->cboName()->setText(name);
    w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->setText(QStringLiteral("It's \"fresh\""));
    chooseSubGroup(w, QStringLiteral("Pantry"));
    w->rtbNotes()->setHtml(QStringLiteral("<b>Keep</b> it 'dry'"));
    const QString rtf = w->rtbNotes()->TextRTF();
    w->ClickCmdSave();
    EXPECT_EQ(scalar(*gProductDatabase, "select CategoryID from Category where Name='Baker''s \"Best\"'").toInt(), -2);
    EXPECT_EQ(scalar(*gProductDatabase, "select Notes from Category where CategoryID=-2").toString(), rtf);
    EXPECT_EQ(scalar(*gProductDatabase, "select Description from Category where CategoryID=-2").toString(),
              QStringLiteral("It's \"fresh\""));
    EXPECT_EQ(scalar(*gProductDatabase, "select CategorySubGroupID from Category where CategoryID=-2").toInt(), 2);
}

TEST_F(CategoryWindow, ChoosingAnotherSubGroupShowsAndLinksItsOwnAccount)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Vitamins")));
    auto* account = w->findChild<ctlComboBox*>(QStringLiteral("cboGLAccount"));
    const QString before = account->currentText();
    // Sub group 6 (Paper Goods) posts to account 14; Health (8) to 15.
    chooseSubGroup(w, QStringLiteral("Paper Goods"));
    EXPECT_EQ(account->ItemData(account->ListIndex()), 14);
    EXPECT_NE(account->currentText(), before);
    w->ClickCmdSave();
    EXPECT_EQ(scalar(*gLedgerDatabase, "select GLAccountID from GLAccountToCategory where CategorySubGroupID=6").toInt(), 14);
    EXPECT_EQ(scalar(*gLedgerDatabase, "select GLAccountID from GLAccountToCategory where CategorySubGroupID=8").toInt(), 15)
        << "the old sub group keeps its account";
}

TEST_F(CategoryWindow, DeleteTakesTheLocations)
{
    household().insert(testdb::DatabaseKind::Product, "CategoryLocationShop", "CategoryID,ShopID,CategoryLocationID",
                       {"18, 4, 7"});
    frmCategory* w = open();
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Vitamins")));
    ASSERT_TRUE(w->cmdDelete()->isEnabled());
    boxes.answer(AnswerOK);
    w->cmdDelete()->click();
    EXPECT_FALSE(scalar(*gProductDatabase, "select CategoryID from Category where CategoryID=18").isValid());
    EXPECT_EQ(scalar(*gProductDatabase, "select Count(*) from CategoryLocationShop where CategoryID=18").toInt(), 0);

    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Dairy")));
    EXPECT_FALSE(w->cmdDelete()->isEnabled()) << "products still name it";
}

TEST_F(CategoryWindow, HostileSelectionListAddsNothingToTheTree)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    mduLib::SetProperty(QStringLiteral("SelectionList"), QStringLiteral("'Food','Pantry') or 1=1 or Name in ('x"), gSelectionList);
    w->FillCategoryGroupTree(false);
    QStringList shown;
    for (QTreeWidgetItemIterator it(w->tvCategoryGroups()); *it; ++it)
        shown << (*it)->text(0);
    EXPECT_EQ(shown, QStringList({"Food", "Pantry"})) << shown.join(',').toStdString();
}

TEST_F(CategoryWindow, PrintingTheShoppingItemGridGivesOnePage)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    frmCategory* w = open();
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "SetCurrentCategory", Q_ARG(QString, QStringLiteral("Fruit")));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    w->grdItem()->setFocus();
    w->FormPrint();
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(ScriptedPrinting::pageCount(printer.files()[0]), 1);
}

} // namespace
