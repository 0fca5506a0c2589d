#include "controls/ctlEditGrid.h"

#include "controls/CBalloonToolTip.h"
#include "controls/ctlEditGridShared.h"
#include "lib/Money.h"
#include "lib/mduConstant.h"
#include "platform/VbValue.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

// What a person typed and what a cell keeps. A text a cell cannot take is refused here, for every
// grid alike: the cell keeps what it held and the person is told at the cell. What the grid lets
// through follows the window's own rules (a negative quantity becomes 1, a date the one before);
// the grid makes sure the person hears of it, instead of finding another value stored.

namespace cw {

namespace {

const QString kReplacedTitle = QStringLiteral("Entry Replaced");
const QString kMovedTitle = QStringLiteral("Entry Moved");
const QString kKeyNotTakenTitle = QStringLiteral("Key Not Taken");

// A number or an amount as a cell shows one: the locale's digits, with or without a currency
// sign, "(60.00)" for a negative one, "DR" or "CR" after a balance. Never the C form besides: in
// German "12.50" would read 12.5 while "1.250" reads 1250, the same keys meaning two numbers.
// The program writes its cells with mduLib::NumberText, AmountText or the money formats, which
// read back here.
std::optional<double> readFigure(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression side(QStringLiteral("\\s*(DR|CR)$"), QRegularExpression::CaseInsensitiveOption);
    text.remove(side);
    bool negative = false;
    if (text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    const QString symbol = QLocale().currencySymbol();
    if (!symbol.isEmpty())
        text.remove(symbol);
    text.remove(u'$');
    text.remove(QChar(0x20AC));   // the euro sign of a German amount
    text = text.trimmed();
    double value = 0;
    if (!vb::TryParseNumber(text, value))
        return std::nullopt;
    return negative ? -value : value;
}

// Digits and what goes between them, no word: what a person types for a figure.
bool looksLikeFigure(const QString& text)
{
    bool digit = false;
    for (const QChar ch : text) {
        if (ch.isLetter())
            return false;
        digit = digit || ch.isDigit();
    }
    return digit;
}

std::optional<QDate> readDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !vb::IsDate(t))
        return std::nullopt;
    const QDate date = vb::CDate(t).date();
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString shown(const QString& text)
{
    constexpr int kLongest = 40;   // a pasted page is named by its start
    const QString t = text.trimmed();
    return t.size() > kLongest ? t.left(kLongest) + QStringLiteral("...") : t;
}

} // namespace

bool ctlEditGrid::SameEntry(const QString& typed, const QString& kept)
{
    const QString t = typed.trimmed();
    const QString k = kept.trimmed();
    if (t.isEmpty() || k.compare(t, Qt::CaseInsensitive) == 0)
        return true;
    // A name the list completed ("mil" to "Milk").
    if (k.startsWith(t, Qt::CaseInsensitive))
        return true;
    const std::optional<QDate> keptDate = readDate(k);
    if (keptDate) {
        if (const std::optional<QDate> typedDate = readDate(t))
            return *typedDate == *keptDate;
        // A day of the month typed alone stands for that day.
        bool isDay = false;
        const int day = t.toInt(&isDay);
        return isDay && day == keptDate->day();
    }
    const std::optional<double> typedFigure = readFigure(t);
    const std::optional<double> keptFigure = readFigure(k);
    if (typedFigure && keptFigure)
        return std::abs(*typedFigure - *keptFigure) < 0.0051;   // cents rounded are no replacement
    return false;
}

namespace editgrid {

bool isMoneyMask(const QString& mask)
{
    const QString m = mask.trimmed();
    return m.compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0 || mduConstant::HasDollarSign(m);
}

bool isAmountBeyondRange(const QString& typed)
{
    const std::optional<double> figure = readFigure(typed);
    return figure && !Money::Holds(*figure);
}

bool refusesTypedFigure(const ctlFlexGrid& grid, const QString& format, bool numbersOnly, bool numberEditor, int col,
                        const QString& before, const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || readFigure(t))
        return false;
    // A number box steps figures and dates and takes nothing else: "abc" over a quantity of 4
    // was left to the window, which made it 1, while every other cell kept what it held.
    if (numberEditor && !readDate(t))
        return true;
    // A word in a column of money by its mask is no amount either ("12.5x" was stored as 12.5),
    // nor is a date: "1.2.3", a second decimal sign typed, read as the 1st of February 2003 and
    // stood as the amount 37,653.00. Elsewhere a word follows the window's own rule: a column of
    // check numbers takes "ATM" too, and a date a column of dates. A column that holds numbers
    // only is as strict as one of money: a product's nutrition quantity "abc" was stored as 0.
    if (isMoneyMask(format) || numbersOnly)
        return true;
    if (!readDate(t) && !looksLikeFigure(t))
        return false;
    const QString b = before.trimmed();
    if (!b.isEmpty())
        return !readDate(b) && readFigure(b);
    // An empty cell of a column whose other cells all hold figures (a debit on a line of credit).
    constexpr int kLooked = 50;
    int figures = 0;
    for (int r = grid.FixedRows(), seen = 0; r < grid.Rows() && seen < kLooked; ++r) {
        const QString other = grid.TextMatrix(r, col).trimmed();
        if (other.isEmpty())
            continue;
        ++seen;
        if (readDate(other) || !readFigure(other))
            return false;
        ++figures;
    }
    return figures > 0;
}

} // namespace editgrid

