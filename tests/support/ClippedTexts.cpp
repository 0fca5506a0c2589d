#include "tests/support/ClippedTexts.h"

#include "platform/VbValue.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <QTextDocument>

namespace cw::test {
namespace {

QString plain(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}

// The width of `rect` (in the widget's own coordinates) left in view by the widgets it lies in,
// up to the window; a scroll area's viewport ends the walk.
int widthInView(const QWidget* widget, QRect rect, const QWidget* window)
{
    rect = rect.intersected(widget->rect());
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        rect = rect.translated(w->pos()).intersected(parent->rect());
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            break;
    }
    return rect.width();
}

// One pixel of slack for rounding in the font's advances.
bool fits(int needed, int available)
{
    return needed <= available + 1;
}

// An amount or a date: a cell may cut a long name (its row shows it in full elsewhere), but a
// cut number or date reads as another one.
bool isAmountOrDate(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1String("CR")) || t.endsWith(QLatin1String("DR")))
        t = t.chopped(2).trimmed();
    return !t.isEmpty() && (vb::IsNumeric(t) || vb::IsDate(t));
}

// Items of a tree that its column cuts: the visible rows, at most the first 300.
void clippedItems(const QTreeView* tree, const QModelIndex& parent, int& budget, QStringList& out)
{
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(parent) && budget > 0; ++row, --budget) {
        for (int col = 0; col < model->columnCount(parent); ++col) {
            if (tree->isColumnHidden(col))
                continue;
            const QModelIndex index = model->index(row, col, parent);
            const QString text = index.data().toString();
            const QRect rect = tree->visualRect(index);
            if (text.isEmpty() || rect.isEmpty())
                continue;
            const int icon = index.data(Qt::DecorationRole).isNull() ? 0 : tree->iconSize().width() + 4;
            if (!fits(tree->fontMetrics().horizontalAdvance(text) + icon + 6, rect.width()))
                out << QStringLiteral("item:") + text;
        }
        const QModelIndex first = model->index(row, 0, parent);
        if (tree->isExpanded(first))
            clippedItems(tree, first, budget, out);
    }
}

} // namespace

QStringList ClippedTexts(const QWidget* window)
{
    QStringList out;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const QString text = plain(label->text());
        if (!label->isVisibleTo(window) || text.isEmpty() || Qt::mightBeRichText(label->text()))
            continue;
        // A wrapped text is cut where its lines need more height than the label has.
        if (label->wordWrap()) {
            if (!fits(label->heightForWidth(label->width()), label->height()))
                out << QStringLiteral("label:") + text.simplified();
            continue;
        }
        if (text.contains(QLatin1Char('\n')))
            continue;
        const QRect contents = label->contentsRect();
        const int needed = label->fontMetrics().horizontalAdvance(text);
        // A label wider than its text only loses the text where its alignment puts it out of view.
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        QRect textRect(contents.left(), contents.top(), needed, contents.height());
        if (align & Qt::AlignRight)
            textRect.moveRight(contents.right());
        else if (align & Qt::AlignHCenter)
            textRect.moveLeft(contents.left() + (contents.width() - needed) / 2);
        if (!fits(needed, contents.width()) || !fits(needed, widthInView(label, textRect, window)))
            out << QStringLiteral("label:") + text;
    }
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = plain(button->text());
        if (!button->isVisibleTo(window) || text.isEmpty())
            continue;
        const int needed = qobject_cast<const QPushButton*>(button) ? button->fontMetrics().horizontalAdvance(text) + 6
                                                                    : button->sizeHint().width();
        if (!fits(needed, button->width()) || !fits(needed, widthInView(button, button->rect(), window)))
            out << QStringLiteral("button:") + text;
    }
    for (const QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisibleTo(window))
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = plain(bar->tabText(i));
            if (!bar->isTabVisible(i) || text.isEmpty())
                continue;
            const QRect tab = bar->tabRect(i);
            if (!fits(bar->fontMetrics().horizontalAdvance(text) + 6, tab.width())
                || !fits(tab.width(), widthInView(bar, tab, window)))
                out << QStringLiteral("tab:") + text;
        }
    }
    for (const QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(window) || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        for (int i = 0; i < header->count(); ++i) {
            // A column narrowed to a sliver is the grid's way of keeping it out of sight.
            if (header->isSectionHidden(i) || header->sectionSize(i) < 8)
                continue;
            const QString text = header->model()->headerData(i, Qt::Horizontal).toString().trimmed();
            if (!text.isEmpty() && !text.contains(QLatin1Char('\n'))
                && !fits(header->fontMetrics().horizontalAdvance(text) + 6, header->sectionSize(i)))
                out << QStringLiteral("header:") + text;
        }
    }
    for (const QTreeView* tree : window->findChildren<QTreeView*>()) {
        if (!tree->isVisibleTo(window) || !tree->model() || tree->textElideMode() == Qt::ElideNone)
            continue;
        int budget = 300;
        clippedItems(tree, tree->rootIndex(), budget, out);
    }
    for (const QTableView* grid : window->findChildren<QTableView*>()) {
        if (!grid->isVisibleTo(window) || !grid->model())
            continue;
        const QAbstractItemModel* model = grid->model();
        for (int row = 0; row < qMin(model->rowCount(), 100); ++row) {
            if (grid->isRowHidden(row))
                continue;
            for (int col = 0; col < model->columnCount(); ++col) {
                if (grid->isColumnHidden(col) || grid->columnWidth(col) < 8)
                    continue;
                const QString text = model->index(row, col).data().toString().trimmed();
                if (isAmountOrDate(text) && !fits(grid->fontMetrics().horizontalAdvance(text) + 6, grid->columnWidth(col)))
                    out << QStringLiteral("cell:") + text;
            }
        }
    }
    return out;
}

} // namespace cw::test
