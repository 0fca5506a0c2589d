/*
 * Opens the recipe window on a household set up per test and drives it with real key presses and
 * clicks, then reads the result back from the databases. A test starts with openRecipe, whose
 * pointer the other helpers take, fills a recipe with newRecipe or check, and stores it with save.
 * What was stored is read through value and count, straight from the book or the product catalogue
 * and not from the window. The helpers share the scripted message boxes and the global databases,
 * so an answer has to be queued before the click that asks for it.
 */
#pragma once

// The recipe window's tests' fixture: the window opened on the open recipe book, and the typing,
// saving and reading back its tests share.

#include "tests/windows/WindowTest.h"

#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "lib/Globals.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduFormSettings.h"
#include "lib/ProgramVersion.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "platform/Media.h"
#include "platform/VbValue.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/windows/recipe/ControlLayout.h"
#include "windows/recipe/RecipeBrowser.h"
#include "windows/recipe/frmRecipe.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlRichText.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QTabBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTreeWidget>

namespace cw::test::recipetest {

constexpr int kOk = 1;

class RecipeWindow : public test::WindowTest {
protected:
    // The lowest ProductID stored here is -3, so the next products a recipe teaches get -4 and
    // then -5, numbers the tests compare against.
    void beforeMainWindow() override
    {
        // Two user products already stored: new ones continue below them.
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
            "INSERT INTO Product (ProductID, Name, CategoryID, Qty, QtyUnitID, Status) VALUES (-2, 'Saffron', 1, 1, 1, 'B')", 128));
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg(
            "INSERT INTO Product (ProductID, Name, CategoryID, Qty, QtyUnitID, Status) VALUES (-3, 'Sumac', 1, 1, 1, 'B')", 128));
    }

    // The window as the menu opens it, its first deferred step run.
    frmRecipe* openRecipe()
    {
        auto* w = qobject_cast<frmRecipe*>(openForm("frmRecipe"));
        // Null when the form that opened is not a recipe window, so callers assert on the result
        // before using it.
        if (!w)
            return nullptr;
        w->Load();
        w->RunTriggerIfPending(1);
        w->RunTriggerIfPending(2);
        settle();
        return w;
    }

    // The old name is selected first so the typed one replaces it, and Return ends the entry as a
    // user would.
    static void typeName(frmRecipe* w, const QString& text)
    {
        w->cboName()->setFocus();
        w->cboName()->lineEdit()->selectAll();
        QTest::keyClicks(w->cboName(), text);
        QTest::keyClick(w->cboName(), Qt::Key_Return);
    }

    // Nothing is selected first, so the text joins what the box already holds instead of replacing
    // it.
    static void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    // A new recipe: New, the name, a description, the items as the product search adds them.
    void newRecipe(frmRecipe* w, const QString& name, const QString& description, const QStringList& items)
    {
        // The caption is tested too, so New is clicked only while the button offers it; otherwise
        // the typing goes straight into the record at hand.
        if (w->cmdNew()->isEnabled() && w->cmdNew()->text() == "&New")
            QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
        typeName(w, name);
        w->rtbDescription()->setPlainText(description);
        for (const QString& item : items)
            w->AddShoppingItemToRecipe(item);
    }

    // The answer is queued first because the click runs the whole save, box included, before it
    // returns. A test expecting a further box queues that answer itself beforehand.
    void save(frmRecipe* w)
    {
        boxes.answer(kOk);
        QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    }

    QString status() { return main().findChild<QLabel*>("sbPanel2")->text(); }

    // First field of the first row, or an invalid QVariant when no row matches. Through count that
    // becomes 0, so a missing row and a stored 0 look alike.
    static QVariant value(clsDatabase& db, const QString& sql)
    {
        std::unique_ptr<Recordset> rs = db.OpenRecordSetOrThrow(sql);
        return rs->IsEOF() ? QVariant() : rs->Field(0);
    }
    static int count(clsDatabase& db, const QString& sql) { return value(db, sql).toInt(); }

    static QStringList listNames(frmRecipe* w)
    {
        QStringList out;
        for (int i = 0; i < w->cboName()->count(); ++i)
            out << w->cboName()->itemText(i);
        return out;
    }

    // The control's right-button menu as the main window shows it: its visible items by caption.
    QList<QAction*> popupFor(QWidget* control)
    {
        // The menu belongs to the active window, as a right click first activates it.
        for (QWidget* up = control; up; up = up->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(up); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        // The activation has to be worked off before the menu is asked for.
        settle();
        emit control->customContextMenuRequested(QPoint(1, 1));
        settle();
        QList<QAction*> shown;
        // An action counts as shown only while its menu still lists it; the inherits test comes
        // before the cast that relies on it.
        for (QAction* action : main().findChildren<QAction*>())
            if (action->objectName().startsWith("mnuPopupItem") && action->parent() && action->parent()->inherits("QMenu")
                && static_cast<QMenu*>(action->parent())->actions().contains(action))
                shown << action;
        for (QMenu* menu : main().findChildren<QMenu*>())
            menu->hide();
        return shown;
    }
    static QAction* item(const QList<QAction*>& items, const QString& caption)
    {
        for (QAction* action : items)
            if (action->text() == caption)
                return action;
        return nullptr;
    }

    // A second book "Soups" beside the household's, holding Leek Soup and Pea Soup (described
    // "leeks" and "peas"); its path.
    QString soupsBook()
    {
        const QString folder = gRecipesFolder + "Soups/";
        QDir().mkpath(folder);
        const QString path = folder + "Soups.dat";
        // QFile::copy neither creates folders nor overwrites, hence mkpath above and one call per
        // test. EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(QFile::copy(household().recipeTemplatePath(), path));
        clsDatabase book;
        EXPECT_TRUE(book.OpenTheDatabase(path, "Admin", testdb::password()));
        EXPECT_TRUE(book.ExecuteNoMsg("INSERT INTO Recipe (Name, Description) VALUES ('Leek Soup', 'leeks')", 128));
        EXPECT_TRUE(book.ExecuteNoMsg("INSERT INTO Recipe (Name, Description) VALUES ('Pea Soup', 'peas')", 128));
        return path;
    }

    // A missing node ends this helper alone; the calling test carries on with the failure
    // recorded.
    void check(frmRecipe* w, const QString& heading, const QString& value, bool on)
    {
        QTreeWidgetItem* node = w->FindTreeNode(heading, value);
        ASSERT_NE(node, nullptr) << value.toStdString();
        node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
};

} // namespace cw::test::recipetest