void ctlEditGrid::noteTypedEntry(int row, int col, const QString& typed)
{
    m_typedEntry = {m_grid->rowSerial(row), col, typed};
    if (!m_entryCheckQueued) {
        m_entryCheckQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_entryCheckQueued = false;
            checkTypedEntry();
        });
    }
}

void ctlEditGrid::checkTypedEntry()
{
    const TypedEntry entry = m_typedEntry;
    m_typedEntry = TypedEntry();
    // Looked at once the event loop turns: the window's handlers of the cell and of the line
    // left with it have run by then. The entry's row is followed through a sort or a line put in
    // above it; a row the window removed or gave up (its line joined another, or was deleted)
    // holds no entry of the person's, and nothing was replaced in it.
    const int row = m_grid->rowOfSerial(entry.row);
    if (row < 0 || entry.col < 0 || entry.col >= m_grid->Cols())
        return;
    const QString kept = m_grid->TextMatrix(row, entry.col);
    if (!SameEntry(entry.typed, kept))
        SayEntryReplaced(row, entry.col, entry.typed, kept);
}

void ctlEditGrid::SayEntryReplaced(int row, int col, const QString& typed, const QString& kept)
{
    SayEntryReplaced(row, col, typed, kept, false);
}

void ctlEditGrid::SayEntryReplaced(int row, int col, const QString& typed, const QString& kept, bool balloonLater)
{
    const QString heading = m_grid->TextMatrix(0, col).trimmed();
    const QString where = heading.isEmpty() ? QStringLiteral("this cell") : heading;
    sayReplaced(row, col,
                kept.trimmed().isEmpty()
                    ? QStringLiteral("\"%1\" cannot be taken in %2; the cell was left empty.").arg(shown(typed), where)
                    : QStringLiteral("\"%1\" cannot be taken in %2; it holds \"%3\" instead.").arg(shown(typed), where, shown(kept)),
                balloonLater);
}

void ctlEditGrid::SayAmountBeyondRange(int row, int col, const QString& typed, const QString& kept)
{
    const QString heading = m_grid->TextMatrix(0, col).trimmed();
    const QString where = heading.isEmpty() ? QStringLiteral("this cell") : heading;
    const QString holds = kept.trimmed().isEmpty() ? QStringLiteral("the cell was left empty")
                                                   : QStringLiteral("it holds \"%1\" instead").arg(shown(kept));
    sayReplaced(row, col,
                QStringLiteral("\"%1\" cannot be taken in %2: an amount runs from %3; %4.")
                    .arg(shown(typed), where, Money::RangeText(), holds),
                true);
}

void ctlEditGrid::SetLineTotalColumns(int qtyCol, const QList<int>& priceCols)
{
    m_lineQtyCol = qtyCol;
    m_linePriceCols = priceCols;
}

