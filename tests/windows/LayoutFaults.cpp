#include "tests/windows/LayoutFaults.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTextEdit>

namespace cw::test {

namespace {

// What a user takes for one control. Anything inside one of these (a grid's scroll bars and
// header, a combo's editor, a spin box's line edit) is part of it, not a control of its own, and
// so is what a tab bar, a scroll bar or a calendar holds.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w)
        || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

bool insideComposite(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isControl(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QScrollBar*>(p)
            || qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QHeaderView*>(p))
            return true;
    return false;
}

// Inside a scroll area's viewport a control may lie outside the part shown: the user scrolls to it.
bool insideScrollArea(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The visible leaf controls of the window: what a user sees and clicks. A label without text or
// picture shows nothing, and a splitter's drag bar is meant to lie across its neighbours' edges.
QList<QWidget*> visibleControls(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisible() || !isControl(c) || insideComposite(c, window)
            || c->objectName().contains(QLatin1String("plitter")))
            continue;
        if (auto* label = qobject_cast<QLabel*>(c); label && label->text().trimmed().isEmpty() && label->pixmap().isNull())
            continue;
        out << c;
    }
    return out;
}

// What stands on the window beside its tab sets, and on the page each of them shows.
QList<QWidget*> visibleBlocks(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->isVisible())
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(c); tabs && tabs->currentWidget()) {
            for (QWidget* b : tabs->currentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (b->isVisible())
                    out << b;
        } else {
            out << c;
        }
    }
    return out;
}

bool isSplitter(const QWidget* c)
{
    return c->objectName().contains(QLatin1String("plitter"));
}

QRect rectIn(const QWidget* c, const QWidget* window)
{
    return QRect(c->mapTo(window, QPoint(0, 0)), c->size());
}

