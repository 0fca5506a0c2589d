/*
 * Lays cell editors over a flex grid, writes and formats the cells' texts and passes the grid's
 * events on to the window. A click or a key in the grid starts an edit; leaving the cell commits
 * it, hides the editors and only then tells the window. The grid's column count has to be set
 * before Setup, which sizes the per-column tables that the editor settings and text lengths live
 * in. Masked texts go to the grid raw and come back through FormatCellText when they are to be
 * shown, so a change of masks first settles the texts still waiting.
 */
#include "controls/ctlEditGrid.h"

#include "controls/ctlEditGridShared.h"
#include "controls/ctlUpDown.h"
#include "lib/mduConstant.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cw {

using namespace editgrid;

namespace {

// An amount as the user's locale writes it, with or without a currency sign ("$" included,
// which the grids' money masks once wrote whatever the locale).
bool readsAsAmount(QString text)
{
    // The sign is taken out wherever it stands, so "$40.00" is tried as "40.00"; what is left must
    // still read as a number by itself.
    text.remove(u'$');
    double amount = 0;
    return vb::TryParseNumber(text, amount);
}

} // namespace

ctlEditGrid::ctlEditGrid(QWidget* parent) : QWidget(parent)
{
    m_grid = new ctlFlexGrid(this);
    m_grid->setObjectName(QStringLiteral("ctlGrid"));
    m_grid->setGeometry(0, 0, twipsToPixelsX(4695), twipsToPixelsY(3495));
    resize(twipsToPixelsX(4680), twipsToPixelsY(3480));

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("ctlText"));
    m_text->setFrame(false);
    m_text->installEventFilter(this);
    watchEditorLimit(m_text);
    connect(m_text, &QLineEdit::textChanged, this, &ctlEditGrid::noteEditorText);
    m_grid->installEventFilter(this);

    m_upDown = new ctlUpDown(this);
    m_upDown->setObjectName(QStringLiteral("ctlUpDown"));
    connect(m_upDown, &ctlUpDown::UpClick, this, [this] { StepUpDown(+1); });
    connect(m_upDown, &ctlUpDown::DownClick, this, [this] { StepUpDown(-1); });

    // Member 0 of each list editor is made when it is first asked for (GetCellCombo), like the
    // info box (ShowInfo): no grid shows them as it opens, and each cost a window's opening as
    // much as a grid's own table.

    m_colCombo = new ctlComboBox(this, false, true);
    m_colCombo->setObjectName(QStringLiteral("ctlColCombo"));
    m_colCombo->installEventFilter(this);
    connect(m_colCombo, &QComboBox::activated, this, &ctlEditGrid::columnMenuChosen);

    // Comes after the text box, the up-down and the column menu are made, since it hides them
    // without asking whether they exist.
    HideAllEditors();

    connect(&m_typeahead, &TypeAheadPause::due, this, [](QComboBox* combo) { CompleteTypedText(combo); });

    connect(m_grid, &ctlFlexGrid::Click, this, &ctlEditGrid::Click);
    connect(m_grid, &ctlFlexGrid::DblClick, this, &ctlEditGrid::DblClick);
    connect(m_grid, &ctlFlexGrid::KeyDown, this, [this](int& keyCode, int& shift) { emit KeyDown(keyCode, shift); });
    connect(m_grid, &ctlFlexGrid::KeyPress, this, [this](int& keyAscii) {
        // The window hears of the key first, so what its handler does to the grid is done before
        // an edit starts from that key.
        emit KeyPress(keyAscii);
        StartEditOnKey(keyAscii);
    });
    connect(m_grid, &ctlFlexGrid::KeyUp, this, [this](int& keyCode, int& shift) { emit KeyUp(keyCode, shift); });
    connect(m_grid, &ctlFlexGrid::MouseDown, this, [this](int& button, int& shift, float& x, float& y) {
        // Asked before the signal goes out, because the handlers may move the focus; only a focus
        // lost during them stops the edit.
        const bool hadKeys = holdsKeys(QApplication::focusWidget());
        emit MouseDown(button, shift, x, y);
        // The window's handling came first: a command of the grid's menu that gave the keyboard
        // to another window (Find, the calculator, the calendar) leaves it there. An editor opened
        // now took it back, and the word typed for Find went into the cell.
        if (hadKeys && !holdsKeys(QApplication::focusWidget()))
            return;
        // A selection within one row opens the cell's editor, with 0 standing for no typed key.
        // One that spans rows, as a click on a column heading can make, brings up the column menu
        // instead.
        if (m_grid->RowSel() == m_grid->Row()) {
            StartEditOnKey(0);
        } else {
            ShowColumnMenu();
            HideCellEditors();
        }
    });
    connect(m_grid, &ctlFlexGrid::MouseMove, this, [this](int& button, int& shift, float& x, float& y) { emit MouseMove(button, shift, x, y); });
    connect(m_grid, &ctlFlexGrid::MouseUp, this, [this](int& button, int& shift, float& x, float& y) { emit MouseUp(button, shift, x, y); });
    connect(m_grid, &ctlFlexGrid::SelChange, this, &ctlEditGrid::SelChange);
    connect(m_grid, &ctlFlexGrid::Scroll, this, [this] {
        emit Scroll();
        // The editors are children of this control and not of the grid, so they do not move with
        // the cells: one left open would lie over another cell after the scroll.
        HideCellEditors();
    });
    connect(m_grid, &ctlFlexGrid::RowColChange, this, &ctlEditGrid::RowColChange);
    connect(m_grid, &ctlFlexGrid::RowColChange, this, &ctlEditGrid::dropMovedBalloon);
    connect(m_grid, &ctlFlexGrid::LeaveCell, this, [this] {
        // The order matters: the edit is committed while its editor is still up, and the window's
        // LeaveCell handler runs last, when the cell has been dealt with.
        CommitCellEdit();
        HideCellEditors();
        emit LeaveCell();
    });
    connect(m_grid, &ctlFlexGrid::EnterCell, this, [this] {
        // The entered cell is noted before the signal, so a handler that moves on to another cell
        // has its own entry noted last, not overwritten by this one.
        m_enterCol = m_grid->Col();
        m_enterRow = m_grid->Row();
        emit EnterCell();
    });
    connect(m_grid, &ctlFlexGrid::Compare, this, [this](int row1, int row2, int& cmp) { emit Compare(row1, row2, cmp); });
    connect(m_grid, &ctlFlexGrid::OLECompleteDrag, this, [this](int& effect) { emit OLECompleteDrag(effect); });
    // A fill that grows the grid re-fits it once, after the fill, as a resize would.
    connect(m_grid, &ctlFlexGrid::shapeChanged, this, [this] {
        // A fill that adds 500 rows may signal 500 times; the first signal queues one fit for the
        // next turn of the event loop and the others return here. The flag falls before
        // SetGridSize runs, so a later change can queue a fit again.
        if (m_refitPending)
            return;
        m_refitPending = true;
        QTimer::singleShot(0, this, [this] {
            m_refitPending = false;
            SetGridSize();
        });
    });
    // The application reports focus moves between any of its widgets, not just this grid's, and it
    // outlives the grid, which is why the destructor cuts this connection by hand.
    connect(qApp, &QApplication::focusChanged, this, &ctlEditGrid::onFocusChanged);
    setFocusProxy(m_grid);
    // The grid calls back here for the shown form of a raw text handed to it by setTextMatrix. The
    // formatter reads the masks at the time of the call, not at the time of the writing.
    m_grid->setTextFormatter([this](int col, const QString& raw) { return FormatCellText(raw, col); });
}