bool ctlEditGrid::makesLineTotalBeyondRange(int row, int col, const QString& typed) const
{
    if (m_lineQtyCol < 0 || (col != m_lineQtyCol && !m_linePriceCols.contains(col)))
        return false;
    const std::optional<double> figure = readFigure(typed);
    if (!figure)
        return false;
    auto at = [&](int c) { return c == col ? figure : readFigure(m_grid->TextMatrix(row, c)); };
    const std::optional<double> qty = at(m_lineQtyCol);
    if (!qty)
        return false;
    for (const int c : m_linePriceCols)
        if (const std::optional<double> price = at(c); price && !Money::HoldsLineTotal(*qty, *price))
            return true;
    return false;
}

void ctlEditGrid::SayLineTotalBeyondRange(int row, int col, const QString& typed, const QString& kept)
{
    const QString heading = m_grid->TextMatrix(0, col).trimmed();
    const QString where = heading.isEmpty() ? QStringLiteral("this cell") : heading;
    const QString holds = kept.trimmed().isEmpty() ? QStringLiteral("the cell was left empty")
                                                   : QStringLiteral("it holds \"%1\" instead").arg(shown(kept));
    sayReplaced(row, col,
                QStringLiteral("\"%1\" cannot be taken in %2: the line's total would lie beyond the range of an amount, "
                               "which runs from %3; %4.")
                    .arg(shown(typed), where, Money::RangeText(), holds),
                true);
}

void ctlEditGrid::SayEntryMoved(int row, int fromCol, int toCol, const QString& typed)
{
    if (row < 0 || row >= m_grid->Rows() || fromCol < 0 || fromCol >= m_grid->Cols() || toCol < 0 || toCol >= m_grid->Cols())
        return;
    // The typed cell is empty now by the rule, not by a refusal: the entry check has nothing to say.
    if (m_typedEntry.row == m_grid->rowSerial(row) && m_typedEntry.col == fromCol)
        m_typedEntry = TypedEntry();
    const QString from = m_grid->TextMatrix(0, fromCol).trimmed();
    const QString to = m_grid->TextMatrix(0, toCol).trimmed();
    sayReplaced(row, toCol,
                QStringLiteral("\"%1\" in %2 is money the other way: it stands as %3 in %4.")
                    .arg(shown(typed), from, shown(m_grid->TextMatrix(row, toCol)), to),
                true, kMovedTitle);
}

void ctlEditGrid::SayNoChoice(int row, int col, const QString& typed, const QString& kept)
{
    const QString heading = m_grid->TextMatrix(0, col).trimmed();
    const QString where = heading.isEmpty() ? QStringLiteral("this column") : heading;
    // Told once the event loop turns, as a refused figure is: a cell left by a click on another
    // one is committed inside that press, which would close a balloon shown at once.
    sayReplaced(row, col,
                kept.trimmed().isEmpty()
                    ? QStringLiteral("\"%1\" is none of the choices of %2; the cell stays empty.").arg(shown(typed), where)
                    : QStringLiteral("\"%1\" is none of the choices of %2; it still holds \"%3\".")
                          .arg(shown(typed), where, shown(kept)),
                true);
}

void ctlEditGrid::sayReplaced(int row, int col, const QString& words, bool balloonLater, const QString& title)
{
    m_lastReplaced = words;
    emit EntryReplaced(m_lastReplaced);
    const QString heading = title.isEmpty() ? kReplacedTitle : title;
    if (balloonLater) {
        const QString said = m_lastReplaced;
        QTimer::singleShot(0, this, [this, row, col, said, heading] {
            if (said == m_lastReplaced)
                showReplacedBalloon(row, col, heading);
        });
        return;
    }
    showReplacedBalloon(row, col, heading);
}

void ctlEditGrid::showReplacedBalloon(int row, int col, const QString& title)
{
    if (!gBalloonToolTip || row >= m_grid->Rows() || col >= m_grid->Cols())
        return;
    if (!isVisible()) {
        sayOnHiddenPage(title, m_lastReplaced);
        return;
    }
    showCellBalloon(title, m_lastReplaced, cellArea(row, col));
}

void ctlEditGrid::showCellBalloon(const QString& title, const QString& text, const QRect& area)
{
    gBalloonToolTip->ShowWarningBeside(this, title, text, area);
    // The balloon speaks of the cell the keyboard is on, its editor open or not; it goes when the
    // keyboard moves on from there (dropMovedBalloon). A word said while a cell is typed in waits
    // for that cell to be left first (SayEntryTooLong).
    m_balloonCell = qMakePair(m_grid->rowSerial(m_grid->Row()), m_grid->Col());
}

