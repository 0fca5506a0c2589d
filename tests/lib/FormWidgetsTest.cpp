/*
 * Checks the fixed texts, small value rules and widget-filling helpers behind the forms' menus,
 * combo boxes and trees. The helpers work on real Qt objects built inside the test and never
 * shown, and the outcome is read back from their own state: current index, check state, item
 * count, keys under Qt::UserRole. Later calls in a test often start from what earlier ones left,
 * so their order matters. Tests whose result depends on the year set a scripted clock before they
 * fill a tree.
 */
#include "lib/mduFormWidgets.h"
#include "tests/support/ScriptedClock.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

using namespace cw;

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the global namespace,
// that of QString; inside the unnamed namespace below it would go unfound. PrintQt.h defines the
// same signature, so one file cannot have both.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// "key|text" of every node in tree order, children indented.
QStringList nodes(const QTreeWidget& tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        QString indent;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            indent += "  ";
        out << indent + (*it)->data(0, Qt::UserRole).toString() + "|" + (*it)->text(0);
    }
    return out;
}

} // namespace

TEST(FormWidgets, ItemLists)
{
    // Places in the list count: the empty entries at 0, 2, 3 and 8 keep Copy at 4 and Set Font at
    // 9, so dropping one would move the captions after it.
    EXPECT_EQ(mduFormLib::TextEditMenuItems(), QStringList({"", "Cut", "", "", "Copy", "Paste", "Delete", "-", "", "Set Font"}));
    EXPECT_EQ(mduFormLib::ChartMenuItems(true), QStringList({"", "Copy", "Print", "Hide Legent"}));
    EXPECT_EQ(mduFormLib::ChartMenuItems(false)[3], QString("Show Legent"));
    EXPECT_EQ(mduFormLib::FlowChartMenuItems(), QStringList({"", "Copy", "Print", "-", "Horizontal Flow", "Vertical Flow"}));
    EXPECT_EQ(mduFormLib::SetBasicItemCaption("Milk"), QString("Set Milk to be Basic Item"));
    EXPECT_EQ(mduFormLib::SetNormalItemCaption("Milk"), QString("Set Milk to be Normal Item"));
}

TEST(FormWidgets, SmallValueRules)
{
    // The first value less the second, but not under the third: 1000 - 1200 is negative and 1000 -
    // 800 is 200, both raised to 300, while 5000 - 1200 stays 3800.
    EXPECT_EQ(mduFormLib::FitSize(1000, 1200, 300), 300);
    EXPECT_EQ(mduFormLib::FitSize(5000, 1200, 300), 3800);
    EXPECT_EQ(mduFormLib::FitSize(1000, 800, 300), 300);
    EXPECT_EQ(mduFormLib::WindowStateCode("MAXIMIZED"), 2);
    EXPECT_EQ(mduFormLib::WindowStateCode("Minimized"), 1);
    EXPECT_EQ(mduFormLib::WindowStateCode(""), 0);
    EXPECT_EQ(mduFormLib::ColourValue("Light Red"), mduFormLib::ColourValue("Red"));
    EXPECT_EQ(mduFormLib::ColourValue("Red"), 255);
    EXPECT_EQ(mduFormLib::ColourValue("red"), 0);
    // Red sits in the lowest byte and blue in the third: 16711680 is 255 * 65536, which QColor,
    // taking red, green and blue in that order, shows as (0, 0, 255).
    EXPECT_EQ(mduFormLib::ColourValue("Blue"), 16711680);
    EXPECT_EQ(mduFormLib::ColourFromValue(16711680), QColor(0, 0, 255));
    EXPECT_EQ(mduFormLib::CreditDebitMark(0), QString());
    EXPECT_EQ(mduFormLib::CreditDebitMark(-0.01), QString("DR"));
    EXPECT_EQ(mduFormLib::CreditDebitMark(3), QString("CR"));
    EXPECT_EQ(mduFormLib::IdAfterLastColon("Milk:Dairy:42"), 42);
    EXPECT_EQ(mduFormLib::IdAfterLastColon("42"), 42);
    EXPECT_EQ(mduFormLib::IdAfterLastColon("Milk"), 0);
    EXPECT_EQ(mduFormLib::IdAfterLastColon("Milk:-7"), -7);
}