ctlEditGrid::~ctlEditGrid()
{
    // Children go after this body; an editor losing the focus on its way out must not write
    // into a grid that is already gone.
    m_dying = true;
    disconnect(qApp, &QApplication::focusChanged, this, &ctlEditGrid::onFocusChanged);
    // Child widgets are deleted by QWidget's destructor, after this class's members are gone; a
    // signal the grid sent then would run the handlers above on destroyed members.
    m_grid->disconnect(this);
}

ctlComboBox* ctlEditGrid::makeListEditor(bool editable, int col)
{
    auto* combo = new ctlComboBox(this, editable, true);
    // Column 3 gets "ctlComboEdit3" for an editable list and "ctlCombo3" for a plain one, so both
    // kinds can exist for one column and still be told apart.
    combo->setObjectName(QStringLiteral("%1%2").arg(editable ? QStringLiteral("ctlComboEdit") : QStringLiteral("ctlCombo")).arg(col));
    combo->installEventFilter(this);
    // An editable list has a line edit of its own that gets clicks and focus directly, so it needs
    // the filter as well; a plain list has none and the pointer is null.
    if (QLineEdit* edit = combo->lineEdit()) {
        edit->installEventFilter(this);
        watchEditorLimit(edit);
    }
    // Typed into an editable list, or an item picked from either kind.
    connect(combo, &QComboBox::currentTextChanged, this, &ctlEditGrid::noteEditorText);
    combo->hide();
    return combo;
}