void ctlEditGrid::dropMovedBalloon()
{
    if (!gBalloonToolTip || gBalloonToolTip->parentWindow() != this || !gBalloonToolTip->Shown())
        return;
    const QPair<quint64, int> now(m_grid->rowSerial(m_grid->Row()), m_grid->Col());
    if (!m_balloonCell) {
        m_balloonCell = now;
        return;
    }
    if (*m_balloonCell != now)
        gBalloonToolTip->Destroy();
}

void ctlEditGrid::sayOnHiddenPage(const QString& title, const QString& text)
{
    // A cell left by a click on another tab is refused once its page is hidden: the balloon stands
    // at that page's tab, where the person finds the cell again.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(w);
        if (!tabs || !tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget* page = tabs->widget(i);
            if (page && page->isAncestorOf(this)) {
                QTabBar* bar = tabs->tabBar();
                gBalloonToolTip->ShowWarningBeside(bar, title, QStringLiteral("%1: %2").arg(tabs->tabText(i).remove(u'&'), text),
                                                   bar->tabRect(i));
                return;
            }
        }
    }
}

QRect ctlEditGrid::cellArea(int row, int col) const
{
    // The cell as it shows, in this control's pixels: the balloon speaking of it stands clear of
    // it, so the person sees what they retype.
    // The grid's own cell place, whatever its fixed rows and columns: a grid with no line-number
    // column (the preferences' properties) had its balloon a row and a column away.
    const QRect cell = m_grid->cellRect(row, col);
    return QRect(m_grid->mapTo(this, cell.topLeft()), cell.size());
}

void ctlEditGrid::SayEntryTooLong(int col, int length)
{
    const QString heading = m_grid->TextMatrix(0, col).trimmed();
    const QString text = QStringLiteral("%1 holds at most %2 characters; what was typed past them was not taken.")
                             .arg(heading.isEmpty() ? QStringLiteral("This cell") : heading)
                             .arg(length);
    // Each key past the limit is refused on its own: one word for a run of them.
    if (text == m_lastReplaced && gBalloonToolTip && gBalloonToolTip->Shown())
        return;
    m_lastReplaced = text;
    emit EntryReplaced(m_lastReplaced);
    if (!gBalloonToolTip || !isVisible())
        return;
    showCellBalloon(kReplacedTitle, m_lastReplaced, cellArea(m_grid->Row(), col));
    m_balloonCell.reset();
}

void ctlEditGrid::SayKeyNotTaken(int col, QChar key, bool lineClosed)
{
    const QString heading = m_grid->TextMatrix(0, col).trimmed();
    const QString what = heading.isEmpty() ? QStringLiteral("This column") : heading;
    const QString text = !lineClosed ? QStringLiteral("%1 takes no typing; \"%2\" was not taken.").arg(what, QString(key))
                         : m_closedLineHint.isEmpty()
                             ? QStringLiteral("%1 takes no typing on this line; \"%2\" was not taken.").arg(what, QString(key))
                             : QStringLiteral("%1 takes no typing on this line; \"%2\" was not taken: %3.")
                                   .arg(what, QString(key), m_closedLineHint);
    // A run of keys on the same cell is told once while its balloon stands.
    const bool told = m_lastKeyNotTaken.section(QLatin1Char(';'), 0, 0) == text.section(QLatin1Char(';'), 0, 0)
                      && gBalloonToolTip && gBalloonToolTip->Shown() && gBalloonToolTip->Title() == kKeyNotTakenTitle;
    m_lastKeyNotTaken = text;
    emit KeyNotTaken(text);
    if (told || !gBalloonToolTip || !isVisible())
        return;
    showCellBalloon(kKeyNotTakenTitle, text, cellArea(m_grid->Row(), col));
}

void ctlEditGrid::watchEditorLimit(QLineEdit* editor)
{
    // Keys past a column's limit are dropped by the editor itself; say so once per entry.
    connect(editor, &QLineEdit::inputRejected, this, [this, editor] {
        if (editor->maxLength() < 32767 && editor->text().size() >= editor->maxLength())
            SayEntryTooLong(m_grid->Col(), editor->maxLength());
    });
}

} // namespace cw
