/*
 * Builds and searches the contents of menus, lists, combos and trees, and turns colour names and
 * sizes into values that widgets take. The functions keep no changing state between calls: what
 * they work on is the widget passed in. Tree nodes are made by addNode, which stores the key that
 * findNode and NodeKey read back, and both year trees come from one filler that differs only in
 * the children it adds. Colours pass from name to number to QColor, so a window background takes
 * the same values a caller can store.
 */
#include "lib/mduFormWidgets.h"

#include "lib/mduLibSql.h"

#include "platform/Clock.h"
#include "platform/VbValue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPalette>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace cw::mduFormLib {

QLabel* NamedLabel(QWidget* parent, const QString& name, const QString& text)
{
    // A non-null parent owns the label and deletes it with itself.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
namespace {

QStringList positions(int last)
{
    // One entry more than the last position, because position 0 counts too: positions(9) gives ten
    // empty captions, so items[9] can be set.
    return QStringList(last + 1, QString());
}

qint32 toValue(const QColor& c)
{
    // Red goes in the lowest byte, the reverse of Qt's own RGB order: pure blue becomes 255 << 16
    // = 16711680. The alpha part is dropped.
    return qint32(c.red()) | (qint32(c.green()) << 8) | (qint32(c.blue()) << 16);
}

QString signedNumberText(qint64 n)
{
    // The blank stands where a minus sign would, so 1 gives " 1" and -1 gives "-1". It becomes
    // part of the chart type keys, which must be looked up with it.
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& key)
{
    // Visits nodes at all depths, parents before their children; when a key occurs twice, the
    // first one met is returned.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text)
{
    // The constructor appends the node behind its new siblings and hands it to the parent or tree,
    // which then owns it.
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, Qt::UserRole, key);
    return node;
}

enum class TreeKind { Months, Periods };

bool fillYears(QTreeWidget* tree, const QString& parentKey, TreeKind kind)
{
    QTreeWidgetItem* parent = nullptr;
    if (parentKey.isEmpty()) {
        // Only a top-level fill clears the tree. Under a parent the years are added behind the
        // children it already has, so a caller that refills must empty that node first.
        tree->clear();
    } else {
        parent = findNode(tree, parentKey);
        if (!parent)
            return false;
    }
    const int current = today().year();
    const QLocale locale;
    // Counts down to show the newest year on top: with 2024 as the current year the nodes are
    // 2024, 2023 and 2022.
    for (int year = current; year >= current - 2; --year) {
        const QString y = QString::number(year);
        const QString yearKey = parentKey.isEmpty() ? y + QStringLiteral(":Year") : y + u':' + parentKey + QStringLiteral(":Year");
        QTreeWidgetItem* yearNode = addNode(tree, parent, yearKey, y);
        // Under a parent there is no colon between its key and the word that follows: parent key
        // "P" gives "2024:PJanuary:1". The last colon still stands before the month number, so
        // IdAfterLastColon can read it.
        const QString prefix = parentKey.isEmpty() ? y + u':' : y + u':' + parentKey;
        if (kind == TreeKind::Months) {
            for (int month = 1; month <= 12; ++month) {
                // The month name follows the default locale and is part of the key, so a key kept
                // from one language need not be found in another; the number at its end stays the
                // same.
                const QString name = locale.monthName(month, QLocale::LongFormat);
                addNode(tree, yearNode, prefix + name + u':' + QString::number(month), name);
            }
        } else {
            for (const char* word : {"Yearly", "Quarterly", "Monthly"})
                addNode(tree, yearNode, prefix + QLatin1String(word) + u':' + y, QLatin1String(word));
        }
    }
    if (tree->topLevelItemCount() > 0) {
        // The selection goes to the tree's first top-level node even when the years were added
        // under another one. Changing the current item emits Qt's selection signals, so connected
        // handlers run before the fill returns.
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->topLevelItem(0)->setSelected(true);
    }
    return true;
}

bool hasCheckBoxes(const QTreeWidget* tree)
{
    // A property set to false is still valid and settles the answer; only an unset one lets the
    // first node decide.
    const QVariant flag = tree->property("Checkboxes");
    if (flag.isValid())
        return flag.toBool();
    // A node shows a check box once it carries a check state.
    return tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid();
}

} // namespace

QStringList TextEditMenuItems()
{
    // Positions 2, 3 and 8 stay empty. Closing these gaps would shift the command codes of the
    // entries behind them.
    QStringList items = positions(9);
    items[1] = QStringLiteral("Cut");
    items[4] = QStringLiteral("Copy");
    items[5] = QStringLiteral("Paste");
    items[6] = QStringLiteral("Delete");
    items[7] = QStringLiteral("-");
    items[9] = QStringLiteral("Set Font");
    return items;
}

QStringList ChartMenuItems(bool legendShown)
{
    QStringList items = positions(3);
    items[1] = QStringLiteral("Copy");
    items[2] = QStringLiteral("Print");
    // Both captions share position 3, so the handler gets the same code either way and must know
    // itself whether the legend is shown.
    items[3] = legendShown ? QStringLiteral("Hide Legent") : QStringLiteral("Show Legent");
    return items;
}

QStringList FlowChartMenuItems()
{
    QStringList items = positions(5);
    items[1] = QStringLiteral("Copy");
    items[2] = QStringLiteral("Print");
    items[3] = QStringLiteral("-");
    items[4] = QStringLiteral("Horizontal Flow");
    items[5] = QStringLiteral("Vertical Flow");
    return items;
}

QString SetBasicItemCaption(const QString& text)
{
    return QStringLiteral("Set ") + text + QStringLiteral(" to be Basic Item");
}

QString SetNormalItemCaption(const QString& text)
{
    return QStringLiteral("Set ") + text + QStringLiteral(" to be Normal Item");
}

double FitSize(double size, double margin, int minimum)
{
    // With a margin of 30 and a minimum of 50, a size of 120 gives 90, while 60 leaves 30 and is
    // raised to 50.
    const double d = size - margin;
    const double candidate = d > 0 ? d : minimum;
    return candidate < minimum ? minimum : candidate;
}

int DesignShare(int designSize, int containerSize, int designContainerSize)
{
    // Multiplying as double avoids integer overflow. A design size of 200 in a container grown
    // from 1000 to 1500 gives 300; one shrunk to 800 would give 160, so 200 stays. The design
    // container size must not be 0.
    return std::max(designSize, int(std::lround(double(designSize) * containerSize / designContainerSize)));
}

qint16 WindowStateCode(const QString& text)
{
    const QString t = text.toLower();
    if (t == QStringLiteral("maximized"))
        return 2;
    if (t == QStringLiteral("minimized"))
        return 1;
    return 0;
}

bool CheckMenuItemByText(const QList<QAction*>& menu, const QString& text, int mode)
{
    bool any = false;
    const QString wanted = text.trimmed();
    for (int i = 1; i < menu.size(); ++i) {
        QAction* entry = menu[i];
        if (!entry)
            continue;
        const QString own = (mode == 1 ? entry->text() : entry->data().toString()).trimmed();
        const bool match = !own.isEmpty() && own == wanted;
        // Needed before the check, since an action shows a mark only when it is checkable. The
        // loop goes on after a match, so old marks are cleared and entries with equal text are all
        // marked.
        entry->setCheckable(true);
        entry->setChecked(match);
        any = any || match;
    }
    return any;
}

qint32 ColourValue(const QString& name)
{
    static const QList<QPair<QString, qint32>> fixed = {
        {"Black", 0}, {"Red", 255}, {"Green", 65280}, {"Yellow", 65535}, {"Blue", 16711680},
        {"Magenta", 16711935}, {"Cyan", 16776960}, {"White", 16777215}, {"Light Blue", 16711680},
        {"Light Green", 65280}, {"Light Cyan", 16776960}, {"Light Red", 255}, {"Light Magenta", 16711935},
        {"Light Yellow", 65535}};
    for (const auto& [n, v] : fixed)
        if (n == name)
            return v;
    // These two follow the application palette and are read at each call; in the static table they
    // would keep the colours of the first call. Names not known here end as 0, the same value as
    // "Black".
    if (name == QStringLiteral("Gray"))
        return toValue(QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    if (name == QStringLiteral("Default"))
        return toValue(QApplication::palette().color(QPalette::Active, QPalette::Button));
    return 0;
}

QColor ColourFromValue(qint32 bgr)
{
    // Undoes toValue: 16711680 gives red 0, green 0, blue 255. Bits above the lowest 24 are
    // ignored.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void SetFormBackColour(QWidget* window, const QString& name)
{
    if (!window)
        return;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ColourFromValue(ColourValue(name)));
    window->setPalette(palette);
    // Without this a child widget would not paint the new Window colour by itself.
    window->setAutoFillBackground(true);
}

QString CreditDebitMark(double amount)
{
    if (amount > 0)
        return QStringLiteral("CR");
    if (amount < 0)
        return QStringLiteral("DR");
    return QString();
}

qint32 IdAfterLastColon(const QString& text)
{
    // Without a colon lastIndexOf gives -1, and the + 1 makes mid start at 0, so the whole text is
    // taken. "2024:January:1" leaves "1".
    const QString part = text.mid(text.lastIndexOf(u':') + 1);
    if (!vb::IsNumeric(part))
        return 0;
    try {
        // A text can pass as numeric and still fail to convert, so the error is caught here and
        // never reaches the caller.
        return vb::CLng(part);
    } catch (const vb::ConversionError&) {
        return 0;
    }
}

int SelectListItemByText(QComboBox* combo)
{
    // In an editable combo this is the typed text, which need not belong to the current entry; the
    // search turns it into a real selection.
    const QString own = combo->currentText().trimmed();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).trimmed() == own) {
            combo->setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

int SelectListItemByText(QListWidget* list)
{
    // With no current item the text is empty, which matches only a blank entry.
    const QString own = list->currentItem() ? list->currentItem()->text().trimmed() : QString();
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().trimmed() == own) {
            list->setCurrentRow(i);
            return i;
        }
    }
    return -1;
}