void ctlEditGrid::HideAllEditors()
{
    // Hiding the editor that has the focus makes Qt move the focus elsewhere. The count marks such
    // moves as the control's own; being a counter and not a flag, it lets one hiding run inside
    // another without ending the outer one early.
    ++m_quietFocus;
    m_colCombo->hide();
    for (auto& [col, combo] : m_combos)
        combo->hide();
    for (auto& [col, combo] : m_comboEdits)
        combo->hide();
    m_upDown->hide();
    m_text->hide();
    // Made at its first showing, so it may not exist yet, as during the constructor's call.
    if (m_info)
        m_info->hide();
    --m_quietFocus;
    noteEditorText();
}

// ---- set-up and columns -------------------------------------------------------------------

void ctlEditGrid::Setup()
{
    // One entry more than there are columns: a grid of 5 gets 6. A negative count is taken as 0.
    // Calling Setup again keeps the settings of the entries that remain and adds default ones for
    // new columns.
    const size_t entries = size_t(std::max(0, m_grid->Cols()) + 1);
    m_editors.resize(entries);
    m_textLengths.resize(entries, 0);
    SetGridSize();
    SetRowHeight(0, 0);
}

void ctlEditGrid::SetCellCtl(int iCol, int iCtrType)
{
    if (!validColumn(iCol))
        return;
    m_editors[size_t(iCol)].kind = iCtrType;
    m_editors[size_t(iCol)].editable = iCtrType != KindNone;
    switch (iCtrType) {
    case KindList:
        // The list is made once and kept under its column: setting the same kind again leaves its
        // items in place, and so does a change to another kind and back.
        if (!m_combos.count(iCol))
            m_combos[iCol] = makeListEditor(false, iCol);
        break;
    case KindEditList:
        if (!m_comboEdits.count(iCol))
            m_comboEdits[iCol] = makeListEditor(true, iCol);
        break;
    case KindNumber:
        // One text box and one up-down serve all columns, so they are put away when a column takes
        // this kind, with the focus move marked as the control's own.
        ++m_quietFocus;
        m_upDown->hide();
        m_text->hide();
        --m_quietFocus;
        break;
    case KindText:
        ++m_quietFocus;
        m_text->hide();
        --m_quietFocus;
        break;
    default:
        break;
    }
}

void ctlEditGrid::SetCellCtlID(int iCol, int iCtrType)
{
    if (!validColumn(iCol))
        return;
    // Unlike SetCellCtl, this makes no list editor, hides nothing and marks the column editable
    // whatever the kind.
    m_editors[size_t(iCol)].kind = iCtrType;
    m_editors[size_t(iCol)].editable = true;
}

void ctlEditGrid::SetCellCtlVisible(int iCol, bool iFlag)
{
    if (validColumn(iCol))
        m_editors[size_t(iCol)].editable = iFlag;
}

