#include "controls/ctlComboBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace cw;

namespace {

struct ListState {
    QStringList texts;
    QList<qint32> values;
    int index = -1;
    QString shown;
    int newIndex = -1;
};

ListState stateOf(const ctlComboBox& list)
{
    ListState s;
    for (int i = 0; i < list.count(); ++i) {
        s.texts << list.itemText(i);
        s.values << list.ItemData(i);
    }
    s.index = list.currentIndex();
    s.shown = list.currentText();
    s.newIndex = list.NewIndex();
    return s;
}

} // namespace

// The lists a window fills from a table take all their rows in one insertion: the list must come
// out as adding the rows one by one made it, in every kind of list.
TEST(ComboBoxAddItems, EndsAsAddingTheItemsOneByOne)
{
    struct Case {
        const char* name;
        bool editable;
        bool sorted;
        QStringList before;   // added one by one first
        int chosen;           // chosen before the items come, -1 for none
        QString typed;        // typed into an editable list before the items come
        QStringList texts;
    };
    const Case cases[] = {
        {"sorted, equal names in letter case keep their order", false, true, {}, -1, {},
         {"pears", "Apples", "apples", "Bread", "APPLES", "bread"}},
        {"unsorted keeps the order given", false, false, {}, -1, {}, {"pears", "Apples", "Bread"}},
        {"editable keeps the text being typed", true, false, {}, -1, "Mi", {"Milk", "Bread"}},
        {"editable and sorted", true, true, {}, -1, "Br", {"Milk", "bread", "Apples"}},
        {"sorted with items already there", false, true, {"Milk", "Apples"}, -1, {}, {"Bread", "Zucchini", "apples"}},
        {"a choice made stays", false, false, {"Milk"}, 0, {}, {"Bread", "Apples"}},
        {"one item", false, true, {}, -1, {}, {"Milk"}},
        {"no item", true, true, {"Milk"}, -1, "M", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctlComboBox oneByOne(nullptr, c.editable, c.sorted);
        ctlComboBox atOnce(nullptr, c.editable, c.sorted);
        QList<qint32> values;
        for (qsizetype i = 0; i < c.texts.size(); ++i)
            values << qint32(100 + i);
        for (ctlComboBox* list : {&oneByOne, &atOnce}) {
            for (const QString& text : c.before) {
                list->AddItem(text);
                list->setItemData(list->NewIndex(), 7);
            }
            list->setCurrentIndex(c.chosen);
            if (c.editable)
                list->setEditText(c.typed);
        }
        for (qsizetype i = 0; i < c.texts.size(); ++i) {
            oneByOne.AddItem(c.texts.at(i));
            oneByOne.setItemData(oneByOne.NewIndex(), values.at(i));
        }
        atOnce.AddItems(c.texts, values);

        const ListState expected = stateOf(oneByOne);
        const ListState actual = stateOf(atOnce);
        EXPECT_EQ(actual.texts, expected.texts);
        EXPECT_EQ(actual.values, expected.values);
        EXPECT_EQ(actual.index, expected.index);
        EXPECT_EQ(actual.shown, expected.shown);
        EXPECT_EQ(actual.newIndex, expected.newIndex);
    }
}
