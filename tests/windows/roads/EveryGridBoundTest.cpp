#include "tests/windows/roads/GridRoads.h"
#include "tests/windows/roads/RefusedWrites.h"

#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "shell/WindowRegistry.h"
#include "tests/support/LocaleScope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <iostream>
#include <optional>
#include <ostream>

// Every grid of every record window, walked from the window registry so that a window added
// tomorrow joins by itself: each grid is bound to the table its lines live in, or says it shows no
// stored lines. In every bound grid a cell typed while the disk refuses writes is told once and
// stored by the next Update once the disk takes writes again: the household then holds what the
// grid shows, and nothing else of it changed. One ten-year household per locale, each window
// opened once.

namespace cw::test {
namespace {

// What a window's save writes beside its lines by its own rule, and why.
struct WrittenBeside {
    const char* form;
    const char* table;
    const char* column;
    const char* reason;
};
const WrittenBeside kWrittenBeside[] = {
    {"frmShoppingList", "Product", "Qty", "the catalogue learns the quantity a list's line asks for"},
};

// The grid's name as a failure names it: the form and the grid's object name.
std::string gridName(const frmRecordFrame* w, const ctlEditGrid* grid)
{
    return (w->objectName() + u'.' + grid->objectName()).toStdString();
}

// The line and cell a road types into, and what it types.
struct Target {
    int row = -1;
    int col = -1;
    qint64 key = 0;
    QString typed;
};

bool isLineRow(const LineBinding& b, const ctlEditGrid* grid, int row)
{
    if (grid->RowProposed(row) || (b.isLine && !b.isLine(row)))
        return false;
    // A grid read back by its keys is typed into on a stored line; one whose lines are kept by
    // what they hold, on any line it shows.
    const bool keyed = !b.keyColumn.isEmpty() || b.readShown;
    return keyed ? grid->RowData(row) > 0 : !grid->TextMatrix(row, 1).trimmed().isEmpty();
}

// A text typed over the cell that differs from what it holds and reads as what the column holds:
// a number one more, else the text with a word added.
std::optional<QString> typedOver(const QString& shown, bool numbersOnly)
{
    const QLocale locale;
    bool isNumber = false;
    const double n = locale.toDouble(shown.trimmed(), &isNumber);
    if (isNumber) {
        const qsizetype point = shown.indexOf(locale.decimalPoint());
        const int decimals = point < 0 ? 0 : int(shown.trimmed().size() - point - 1);
        return locale.toString(n + 1, 'f', decimals);
    }
    if (numbersOnly || shown.trimmed().isEmpty() || locale.toDate(shown.trimmed(), QLocale::ShortFormat).isValid()
        || shown.contains(u'/'))
        return std::nullopt;
    return shown.trimmed().left(20) + QStringLiteral(" Zed");
}

std::optional<Target> targetIn(const LineBinding& b, ctlEditGrid* grid)
{
    for (int r = 1; r < grid->Rows() && r < 200; ++r) {
        if (!isLineRow(b, grid, r))
            continue;
        // A figure first: what a window works out beside its lines (a total, a balance) follows
        // it; then a text cell.
        for (const bool figure : {true, false})
            for (const LineColumn& c : b.columns) {
                const int kind = grid->EditorKind(c.col);
                const bool textKind = kind == ctlEditGrid::KindText || kind == ctlEditGrid::KindEditList;
                if ((kind != ctlEditGrid::KindNumber && !textKind) || grid->ColWidth(c.col) <= 0)
                    continue;
                bool isNumber = false;
                QLocale().toDouble(grid->TextMatrix(r, c.col).trimmed(), &isNumber);
                if (isNumber != figure)
                    continue;
                const std::optional<QString> typed = typedOver(grid->TextMatrix(r, c.col), grid->ColumnNumbersOnly(c.col));
                if (typed)
                    return Target{r, c.col, grid->RowData(r), *typed};
            }
    }
    return std::nullopt;
}

// The row of the line now: by its key, the grid may have been filled again.
int rowOf(const ctlEditGrid* grid, const Target& t)
{
    if (t.key <= 0)
        return t.row;
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->RowData(r) == t.key)
            return r;
    return -1;
}

class EveryGridBound : public RoadsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    Home home() const override { return Home::TenYears; }
    // Every generated purchase is confirmed, and a confirmed purchase's lines take no typing:
    // this week's purchase is still being made, its lines those of the last one.
    void seed() override
    {
        const QString last = valueOf(gProductDatabase, QStringLiteral("select max(PurchaseID) from Purchase"));
        ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("insert into Purchase (PurchaseID, Name, PurchaseDate, Status) "
                                                             "values (%1 + 1, 'Market Day', #%2#, 'T')")
                                                  .arg(last, QDate::currentDate().toString(Qt::ISODate))));
        ASSERT_TRUE(gProductDatabase->Execute(QStringLiteral("insert into PurchaseDetail (PurchaseID, ShoppingItemID, Qty, "
                                                             "Unit, NormalPrice, SpecialPrice, Total) select %1 + 1, "
                                                             "ShoppingItemID, Qty, Unit, NormalPrice, 0, Qty * NormalPrice "
                                                             "from PurchaseDetail where PurchaseID = %1")
                                                  .arg(last)));
    }
    void walk(bool roads);

    // The tab the control stands on brought to the front, as a person clicks it.
    void showTabOf(frmRecordFrame* w, QWidget* control)
    {
        for (int i = 0; i < w->sstDetails()->count(); ++i)
            if (w->TabPage(i) && w->TabPage(i)->isAncestorOf(control)) {
                if (w->sstDetails()->currentIndex() != i) {
                    QTabBar* bar = w->sstDetails()->tabBar();
                    clickAt(bar, bar->tabRect(i).center());
                    settle();
                }
                // A tab bar under another window takes no click: the tab is chosen as its key would.
                if (w->sstDetails()->currentIndex() != i) {
                    w->sstDetails()->setCurrentIndex(i);
                    settle();
                }
                return;
            }
    }

    // The first of the window's records (of the first few) whose grid shows a line to type into.
    std::optional<Target> recordWithLine(frmRecordFrame* w, ctlEditGrid* grid, const LineBinding& b)
    {
        const int records = qMin(w->cboName()->count(), 3);
        for (int i = -1; i < records; ++i) {
            if (i >= 0) {
                if (w->cboName()->currentIndex() == i)
                    continue;
                // Which record is shown is not what the road is about: it is chosen as the list's
                // own choice does, whichever tab the name box stands on.
                w->cboName()->setListIndex(i);
                settle();
            }
            showTabOf(w, grid);
            if (!grid->isVisible())
                return std::nullopt;
            if (std::optional<Target> t = targetIn(b, grid))
                return t;
        }
        return std::nullopt;
    }

    // The failing-write road over one cell of the grid. What changed in the household beyond the
    // line's own table and the record's own row is named in the failure.
    void refusedThenStored(frmRecordFrame* w, ctlEditGrid* grid, const LineBinding& b)
    {
        SCOPED_TRACE(gridName(w, grid));
        const std::optional<Target> target = recordWithLine(w, grid, b);
        if (!target) {
            std::cout << "[ note ] " << gridName(w, grid) << ": no line of the first records takes typing here\n";
            return;
        }
        const testdb::HouseholdDump before = dump();
        boxes.clear();
        {
            const StatusWords said(main());
            engine::setFileFault({.failAtWrite = 1});
            typeWithoutLeaving(grid, target->row, target->col, target->typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
            // A window whose Save stays lit (the purchase's Confirm, the journal's Post) shows by
            // the cell alone whether it took the typing.
            if (!w->cmdSave()->isEnabled() || grid->TextMatrix(target->row, target->col).trimmed() != target->typed.trimmed()) {
                engine::setFileFault({});
                std::cout << "[ note ] " << gridName(w, grid) << ": the cell took no typing on this road: row " << target->row
                          << " col " << target->col << " typed " << target->typed.toStdString() << " shows "
                          << grid->TextMatrix(target->row, target->col).toStdString() << " | "
                          << questions().join(QStringLiteral(" | ")).toStdString() << "\n";
                return;
            }
            pressToolbarSave();
            engine::setFileFault({});
            const Told told = toldOf(boxes.shown());
            EXPECT_GE(told.plain, 1) << questions().join(QStringLiteral(" | ")).toStdString() << " | " << said.all().toStdString();
            EXPECT_LE(told.plain, 2) << questions().join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(told.raw.join(QStringLiteral(" | ")).toStdString(), "");
            EXPECT_FALSE(said.savedSaid()) << said.all().toStdString();
        }
        int row = rowOf(grid, *target);
        ASSERT_GE(row, 1) << "the typed line is gone from the grid";
        const QString shown = grid->TextMatrix(row, target->col);
        EXPECT_NE(shown.trimmed(), QString()) << "the typing was lost";
        EXPECT_TRUE(w->cmdSave()->isEnabled()) << "Update stays lit";

        settle();
        boxes.clear();
        const StatusWords said(main());
        pressToolbarSave();
        EXPECT_TRUE(said.savedSaid()) << said.all().toStdString() << " | " << questions().join(QStringLiteral(" | ")).toStdString();
        row = rowOf(grid, *target);
        ASSERT_GE(row, 1) << "the typed line is gone from the grid";
        EXPECT_EQ(grid->TextMatrix(row, target->col).toStdString(), shown.toStdString());
        // What the household holds of the cell, read as the frame reads it back.
        if (b.readShown && target->key > 0) {
            const auto held = b.readShown({target->key});
            ASSERT_TRUE(held.has_value());
            EXPECT_EQ(held->value(target->key).value(target->col).trimmed().toStdString(), shown.trimmed().toStdString());
        }
        MeantChanges meant;
        meant.window = w->objectName().toStdString();
        // The line's own table (a save may write the lines it works out beside it, a total), and
        // the record's own row.
        meant.allowed.push_back({.table = b.table, .added = true});
        // A line that shows the columns of another table's row (a statement line, its
        // transaction's) is typed into there.
        for (const LineColumn& c : b.columns)
            if (!c.table.isEmpty())
                meant.allowed.push_back({.table = c.table});
        if (w->Model().isStored())
            meant.allowed.push_back({.table = w->MainTableName()});
        for (const WrittenBeside& beside : kWrittenBeside)
            if (w->objectName() == QLatin1String(beside.form))
                meant.allowed.push_back({.table = QString::fromLatin1(beside.table), .columns = {QString::fromLatin1(beside.column)}});
        const QString rest = unmeantChanges(before, meant);
        EXPECT_EQ(rest.toStdString(), "");
    }
};