int ctlEditGrid::EditorKind(int iCol) const { return validColumn(iCol) ? m_editors[size_t(iCol)].kind : 0; }
bool ctlEditGrid::ColumnEditable(int iCol) const { return validColumn(iCol) && m_editors[size_t(iCol)].editable; }
void ctlEditGrid::SetColNumbersOnly(int iCol, bool only)
{
    if (validColumn(iCol))
        m_editors[size_t(iCol)].numbersOnly = only;
}
bool ctlEditGrid::ColumnNumbersOnly(int iCol) const { return validColumn(iCol) && m_editors[size_t(iCol)].numbersOnly; }
void ctlEditGrid::SetColOpposite(int iCol, int other)
{
    if (!validColumn(iCol))
        return;
    // The former partner is let go first, or it would still point here. With 3 and 4 paired,
    // pairing 3 with 5 sets column 4 to -1 and then links 3 and 5 both ways.
    const int was = m_editors[size_t(iCol)].opposite;
    if (validColumn(was))
        m_editors[size_t(was)].opposite = -1;
    // A column named as its own opposite, or one that does not exist, leaves this column without a
    // partner; that is also the way to undo a pair.
    m_editors[size_t(iCol)].opposite = validColumn(other) && other != iCol ? other : -1;
    if (m_editors[size_t(iCol)].opposite >= 0)
        m_editors[size_t(other)].opposite = iCol;
}
int ctlEditGrid::ColumnOpposite(int iCol) const { return validColumn(iCol) ? m_editors[size_t(iCol)].opposite : -1; }
void ctlEditGrid::SetColMoney(int iCol, bool money)
{
    if (validColumn(iCol))
        m_editors[size_t(iCol)].money = money;
}
bool ctlEditGrid::ColumnMoney(int iCol) const
{
    // Either source is enough: a column whose mask is a money mask stays money even after
    // SetColMoney is called with false.
    return validColumn(iCol) && (m_editors[size_t(iCol)].money || editgrid::isMoneyMask(ColumnFormat(iCol)));
}
QString ctlEditGrid::ColumnFormat(int iCol) const { return iCol >= 0 && iCol < m_formats.size() ? m_formats[iCol] : QString(); }
void ctlEditGrid::SetColMaxLength(int iCol, int length)
{
    // Zero or a negative length removes the column's entry instead of storing it.
    if (length > 0)
        m_maxLengths[iCol] = length;
    else
        m_maxLengths.erase(iCol);
}

int ctlEditGrid::ColumnTextLength(int iCol) const
{
    // A value's text counts once it is made: every waiting one is made first.
    m_grid->formatPendingCells();
    return iCol >= 0 && iCol < int(m_textLengths.size()) ? m_textLengths[size_t(iCol)] : 0;
}

void ctlEditGrid::SetColFormat(const QString& sInColFormat)
{
    // Texts waiting for the masks in force when they were written get those masks.
    m_grid->formatPendingCells();
    // The comma parts the columns, so a mask cannot hold one itself. ",,$0.00" gives three
    // entries: columns 0 and 1 without a mask, column 2 with "$0.00".
    m_formats = sInColFormat.split(QLatin1Char(','));
    m_formatsSet = true;
    m_masked.assign(size_t(m_formats.size()), false);
    // A mask of blanks counts as none. setTextMatrix looks here to decide between handing over the
    // raw text and writing it at once.
    for (int c = 0; c < m_formats.size(); ++c)
        m_masked[size_t(c)] = !m_formats[c].trimmed().isEmpty();
}

void ctlEditGrid::SetColValueFormat(int iCol, std::function<QString(double)> format)
{
    // The text of a number exists only once the grid asks for it, so its length is noted here, not
    // in setValueMatrix. That is why ColumnTextLength has the waiting cells made first.
    m_grid->setColNumberFormatter(iCol, [this, iCol, format = std::move(format)](double value) {
        QString text = format(value);
        noteTextLength(iCol, int(text.size()));
        return text;
    });
}

void ctlEditGrid::setValueMatrix(int Row, int Col, double value)
{
    if (Row < 0 || Row >= m_grid->Rows())
        return;
    m_grid->setNumberMatrix(Row, Col, value);
}