QString describe(const QWidget* c, const QWidget* window)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(c))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(c))
        text = button->text();
    text = text.remove(QLatin1Char('&')).simplified().left(24);
    const QRect r = rectIn(c, window);
    return QStringLiteral("%1 (%2%3, %4,%5 %6x%7)")
        .arg(c->objectName().isEmpty() ? QStringLiteral("<unnamed>") : c->objectName(),
             QString::fromLatin1(c->metaObject()->className()),
             text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The frame or page `c` stands in that cuts part of it off, the window itself included; nullptr
// when it shows whole. Inside a scroll area the user scrolls to what is not shown.
const QWidget* cutOffBy(const QWidget* c, const QWidget* window, const LayoutRule& rule)
{
    if (insideScrollArea(c, window))
        return nullptr;
    const int tolerance = rule.edgeTolerance;
    const QRect r = rectIn(c, window);
    for (const QWidget* p = c->parentWidget(); p; p = p->parentWidget()) {
        if (rule.units == LayoutUnits::Blocks && isSplitter(c) && p != window)
            continue;
        const QRect holder = (p == window ? p->rect() : rectIn(p, window))
                                 .adjusted(-tolerance, -tolerance, tolerance, tolerance);
        if (!holder.contains(r))
            return p;
        if (p == window)
            break;
    }
    return nullptr;
}

// The part of `c` a user sees: as a block, what the frames and pages it stands in cut off is not shown.
QRect shownIn(const QWidget* c, const QWidget* window, const LayoutRule& rule)
{
    QRect r = rectIn(c, window);
    if (rule.units == LayoutUnits::Blocks)
        for (const QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
            r &= rectIn(p, window);
    return r;
}

// A date, an amount, a number or a count as a cell shows it, in English or German: digits with
// their separators, signs, currency and percent, and at most one month, credit or debit mark or
// "days"; a date may carry its time of day, with AM or PM. Written apart from the grid's own rule,
// so that the test does not take the grid's word.
bool isFigure(const QString& text)
{
    static const QRegularExpression figure(
        QStringLiteral("^[-+(]?[\\d\\s.,:/\\x{20ac}$%()+-]*"
                       "(\\s?(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|CR|DR|Cr|Dr|days?)\\.?)?"
                       "[\\d\\s.,:/\\x{20ac}$%()+-]*$"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression dayHalf(QStringLiteral("(\\d:\\d\\d)\\s?[AP]M$"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression digit(QStringLiteral("\\d"));
    const QString t = QString(text).replace(dayHalf, QStringLiteral("\\1"));
    return t.contains(digit) && figure.match(t).hasMatch();
}

} // namespace

QStringList cutCells(QWidget* window, const QString& where)
{
    const QString at = where.isEmpty() ? QString() : where + QLatin1String(": ");
    QStringList out;
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model() || qobject_cast<const QHeaderView*>(view)
            || qobject_cast<const QComboBox*>(view->parentWidget()))
            continue;
        const QAbstractItemModel* model = view->model();
        for (int col = 0; col < model->columnCount(); ++col) {
            for (int row = 0; row < qMin(60, model->rowCount()); ++row) {
                const QModelIndex index = model->index(row, col);
                const QRect cell = view->visualRect(index);
                const QString text = index.data().toString().trimmed();
                // A column narrower than 8 pixels is a hidden one.
                if (cell.width() < 8 || text.isEmpty() || text.contains(QLatin1Char('\n')) || !isFigure(text))
                    continue;
                const QVariant font = index.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
                const int needed = metrics.horizontalAdvance(text) + 6;
                if (needed > cell.width()) {
                    out << QStringLiteral("%1%2 column %3 cuts \"%4\" (%5 of %6 px)")
                               .arg(at, view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className())
                                                                     : view->objectName())
                               .arg(col)
                               .arg(text)
                               .arg(cell.width())
                               .arg(needed);
                    break;
                }
            }
        }
    }
    return out;
}

QStringList columnsPastFrame(QWidget* window, const QString& where)
{
    const QString at = where.isEmpty() ? QString() : where + QLatin1String(": ");
    QStringList out;
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || qobject_cast<const QComboBox*>(view->parentWidget()))
            continue;
        const QHeaderView* header = nullptr;
        if (const auto* table = qobject_cast<const QTableView*>(view))
            header = table->horizontalHeader();
        else if (const auto* tree = qobject_cast<const QTreeView*>(view); tree && !tree->isHeaderHidden())
            header = tree->header();
        if (!header || header->count() == 0)
            continue;
        // The columns' own widths, wherever the grid is scrolled to; an edit grid by its own name.
        const int past = header->length() - view->viewport()->width();
        const QWidget* named = view->parentWidget()->inherits("cw::ctlEditGrid") ? view->parentWidget() : view;
        if (past > 0)
            out << QStringLiteral("%1%2's columns run %3 px past its frame (%4 of %5 px)")
                       .arg(at, named->objectName().isEmpty() ? QString::fromLatin1(named->metaObject()->className())
                                                              : named->objectName())
                       .arg(past)
                       .arg(header->length())
                       .arg(view->viewport()->width());
    }
    return out;
}

QString nameColumnFault(QWidget* grid, int width, int designed)
{
    if (width == designed)
        return {};
    if (width > designed)
        return QStringLiteral("%1 twips, wider than the %2 designed").arg(width).arg(designed);
    const QStringList past = columnsPastFrame(grid);
    return past.isEmpty() ? QString()
                          : QStringLiteral("%1 twips of the %2 designed, and still %3").arg(width).arg(designed).arg(past.join(u' '));
}

QStringList layoutFaults(QWidget* window, const QString& where, const LayoutRule& rule)
{
    const QString at = where.isEmpty() ? QString() : where + QLatin1String(": ");
    QStringList out;
    const QList<QWidget*> controls = rule.units == LayoutUnits::Blocks ? visibleBlocks(window) : visibleControls(window);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect a = shownIn(controls[i], window, rule);
        if (const QWidget* holder = cutOffBy(controls[i], window, rule); holder == window)
            out << QStringLiteral("%1%2 leaves the window (%3x%4)")
                       .arg(at, describe(controls[i], window))
                       .arg(window->width())
                       .arg(window->height());
        else if (holder)
            out << QStringLiteral("%1%2 is cut off by %3 (%4)")
                       .arg(at, describe(controls[i], window),
                            holder->objectName().isEmpty() ? QStringLiteral("<unnamed>") : holder->objectName(),
                            QString::fromLatin1(holder->metaObject()->className()));
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect both = a.intersected(shownIn(controls[j], window, rule));
            if (both.width() > rule.overlapTolerance && both.height() > rule.overlapTolerance)
                out << QStringLiteral("%1%2 over %3").arg(at, describe(controls[i], window), describe(controls[j], window));
        }
    }
    return out;
}

} // namespace cw::test