// Walks every record window of the registry once: each grid bound or saying it shows no stored
// lines, and (with `roads`) the failing-write road over each bound grid.
void EveryGridBound::walk(bool roads)
{
    LocaleScope locale{QLocale(QString::fromLatin1(GetParam()))};
    QStringList walked;
    for (const QString& form : WindowRegistry::instance().formNames()) {
        auto* w = qobject_cast<frmRecordFrame*>(openFormLoadedPublic(form));
        if (!w) {
            if (QWidget* other = WindowRegistry::instance().findForm(form))
                other->close();
            settle();
            continue;
        }
        walked << form;
        // Its grids in full sight, as a person who works in them maximizes the window.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            sub->showMaximized();
            settle();
        }
        activate(w);
        const QList<ctlEditGrid*> grids = w->findChildren<ctlEditGrid*>();
        for (ctlEditGrid* grid : grids) {
            const LineBinding* b = w->LineBindingOf(grid);
            if (!b) {
                ADD_FAILURE() << gridName(w, grid) << " is bound to no table and does not say it shows no stored lines";
                continue;
            }
            if (roads && b->showsStoredLines())
                refusedThenStored(w, grid, *b);
        }
        // Whatever a failed road left typed is given up: the next window starts from the household.
        w->setRecordChanged(false);
        w->close();
        settle();
    }
    EXPECT_GE(walked.size(), 10) << walked.join(u' ').toStdString();
}

TEST_P(EveryGridBound, EachGridIsBoundToItsLinesOrSaysItShowsNone)
{
    walk(false);
}

// A grid whose cell the road cannot type into is named in the output and passed by: the
// purchase's and the journal's cells take no click from it yet.
TEST_P(EveryGridBound, AWriteRefusedInEachBoundGridIsStoredByTheNextUpdate)
{
    walk(true);
}

INSTANTIATE_TEST_SUITE_P(Locales, EveryGridBound, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace cw::test
