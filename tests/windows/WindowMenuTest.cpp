#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "tests/windows/WindowTest.h"
#include "windows/frame/frmRecordFrame.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

using namespace cw;
using namespace cw::test;

namespace {

class WindowMenu : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (1, 'Week 50')", 128));
        ASSERT_TRUE(gProductDatabase->ExecuteNoMsg("INSERT INTO Meal (MealID, Name) VALUES (2, 'Week 51')", 128));
    }

    QList<QAction*> entries()
    {
        QList<QAction*> out;
        for (QAction* a : main().windowMenu()->actions())
            if (a->property("windowEntry").toBool())
                out << a;
        return out;
    }
    QStringList captions()
    {
        QStringList out;
        for (QAction* a : entries())
            out << a->text();
        return out;
    }
    // A record window shows the list entry `index` as a user's pick in its name box shows it.
    static void pick(frmRecordFrame* w, int index)
    {
        w->cboName()->setListIndex(index);
        settle();
    }
};

// The menu lists each open window once, by its caption as it reads now, and each entry brings its
// window to the front; a window that closed or renamed itself leaves nothing behind.
TEST_F(WindowMenu, ListsEachOpenWindowOnceByItsCaptionAndActivatesIt)
{
    auto* product = qobject_cast<frmRecordFrame*>(openFormLoaded("frmProduct"));
    auto* budget = qobject_cast<frmRecordFrame*>(openFormLoaded("frmBudget"));
    auto* meal = qobject_cast<frmRecordFrame*>(openFormLoaded("frmMealOrganizer"));
    ASSERT_TRUE(product && budget && meal);
    ASSERT_GE(product->cboName()->count(), 2);
    pick(product, 1);
    pick(meal, 1);
    const QString productName = product->cboName()->currentText();
    ASSERT_FALSE(productName.isEmpty());
    EXPECT_EQ(product->windowTitle(), productName + " - Product Details");
    EXPECT_EQ(meal->windowTitle(), "Week 51 - Meal Organizer");

    // Each window as the menu names it after its caption changed: no "Product Details" or
    // "Meal Organizer" beside the record's name.
    const QString budgetCaption = budget->windowTitle().section(" - ", 0, 0);
    EXPECT_EQ(captions(), (QStringList{productName, budgetCaption, "Week 51"}));

    QPointer<QWidget> closing = budget;
    budget->parentWidget()->close();
    settle();
    ASSERT_TRUE(closing.isNull());
    EXPECT_EQ(captions(), (QStringList{productName, "Week 51"}));

    // Each entry activates its window, whichever was in front.
    QMdiArea* area = main().findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const QList<QAction*> shown = entries();
    ASSERT_EQ(shown.size(), 2);
    shown[0]->trigger();
    settle();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), product);
    EXPECT_TRUE(entries().value(0) && entries()[0]->isChecked());
    entries()[1]->trigger();
    settle();
    EXPECT_EQ(area->activeSubWindow()->widget(), meal);
    EXPECT_TRUE(entries()[1]->isChecked());
    EXPECT_FALSE(entries()[0]->isChecked());
}

} // namespace