TEST(FormWidgets, CheckMenuItemByText)
{
    QAction unused("Top"), small("Small"), large("Large"), blank("");
    // The last argument picks what is compared: 1 the caption, 2 the action's data. "S" is no
    // caption here, so the later search for it can only succeed through the data.
    small.setData("S");
    const QList<QAction*> menu = {&unused, &small, &large, &blank};
    EXPECT_TRUE(mduFormLib::CheckMenuItemByText(menu, " Large ", 1));
    EXPECT_TRUE(large.isChecked());
    EXPECT_FALSE(small.isChecked());
    EXPECT_FALSE(unused.isCheckable()) << "entry 0 is never visited";

    EXPECT_TRUE(mduFormLib::CheckMenuItemByText(menu, "S", 2));
    EXPECT_TRUE(small.isChecked());
    EXPECT_FALSE(large.isChecked());

    EXPECT_FALSE(mduFormLib::CheckMenuItemByText(menu, "", 1)) << "an empty caption never gets the mark";
    EXPECT_FALSE(blank.isChecked());
    EXPECT_FALSE(mduFormLib::CheckMenuItemByText(menu, "Huge", 1));
    // A search that finds nothing still takes the old mark away; Small had it since the search for
    // "S".
    EXPECT_FALSE(small.isChecked());
}

TEST(FormWidgets, ComboSelection)
{
    QComboBox combo;
    combo.addItems({"", "Milk", "Bread "});
    combo.setEditable(true);
    combo.setEditText(" Bread");
    // Both sides are trimmed: the typed text has its blank in front, the entry has it behind.
    EXPECT_EQ(mduFormLib::SelectListItemByText(&combo), 2);
    combo.setEditText("Cheese");
    EXPECT_EQ(mduFormLib::SelectListItemByText(&combo), -1);

    QComboBox list;
    list.addItems({"Milk", "Bread", "Milk"});
    list.setCurrentIndex(1);
    mduFormLib::SelectComboText(&list, "Milk");
    EXPECT_EQ(list.currentIndex(), 2) << "entry 0 is never matched";
    list.setCurrentIndex(1);
    mduFormLib::SelectComboText(&list, "Cheese");
    EXPECT_EQ(list.currentIndex(), 1);
    list.setCurrentIndex(0);
    mduFormLib::SelectComboText(&list, "");
    // An empty text selects entry 1, and the start at 0 makes the move visible. With one entry or
    // none, as below, there is no entry 1 and the index stays.
    EXPECT_EQ(list.currentIndex(), 1);

    QComboBox single;
    single.addItem("Only");
    single.setCurrentIndex(0);
    mduFormLib::SelectComboText(&single, "");
    EXPECT_EQ(single.currentIndex(), 0);
    QComboBox none;
    mduFormLib::SelectComboText(&none, "");
    EXPECT_EQ(none.currentIndex(), -1);

    mduFormLib::AddListItem(&list, "Bread", 7);
    mduFormLib::AddListItem(&list, "Eggs", 9);
    // Bread was there already, so it took the data 7 and got no second row; only Eggs was added, 3
    // + 1 = 4.
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.itemData(1).toInt(), 7);
    mduFormLib::SelectListItemByData(&list, 9);
    EXPECT_EQ(list.currentText(), QString("Eggs"));
}

TEST(FormWidgets, YearTreeWithItsKeys)
{
    test::ScriptedClock clock(QDate(2024, 3, 10));
    QTreeWidget tree;
    ASSERT_TRUE(mduFormLib::FillYearTree(&tree, ""));
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(mduFormLib::NodeKey(&tree, 0), QString("2024:Year"));
    EXPECT_EQ(mduFormLib::NodeKey(&tree, 1), QString("2023:Year"));
    EXPECT_EQ(mduFormLib::NodeKey(&tree, 2), QString("2022:Year"));
    QTreeWidgetItem* y2024 = tree.topLevelItem(0);
    ASSERT_EQ(y2024->childCount(), 12);
    EXPECT_EQ(y2024->child(0)->data(0, Qt::UserRole).toString(), QString("2024:January:1"));
    EXPECT_EQ(y2024->child(11)->data(0, Qt::UserRole).toString(), QString("2024:December:12"));
    EXPECT_EQ(y2024->child(0)->text(0), QString("January"));
    EXPECT_EQ(tree.currentItem(), y2024);

    // Under a parent: the same years without clearing what is there.
    auto* header = new QTreeWidgetItem(&tree);
    header->setData(0, Qt::UserRole, "Header");
    ASSERT_TRUE(mduFormLib::FillYearTree(&tree, "Header"));
    EXPECT_EQ(tree.topLevelItemCount(), 4);
    ASSERT_EQ(header->childCount(), 3);
    EXPECT_EQ(header->child(0)->data(0, Qt::UserRole).toString(), QString("2024:Header:Year"));
    // Under a parent, the parent's key goes into the new keys: set off by a colon in the year's
    // key, but joined straight to the month's name.
    EXPECT_EQ(header->child(0)->child(0)->data(0, Qt::UserRole).toString(), QString("2024:HeaderJanuary:1"));
    EXPECT_FALSE(mduFormLib::FillYearTree(&tree, "NoSuchNode"));
}