void ctlEditGrid::SetupColHeaders(const QStringList& sGridColNames, const QStringList& sColHeaders)
{
    for (int i = 0; i + 1 < sGridColNames.size(); ++i) {
        // A header list shorter than the names is allowed: the missing headers count as blank and
        // the column's name is shown in their place.
        const QString header = i < sColHeaders.size() ? sColHeaders[i] : QString();
        if (!isBlank(header)) {
            m_grid->setTextMatrix(0, i, header);
        } else if (!isBlank(sGridColNames[i])) {
            m_grid->setTextMatrix(0, i, sGridColNames[i]);
        } else {
            // With neither a header nor a name the column is hidden by its width of 0; its cells
            // can still hold values.
            m_grid->setTextMatrix(0, i, QString());
            m_grid->setColWidth(i, 0);
        }
    }
}

void ctlEditGrid::SetGridSize()
{
    // The fit is reckoned in twips: the grid gets the size of its cells or that of the control,
    // whichever is smaller. Columns adding up to 4200 make 4500 with this allowance; in a control
    // 4000 wide the grid takes 4000 and needs a horizontal bar.
    long sum = 300;
    for (int c = 0; c < m_grid->Cols(); ++c)
        sum += m_grid->ColWidth(c);
    const int controlWidth = pixelsToTwipsX(width());
    const int controlHeight = pixelsToTwipsY(height());
    bool needH = false;
    bool needV = false;
    int gridWidth = 0;
    int gridHeight = 0;
    if (controlWidth >= sum) {
        gridWidth = int(sum);
    } else {
        gridWidth = controlWidth;
        needH = true;
    }
    // Each row is counted at the height of row 1, the heading included, so 10 rows of 240 twips
    // make 2400. With no second row, the height of row 0 is used.
    const long product = long(m_grid->RowHeight(m_grid->Rows() > 1 ? 1 : 0)) * m_grid->Rows();
    if (controlHeight >= product) {
        gridHeight = int(product);
    } else {
        gridHeight = controlHeight;
        needV = true;
    }
    // The frame around the cells takes a few pixels the twips sums do not count.
    const int frame = 2 * m_grid->frameWidth();
    int pixelHeight = twipsToPixelsY(gridHeight) + frame;
    // A horizontal scroll bar lies over the cells it shares the height with: a grid sized to its
    // rows grows by the bar so that its last row stays in view, or takes the whole control.
    if (needH && !needV) {
        pixelHeight += m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
        if (pixelHeight > height())
            needV = true;
    }
    // The frame and the bar were added after the comparisons in twips, so the result is held to
    // the control's own size once more.
    m_grid->setGeometry(0, 0, std::min(width(), twipsToPixelsX(gridWidth) + frame),
                        std::min(height(), pixelHeight));
    // 1 is the horizontal bar alone, 2 the vertical alone and 3 both.
    if (needH && needV)
        m_grid->setScrollBars(3);
    else if (needH)
        m_grid->setScrollBars(1);
    else if (needV)
        m_grid->setScrollBars(2);
}

void ctlEditGrid::SetGridWidthByCaller(int iWidth)
{
    const int controlWidth = pixelsToTwipsX(width());
    // A width beyond the control's is cut to it and both bars are allowed; a smaller one is
    // widened by 290 twips and gets the vertical bar alone. The height stays as it was.
    if (iWidth > controlWidth) {
        m_grid->resize(width(), m_grid->height());
        m_grid->setScrollBars(3);
    } else {
        m_grid->resize(twipsToPixelsX(iWidth + 290), m_grid->height());
        m_grid->setScrollBars(2);
    }
}

void ctlEditGrid::AutoColFit()
{
    const int from = m_grid->Col();
    const int to = m_grid->ColSel();
    for (int c = from; c <= to; ++c) {
        // Allows 100 twips for each character of the longest text noted: 12 characters make 1200.
        // kMaxAutoFitWidth keeps one long note from filling the grid.
        const long width = long(ColumnTextLength(c)) * 100;
        m_grid->setColWidth(c, int(std::min<long>(width, kMaxAutoFitWidth)));
    }
}

void ctlEditGrid::SetFocus() { m_grid->setFocus(Qt::OtherFocusReason); }

void ctlEditGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindowClose();
}

void ctlEditGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The windows lay the grid out on resize; doing it here as well keeps a grid in a Qt
    // layout filled even before its window asks.
    SetGridSize();
}

// ---- cell text ------------------------------------------------------------------------------

QString ctlEditGrid::FormatCellText(const QString& text, int col)
{
    // "//" stands for an empty value and shows as an empty cell, whether the column has a mask or
    // not.
    if (text == QLatin1String("//"))
        return QString();
    if (!m_formatsSet || col < 0 || col >= m_formats.size())
        return text;
    // The trimmed mask is stored back, so this function changes m_formats although it is asked
    // only for a text.
    m_formats[col] = m_formats[col].trimmed();
    const QString mask = m_formats[col];
    if (mask.isEmpty() || text.isEmpty())
        return text;
    try {
        // A "$" anywhere in the mask makes the column money of the user's locale ("12,50 €"),
        // as "Currency" does; a text that is no amount (a heading in the column) stays as
        // written rather than turning into money of 0.
        if (mduConstant::HasDollarSign(mask) && !readsAsAmount(text))
            return text;
        return mduConstant::FormatValue(text, mask);
    } catch (...) {
        // A text the mask cannot be applied to is shown as it was given, so one odd value does not
        // break off the painting or filling of the grid.
        return text;
    }
}

QString ctlEditGrid::TextMatrix(int Row, int Col) const
{
    // A row past the end reads as empty instead of being passed to the grid.
    if (Row >= m_grid->Rows())
        return QString();
    return m_grid->TextMatrix(Row, Col);
}

void ctlEditGrid::setTextMatrix(int Row, int Col, const QString& New_TextMatrix)
{
    if (Row < 0 || Row >= m_grid->Rows())
        return;
    // A masked column keeps the raw text and has it formatted later, so a long fill does not wait
    // for the masks. An empty text and "//" have nothing to format and are written at once, as are
    // texts in columns without a mask.
    if (Col >= 0 && Col < int(m_masked.size()) && m_masked[size_t(Col)] && !New_TextMatrix.isEmpty()
        && New_TextMatrix != QLatin1String("//"))
        m_grid->setRawTextMatrix(Row, Col, New_TextMatrix);
    else
        m_grid->setTextMatrix(Row, Col, FormatCellText(New_TextMatrix, Col));
    // Counts the text as it was given, before any mask: "1234.5" counts 6 even where the mask
    // shows more characters.
    noteTextLength(Col, int(New_TextMatrix.size()));
}

void ctlEditGrid::setTextArray(int index, const QString& text)
{
    m_grid->setTextArray(index, text);
    // The index runs through the cells row by row, so with 4 columns index 9 falls in column 1.
    // The check keeps a grid without columns from a division by zero.
    if (m_grid->Cols() > 0)
        noteTextLength(index % m_grid->Cols(), int(text.size()));
}

void ctlEditGrid::noteTextLength(int col, int length)
{
    if (col < 0 || col >= int(m_textLengths.size()))
        return;
    // Held to 32767, which keeps the product with 100 in AutoColFit within a 32-bit long.
    length = std::min(length, int(std::numeric_limits<qint16>::max()));
    // The length only grows: a short text written over a long one leaves the longer count
    // standing.
    m_textLengths[size_t(col)] = std::max(m_textLengths[size_t(col)], length);
}

int ctlEditGrid::GetLastEditRow()
{
    // Row 0 means that no row is noted yet; it is turned into 1 and kept.
    if (m_editRow == 0)
        m_editRow = 1;
    return m_editRow;
}

void ctlEditGrid::SetLastEditRow()
{
    const int last = LastEditRow();
    // The mark may fall back to any earlier row but go forward by one at most: with LastEditRow at
    // 4, a current row of 5 is taken and one of 7 changes nothing.
    if (m_grid->Row() <= last + 1)
        m_editRow = m_grid->Row();
}

// ---- stored design settings ------------------------------------------------------------------