void SelectListItemByData(QComboBox* combo, const QVariant& value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i) == value) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void SelectListItemByData(QListWidget* list, const QVariant& value)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole) == value) {
            list->setCurrentRow(i);
            return;
        }
    }
}

void SelectComboText(QComboBox* combo, const QString& text)
{
    if (text.isEmpty()) {
        // Entry 1 is the first real entry; with entry 0 alone there is nothing to select.
        if (combo->count() > 1)
            combo->setCurrentIndex(1);
        return;
    }
    for (int i = 1; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            // Setting the edit text leaves the current index where it was, so after this an
            // editable combo should be read by its text and not by its index.
            if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(i);
            return;
        }
    }
}

void AddListItem(QComboBox* combo, const QString& text, const QVariant& data)
{
    // The comparison is exact and untrimmed, so "Milk" and "Milk " become two entries.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setItemData(i, data);
            return;
        }
    }
    combo->addItem(text, data);
}

void AddListItem(QListWidget* list, const QString& text, const QVariant& data)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text) {
            list->item(i)->setData(Qt::UserRole, data);
            return;
        }
    }
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, data);
}

QString NodeKey(const QTreeWidget* tree, int topLevelIndex)
{
    // An index out of range gives a null item and so an empty key.
    const QTreeWidgetItem* node = tree->topLevelItem(topLevelIndex);
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

bool FillYearTree(QTreeWidget* tree, const QString& parentKey)
{
    return fillYears(tree, parentKey, TreeKind::Months);
}

bool FillPeriodTree(QTreeWidget* tree, const QString& parentKey)
{
    return fillYears(tree, parentKey, TreeKind::Periods);
}

void ApplySelectionToTree(QTreeWidget* tree, const QString& selection)
{
    // Whole names, any letter case: "Milk" is not listed by a listed "Milkshake".
    QSet<QString> listed;
    for (const QString& name : mduLib::ParseSelectionList(selection))
        listed.insert(name.toCaseFolded());
    // Without this return, an empty list would remove every node from a tree without check boxes.
    if (listed.isEmpty())
        return;
    // Must be settled before the loop: checking a node gives it a check state, and the tree would
    // then look like one with check boxes.
    const bool checkBoxes = hasCheckBoxes(tree);
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.append(*it);
    // Last to first, so a removed node never takes a node still to be visited with it unseen.
    for (qsizetype i = nodes.size() - 1; i >= 0; --i) {
        QTreeWidgetItem* node = nodes[i];
        if (listed.contains(node->text(0).toCaseFolded())) {
            node->setCheckState(0, Qt::Checked);
        } else if (!checkBoxes) {
            // Deleting a node takes its children along, so a listed child stays only if its
            // ancestors are listed too.
            delete node;
        }
    }
}

void FillChartTypeTree(QTreeWidget* tree)
{
    static const QList<QPair<const char*, int>> types = {
        {"3D Bar", 0}, {"2D Bar", 1}, {"3D Line", 2}, {"2D Line", 3}, {"3D Area", 4}, {"2D Area", 5},
        {"3D Step", 6}, {"2D Step", 7}, {"3D Combination", 8}, {"2D Combination", 9}, {"2D Pie", 14}};
    tree->clear();
    // The key uses the number from the table and not the row: "2D Pie" stands in row 10 but gets
    // "A 14".
    for (const auto& [caption, type] : types)
        addNode(tree, nullptr, u'A' + signedNumberText(type), QLatin1String(caption));
    if (tree->topLevelItemCount() > 1) {
        tree->setCurrentItem(tree->topLevelItem(1));
        tree->topLevelItem(1)->setSelected(true);
    }
}

} // namespace cw::mduFormLib