TEST(FormWidgets, PeriodTreeWithItsKeys)
{
    test::ScriptedClock clock(QDate(2024, 3, 10));
    QTreeWidget tree;
    ASSERT_TRUE(mduFormLib::FillPeriodTree(&tree, ""));
    const QStringList expected = {
        "2024:Year|2024", "  2024:Yearly:2024|Yearly", "  2024:Quarterly:2024|Quarterly", "  2024:Monthly:2024|Monthly",
        "2023:Year|2023", "  2023:Yearly:2023|Yearly", "  2023:Quarterly:2023|Quarterly", "  2023:Monthly:2023|Monthly",
        "2022:Year|2022", "  2022:Yearly:2022|Yearly", "  2022:Quarterly:2022|Quarterly", "  2022:Monthly:2022|Monthly",
    };
    EXPECT_EQ(nodes(tree), expected);

    QTreeWidget withParent;
    (new QTreeWidgetItem(&withParent))->setData(0, Qt::UserRole, "IEHeader");
    ASSERT_TRUE(mduFormLib::FillPeriodTree(&withParent, "IEHeader"));
    EXPECT_EQ(nodes(withParent).mid(0, 3),
              QStringList({"IEHeader|", "  2024:IEHeader:Year|2024", "    2024:IEHeaderYearly:2024|Yearly"}));
}

TEST(FormWidgets, SelectionMarksOrPrunesTreeNodes)
{
    // An item made with the tree as parent is added to it and owned by it. Setting a check state,
    // even Unchecked, is what gives the item a check box.
    auto build = [](QTreeWidget& tree, bool checkable) {
        for (const char* name : {"Milk", "Bread", "Eggs"}) {
            auto* node = new QTreeWidgetItem(&tree, QStringList{name});
            if (checkable) {
                node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
                node->setCheckState(0, Qt::Unchecked);
            }
        }
    };
    QTreeWidget plain;
    build(plain, false);
    mduFormLib::ApplySelectionToTree(&plain, "");
    EXPECT_EQ(plain.topLevelItemCount(), 3);
    // A listed "Milkshake" does not list "Milk": names match whole.
    mduFormLib::ApplySelectionToTree(&plain, "'Milkshake','Eggs'");
    // Without check boxes the unlisted nodes are removed; with them, further down, the nodes stay
    // and only the marks change. Quotes around a listed name are optional.
    ASSERT_EQ(plain.topLevelItemCount(), 1);
    EXPECT_EQ(plain.topLevelItem(0)->text(0), QString("Eggs"));
    EXPECT_EQ(plain.topLevelItem(0)->checkState(0), Qt::Checked);

    QTreeWidget checked;
    build(checked, true);
    mduFormLib::ApplySelectionToTree(&checked, "bread,'Milkshake'");
    ASSERT_EQ(checked.topLevelItemCount(), 3);
    EXPECT_EQ(checked.topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(checked.topLevelItem(1)->checkState(0), Qt::Checked) << "any letter case";
    EXPECT_EQ(checked.topLevelItem(2)->checkState(0), Qt::Unchecked);
}

TEST(FormWidgets, ChartTypeTree)
{
    QTreeWidget tree;
    mduFormLib::FillChartTypeTree(&tree);
    ASSERT_EQ(tree.topLevelItemCount(), 11);
    EXPECT_EQ(nodes(tree).mid(0, 2), QStringList({"A 0|3D Bar", "A 1|2D Bar"}));
    // The number in the key is not the row: there are 11 entries, yet the last one's number is 14.
    EXPECT_EQ(nodes(tree).back(), QString("A 14|2D Pie"));
    EXPECT_EQ(tree.currentItem()->text(0), QString("2D Bar"));
}