namespace {

QVariant bagValue(const QVariantMap& bag, const QString& name, const QVariant& fallback)
{
    // The map's own lookup tells letter case apart, so the names are compared one by one:
    // "rowheight0" is found for "RowHeight0". The first match in key order wins.
    for (auto it = bag.cbegin(); it != bag.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return fallback;
}

} // namespace

void ctlEditGrid::ReadProperties(const QVariantMap& bag)
{
    ctlFlexGrid* g = m_grid;
    // Read as 64 bits so that a colour stored as an unsigned 32-bit number does not turn negative
    // on the way; the plain settings are narrowed to int where they are used.
    auto num = [&](const char* name, qint64 fallback) { return bagValue(bag, QString::fromLatin1(name), fallback).toLongLong(); };
    auto flag = [&](const char* name, bool fallback) { return bagValue(bag, QString::fromLatin1(name), fallback).toBool(); };
    auto text = [&](const char* name) { return bagValue(bag, QString::fromLatin1(name), QString()).toString(); };
    g->setForeColor(VbColor(num("ForeColor", vbSystemColor(8))));
    g->setBackColor(VbColor(num("BackColor", vbSystemColor(14))));
    QWidget::setEnabled(flag("Enabled", true));
    const QVariant font = bagValue(bag, QStringLiteral("Font"), QVariant());
    // Without a usable stored font the grid keeps the one it has.
    if (font.canConvert<QFont>() && font.isValid())
        g->setFont(font.value<QFont>());
    g->setBorderStyle(int(num("BorderStyle", 1)));
    g->setWordWrap(flag("WordWrap", false));
    g->setToolTipText(text("ToolTipText"));
    g->setTextStyleFixed(int(num("TextStyleFixed", 0)));
    g->setTextStyle(int(num("TextStyle", 0)));
    g->setSelectionMode(int(num("SelectionMode", 0)));
    g->setScrollTrack(flag("ScrollTrack", false));
    g->setScrollBars(int(num("ScrollBars", 3)));
    g->setRows(int(num("Rows", 2)));
    g->setTextArray(0, text("TextArray0"));
    g->setRowPosition(0, int(num("RowPosition0", 0)));
    g->setRowHeightMin(int(num("RowHeightMin", 0)));
    // A stored 0 and a missing value both mean the standard height.
    if (g->RowHeightMin() == 0)
        g->setRowHeightMin(kStandardRowHeight);
    if (const int h = int(num("RowHeight0", 0)); h > 0)
        g->setRowHeight(0, h);
    g->setRowData(0, qint32(num("RowData0", 0)));
    g->setRedraw(flag("Redraw", true));
    g->setPictureType(int(num("PictureType", 0)));
    m_orientation = int(num("Orientation", 0));
    g->setMousePointer(int(num("MousePointer", 0)));
    g->setMergeRow(0, flag("MergeRow0", false));
    g->setMergeCol(0, flag("MergeCol0", false));
    g->setMergeCells(int(num("MergeCells", 0)));
    g->setHighLight(int(num("HighLight", 1)));
    g->setGridLineWidth(int(num("GridLineWidth", 1)));
    g->setGridLinesFixed(int(num("GridLinesFixed", 2)));
    g->setGridLines(int(num("GridLines", 1)));
    g->setGridColorFixed(VbColor(num("GridColorFixed", 0)));
    g->setGridColor(VbColor(num("GridColor", vbRgb(192, 192, 192))));
    if (const QString format = text("FormatString"); !format.isEmpty())
        g->setFormatString(format);
    g->setFontWidth(float(bagValue(bag, QStringLiteral("FontWidth"), 0.0).toDouble()));
    g->setFocusRect(int(num("FocusRect", 1)));
    // Comes after FormatString, so the stored count has the last word on the number of columns,
    // and before FixedCols, which counts some of them.
    g->setCols(int(num("Cols", 2)));
    g->setFixedRows(int(num("FixedRows", 1)));
    g->setFixedCols(int(num("FixedCols", 1)));
    g->setFixedAlignment(0, int(num("FixedAlignment0", 0)));
    g->setFillStyle(int(num("FillStyle", 0)));
    // A stored width of 0 hides the column and has to be applied, while a missing one must leave
    // the width alone; the validity test tells the two apart. RowHeight0 above makes no such
    // difference.
    if (const int w = int(num("ColWidth0", 0)); w > 0 || bagValue(bag, QStringLiteral("ColWidth0"), QVariant()).isValid())
        g->setColWidth(0, w);
    g->setColPosition(0, int(num("ColPosition0", 0)));
    g->setColData(0, qint32(num("ColData0", 0)));
    g->setColAlignment(0, int(num("ColAlignment0", 0)));
    g->setAppearance(int(num("Appearance", 1)));
    g->setAllowUserResizing(int(num("AllowUserResizing", 0)));
}

QVariantMap ctlEditGrid::WriteProperties() const
{
    const ctlFlexGrid* g = m_grid;
    QVariantMap bag;
    auto put = [&bag](const char* name, const QVariant& value, const QVariant& fallback) {
        // Only what differs from the fallback is stored: a BorderStyle of 1 is left out, and
        // ReadProperties gives 1 for the missing name.
        if (value != fallback)
            bag.insert(QString::fromLatin1(name), value);
    };
    put("ForeColor", g->ForeColor(), vbSystemColor(8));
    put("BackColor", g->BackColor(), vbSystemColor(8));
    put("Enabled", isEnabled(), true);
    put("BorderStyle", g->BorderStyle(), 1);
    put("WordWrap", g->WordWrap(), false);
    put("ToolTipText", g->ToolTipText(), QString());
    put("TextStyleFixed", g->TextStyleFixed(), 0);
    put("TextStyle", g->TextStyle(), 0);
    put("TextArray0", g->TextArray(0), QString());
    put("SelectionMode", g->SelectionMode(), 0);
    put("ScrollTrack", g->ScrollTrack(), false);
    put("ScrollBars", g->ScrollBars(), 3);
    put("Rows", g->Rows(), 2);
    put("RowHeightMin", g->RowHeightMin(), 0);
    put("RowHeight0", g->RowHeight(0), 0);
    put("RowData0", g->RowData(0), 0);
    put("Redraw", g->Redraw(), true);
    put("PictureType", g->PictureType(), 0);
    put("Orientation", m_orientation, 0);
    put("MousePointer", g->MousePointer(), 0);
    put("MergeRow0", g->MergeRow(0), false);
    put("MergeCol0", g->MergeCol(0), false);
    put("MergeCells", g->MergeCells(), 0);
    put("HighLight", g->HighLight(), 1);
    put("GridLineWidth", g->GridLineWidth(), 1);
    put("GridLinesFixed", g->GridLinesFixed(), 2);
    put("GridLines", g->GridLines(), 1);
    put("GridColorFixed", g->GridColorFixed(), 0);
    put("GridColor", g->GridColor(), vbRgb(192, 192, 192));
    put("FormatString", g->FormatString(), QString());
    // Stored whatever the value, there being no fallback to compare with. The step through quint32
    // keeps a colour with its top bit set positive: 0x80000008 is stored as 2147483656.
    bag.insert(QStringLiteral("ForeColorSel"), qint64(quint32(g->ForeColorSel())));
    bag.insert(QStringLiteral("ForeColorFixed"), qint64(quint32(g->ForeColorFixed())));
    put("FontWidth", double(g->FontWidth()), 0.0);
    put("FocusRect", g->FocusRect(), 1);
    put("FixedRows", g->FixedRows(), 1);
    put("FixedCols", g->FixedCols(), 1);
    put("FixedAlignment0", g->FixedAlignment(0), 0);
    put("FillStyle", g->FillStyle(), 0);
    put("ColWidth0", g->ColWidth(0), 0);
    put("Cols", g->Cols(), 2);
    put("ColData0", g->ColData(0), 0);
    put("ColAlignment0", g->ColAlignment(0), 0);
    bag.insert(QStringLiteral("BackColorSel"), qint64(quint32(g->BackColorSel())));
    bag.insert(QStringLiteral("BackColorFixed"), qint64(quint32(g->BackColorFixed())));
    put("Appearance", g->Appearance(), 1);
    put("AllowUserResizing", g->AllowUserResizing(), 0);
    return bag;
}

} // namespace cw
