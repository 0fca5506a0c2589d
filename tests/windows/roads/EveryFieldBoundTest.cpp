#include "tests/windows/WindowTest.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "lib/Money.h"
#include "lib/mduLibNumbers.h"
#include "shell/WindowRegistry.h"
#include "tables/common/TableClassRegistry.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/db/HouseholdDump.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/glaccount/frmGLAccount.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

// Every field a record window binds to a column takes what its column is, walked from the window
// registry, so that a window added later joins by itself: a money field reads amounts by the one
// money rule and its range, a text field takes no more than its column holds, and a date field
// shows a stored Null as nothing (never the zero day 12/30/1899). Each refusal is said at the
// field, and the save that follows stores nothing but what the fields show.

namespace cw::test {
namespace {

// Where a person types into the field: the box of a number box, the line of an editable list.
QWidget* typingBox(QWidget* field)
{
    if (auto* number = qobject_cast<ctlNumericText*>(field))
        return number->textBox();
    if (auto* list = qobject_cast<QComboBox*>(field))
        return list->isEditable() ? list->lineEdit() : nullptr;
    if (qobject_cast<QLineEdit*>(field) || qobject_cast<QPlainTextEdit*>(field) || qobject_cast<QTextEdit*>(field))
        return field;
    return nullptr;
}

QString textIn(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (const auto* text = qobject_cast<const QTextEdit*>(box))
        return text->toPlainText();
    return QString();
}

clsDatabase* databaseOf(const QString& table)
{
    for (clsDatabase* db : {gProductDatabase, gBankDatabase, gLedgerDatabase, gRecipeDatabase})
        if (db && db->IsOpen() && db->TableExists(table))
            return db;
    return nullptr;
}

QString unquoted(QString stored)
{
    if (stored.size() >= 2 && stored.startsWith(u'\'') && stored.endsWith(u'\''))
        stored = stored.mid(1, stored.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return stored;
}

// What a window's save writes beyond the record and its bound lines, by its own rule, and why.
struct WrittenBeside {
    const char* form;
    const char* table;
    const char* reason;
};
const WrittenBeside kWrittenBeside[] = {
    {"frmProduct", "ProductNutritionalItem", "the save gives the product a row for each nutritional fact it shows"},
    {"frmBankAccount", "Statement", "the save on the statement tab reconciles it: its opening balance and the next statement"},
};

bool writtenBeside(const QString& form, const QString& table)
{
    for (const WrittenBeside& w : kWrittenBeside)
        if (form == QLatin1String(w.form) && table.compare(QLatin1String(w.table), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

class EveryFieldBound : public WindowTest {
protected:
    static void closeWindow(QWidget* window)
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->close();
        else
            window->close();
        settle();
    }

    // The tab page the widget stands on is clicked to the front, as a person brings it there;
    // false when a tab on its way is not enabled.
    static bool showPageOf(QWidget* widget)
    {
        for (QWidget* page = widget; page && page->parentWidget(); page = page->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
            auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
            const int index = tabs ? tabs->indexOf(page) : -1;
            if (index < 0)
                continue;
            if (!tabs->isTabEnabled(index))
                return false;
            if (tabs->currentIndex() != index) {
                clickAt(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
                settle();
            }
        }
        return widget->isVisible() && widget->isEnabled();
    }

    // A click into the box, what it holds selected, the text typed over it, and Tab.
    static void typeOver(QWidget* box, const QString& text)
    {
        clickAt(box, box->rect().center());
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
    }

    // The shown record's bound date columns made Null under the window, and Refresh: each date
    // box shows nothing.
    void nullDatesShowEmpty(frmRecordFrame& w)
    {
        const RecordModel& model = w.Model();
        clsDatabase* db = databaseOf(model.table());
        QList<const RecordModel::Field*> dates;
        for (const RecordModel::Field& f : model.fields())
            if (f.fieldType == dbDate && typingBox(f.widget))
                dates << &f;
        if (dates.isEmpty() || !model.isStored())
            return;
        ASSERT_NE(db, nullptr) << model.table().toStdString();
        const auto set = [&](const RecordModel::Field* f, const QString& value) {
            ASSERT_TRUE(db->Execute(QStringLiteral("UPDATE [%1] SET [%2] = %3 WHERE [%1ID] = %4")
                                        .arg(model.table(), f->column, value, model.key().toString())));
        };
        QHash<const RecordModel::Field*, QVariant> held;
        for (const RecordModel::Field* f : dates) {
            held.insert(f, model.loaded(f->column));
            set(f, QStringLiteral("NULL"));
        }
        const auto refresh = [&w] {
            ASSERT_TRUE(w.cmdRefresh()->isEnabled());
            clickAt(w.cmdRefresh(), w.cmdRefresh()->rect().center());
            settle();
        };
        refresh();
        for (const RecordModel::Field* f : dates)
            EXPECT_EQ(textIn(typingBox(f->widget)).toStdString(), "") << f->column.toStdString() << " holds Null";
        EXPECT_FALSE(w.RecordChanged()) << "a Null shown as nothing is no change";
        // The dates the record held are put back: the save that follows is of the record as it was.
        for (const RecordModel::Field* f : dates)
            if (!held.value(f).isNull())
                set(f, held.value(f).toDateTime().toString(QStringLiteral("#yyyy-MM-dd hh:mm:ss#")));
        refresh();
    }

    // Into every money field "12x", one cent beyond the range and twenty digits; into every text
    // field one character more than its column holds; then Save. Each is said at the field, and
    // what is stored is what the fields show.
    void entriesTakeOnlyWhatTheColumnHolds(frmRecordFrame& w, bool german)
    {
        const RecordModel& model = w.Model();
        const QStringList moneyEntries = {QStringLiteral("12x"),
                                          german ? QStringLiteral("1000000000,00") : QStringLiteral("1000000000.00"),
                                          QStringLiteral("99999999999999999999")};
        const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();
        for (const RecordModel::Field& f : model.fields()) {
            QWidget* box = typingBox(f.widget);
            if (!box || (!f.money && f.textSize <= 0) || !showPageOf(box))
                continue;
            SCOPED_TRACE(f.column.toStdString());
            if (f.money) {
                for (const QString& typed : moneyEntries) {
                    TestBalloon balloon;
                    typeOver(box, typed);
                    EXPECT_FALSE(balloon.balloon.TipText().isEmpty()) << "typed " << typed.toStdString() << ", the field shows "
                                                         << textIn(box).toStdString();
                    double shown = 0;
                    EXPECT_TRUE(mduLib::ReadNumber(textIn(box), shown) || textIn(box).trimmed().isEmpty())
                        << textIn(box).toStdString();
                    EXPECT_TRUE(Money::Holds(shown)) << textIn(box).toStdString();
                }
                continue;
            }
            // One character more than the column holds, pasted over what the box held.
            clickAt(box, box->rect().center());
            settle();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QApplication::clipboard()->setText(QString(f.textSize + 1, QLatin1Char('a')));
            StatusWords words(main());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            settle();
            EXPECT_LE(textIn(box).size(), f.textSize);
            EXPECT_TRUE(words.all().contains(QStringLiteral("at most"))) << words.all().toStdString();
        }
        // The same of every cell of a grid column bound to a table column, on the grid's first
        // stored line.
        QHash<QString, QPair<bool, int>> lineColumns;   // "table.column" -> money, text size
        for (const auto& [grid, binding] : w.LineBindings()) {
            if (!binding->showsStoredLines() || !showPageOf(grid))
                continue;
            int row = 1;
            while (row < grid->Rows() && (grid->RowData(row) <= 0 || (binding->isLine && !binding->isLine(row))))
                ++row;
            for (const LineColumn& c : binding->columns) {
                const QString table = c.table.isEmpty() ? binding->table : c.table;
                const std::optional<DescribedColumn> column = describedColumn(table, c.column);
                if (!column)
                    continue;
                const int size = column->type == TableColumnType::Text ? column->size : 0;
                lineColumns.insert((table + QLatin1Char('.') + c.column).toLower(), {column->money, size});
                if (row >= grid->Rows() || !grid->ColumnEditable(c.col) || (!column->money && size <= 0))
                    continue;
                SCOPED_TRACE(table.toStdString() + "." + c.column.toStdString());
                if (column->money) {
                    EXPECT_TRUE(grid->ColumnMoney(c.col));
                    for (const QString& typed : moneyEntries) {
                        TestBalloon balloon;
                        typeCell(grid, row, c.col, typed);
                        settle();
                        const QString kept = grid->TextMatrix(row, c.col);
                        EXPECT_FALSE(balloon.balloon.TipText().isEmpty()) << "typed " << typed.toStdString() << ", the cell holds "
                                                             << kept.toStdString();
                        EXPECT_TRUE(kept.trimmed().isEmpty() || Money::Holds(mduLib::NumberOf(kept, 0))) << kept.toStdString();
                    }
                } else {
                    TestBalloon balloon;
                    typeCell(grid, row, c.col, QString(size + 1, QLatin1Char('a')));
                    settle();
                    EXPECT_LE(grid->TextMatrix(row, c.col).size(), size);
                    EXPECT_TRUE(!balloon.balloon.TipText().isEmpty() || !grid->LastEntryReplaced().isEmpty());
                }
            }
        }
        if (!model.isStored() || !w.cmdSave()->isEnabled())
            return;
        clickAt(w.cmdSave(), w.cmdSave()->rect().center());
        settle();
        for (const MessageBox& box : boxes.shown())
            EXPECT_FALSE(box.text.contains(QStringLiteral("Error"))) << box.text.toStdString();
        for (const testdb::RowChange& change : compare(before, testdb::HouseholdDump::ofHousehold())) {
            const bool shownRow = change.table.compare(model.table(), Qt::CaseInsensitive) == 0
                                  && change.kind == testdb::RowChange::Kind::Changed && change.id() == model.key().toLongLong();
            bool lineRow = false;
            for (const testdb::ColumnChange& c : change.changed) {
                const auto line = lineColumns.constFind((change.table + QLatin1Char('.') + c.column).toLower());
                if (line == lineColumns.constEnd())
                    continue;
                lineRow = true;
                if (line->first)
                    EXPECT_TRUE(Money::Holds(mduLib::CNumberOf(c.after, 1e300))) << change.text().toStdString();
                else if (line->second > 0)
                    EXPECT_LE(unquoted(c.after).size(), line->second) << change.text().toStdString();
            }
            EXPECT_TRUE(shownRow || lineRow || writtenBeside(w.objectName(), change.table)) << change.text().toStdString();
            if (!shownRow)
                continue;
            for (const testdb::ColumnChange& c : change.changed) {
                const RecordModel::Field* f = model.fieldOf(c.column);
                if (!f)
                    continue;
                const std::optional<QVariant> shown = model.shown(*f);
                ASSERT_TRUE(shown.has_value()) << c.column.toStdString();
                if (f->money) {
                    const double stored = mduLib::CNumberOf(c.after, 1e300);
                    EXPECT_TRUE(Money::Holds(stored)) << change.text().toStdString();
                    EXPECT_TRUE(mduLib::SameCents(stored, shown->toDouble()))
                        << change.text().toStdString() << "; the field shows " << shown->toString().toStdString();
                } else if (f->textSize > 0) {
                    EXPECT_EQ(unquoted(c.after).toStdString(), shown->toString().toStdString()) << change.text().toStdString();
                }
            }
        }
    }
};

TEST_F(EveryFieldBound, EachFieldTakesWhatItsColumnHoldsAndSaysWhatItRefuses)
{
    QStringList recordForms;
    bool first = true;
    for (const bool german : {false, true}) {
        LocaleScope locale(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English, QLocale::UnitedStates));
        for (const QString& form : first ? WindowRegistry::instance().formNames() : recordForms) {
            SCOPED_TRACE(form.toStdString() + (german ? ", German" : ", English"));
            QWidget* opened = openFormLoaded(form);
            auto* w = qobject_cast<frmRecordFrame*>(opened);
            if (!w || !w->UsesRecordModel()) {
                if (opened)
                    closeWindow(opened);
                continue;
            }
            if (first)
                recordForms << form;
            activate(w);
            nullDatesShowEmpty(*w);
            entriesTakeOnlyWhatTheColumnHolds(*w, german);
            boxes.clear();
            // Whatever the save refused is not kept for the next window.
            boxes.answer(7);
            closeWindow(w);
            boxes.dropAnswers();
            boxes.clear();
        }
        first = false;
    }
    EXPECT_FALSE(recordForms.isEmpty());
}

// The ledger account's Opening Balance is a plain text box showing the money text: bound to its
// money column, it takes an amount by the same rule and range as every money box. "12x" stood as
// 12, a billion and twenty nines were stored as typed, each under "Record saved.".
TEST_F(EveryFieldBound, TheLedgerAccountsOpeningBalanceTakesOnlyAnAmountInTheRange)
{
    struct Case {
        const char* locale;
        QString typed;
        bool said;        // a balloon at the box says what was not taken
        double stored;    // what the account holds after Update
    };
    const Case cases[] = {
        {"en_US", QStringLiteral("12x"), true, 12},
        {"en_US", QStringLiteral("1,000,000,000.00"), true, 12},
        {"en_US", QStringLiteral("99999999999999999999"), true, 12},
        {"en_US", QStringLiteral("999,999,999.99"), false, 999999999.99},
        {"de_DE", QStringLiteral("12345678901234567890"), true, 999999999.99},
        {"de_DE", QStringLiteral("-1.000.000.000,00"), true, 999999999.99},
        {"de_DE", QStringLiteral("-999.999.999,99"), false, -999999999.99},
    };
    const auto stored = [] {
        clsqryGeneral q;
        q.SetDatabase(gLedgerDatabase);
        return q.ExecuteSQL(QStringLiteral("SELECT OpeningBalance AS V FROM GLAccount WHERE Name = 'Everyday Account'"))
                   ? q.GetValue(QStringLiteral("V")).toDouble()
                   : -1.0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + ": " + c.typed.toStdString());
        const LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        auto* w = openByCommand<frmGLAccount>(1, 11, 3);
        ASSERT_NE(w, nullptr);
        w->cboName()->setListIndex(w->cboName()->findText(QStringLiteral("Everyday Account")));
        settle();
        QLineEdit* box = w->txtOpeningBalance();
        ASSERT_TRUE(showPageOf(box));
        TestBalloon balloon;
        typeOver(box, c.typed);
        // The word may be gone again once the box is left; what it said stays to be read.
        EXPECT_EQ(!balloon.balloon.TipText().isEmpty(), c.said) << balloon.balloon.TipText().toStdString();
        if (w->cmdSave()->isEnabled()) {
            clickAt(w->cmdSave(), w->cmdSave()->rect().center());
            settle();
        }
        EXPECT_TRUE(mduLib::SameCents(stored(), c.stored)) << stored();
        double shown = 0;
        EXPECT_TRUE(mduLib::ReadNumber(box->text(), shown) && mduLib::SameCents(shown, c.stored)) << box->text().toStdString();
        EXPECT_FALSE(w->RecordChanged());
        boxes.answer(7);
        closeWindow(w);
        boxes.dropAnswers();
    }
}

} // namespace
} // namespace cw::test
