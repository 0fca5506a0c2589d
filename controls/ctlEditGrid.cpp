#include "controls/ctlEditGrid.h"

#include "controls/ctlUpDown.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cw {

namespace {

constexpr int kStandardRowHeight = 285;   // twips
constexpr int kGrowBy = 20;               // rows added when a fill reaches the last row
// AutoColFit gives 100 twips a character; a column never grows past this, whatever the text.
constexpr int kMaxAutoFitWidth = 32700;

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

bool isLocaleNumber(const QString& text)
{
    return !isBlank(text) && vb::IsNumeric(text);
}

// The shortest text of a double in the user's locale, at most 15 significant digits, without
// group separators so that the text reads back as the same number.
QString shortNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// Texts of number cells that the numeric tests pass but the plain reading stops early on
// (such as a money text) still add what their leading number says, as the windows expect.
double plainValue(const QString& text) { return vb::Val(text); }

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

    m_upDown = new ctlUpDown(this);
    m_upDown->setObjectName(QStringLiteral("ctlUpDown"));
    connect(m_upDown, &ctlUpDown::UpClick, this, [this] { StepUpDown(+1); });
    connect(m_upDown, &ctlUpDown::DownClick, this, [this] { StepUpDown(-1); });

    // Member 0 of each list editor exists from the start, as the column menu does.
    m_combos[0] = makeListEditor(false, 0);
    m_comboEdits[0] = makeListEditor(true, 0);

    m_colCombo = new ctlComboBox(this, false, true);
    m_colCombo->setObjectName(QStringLiteral("ctlColCombo"));
    m_colCombo->installEventFilter(this);
    connect(m_colCombo, &QComboBox::activated, this, &ctlEditGrid::columnMenuChosen);

    m_info = new QPlainTextEdit(this);
    m_info->setObjectName(QStringLiteral("txtInfo"));
    m_info->setReadOnly(true);
    m_info->setPlainText(QStringLiteral("Text1"));
    QPalette infoPalette = m_info->palette();
    infoPalette.setColor(QPalette::Base, vbColorToQColor(vbSystemColor(24)));
    m_info->setPalette(infoPalette);

    HideAllEditors();

    connect(&m_typeahead, &TypeAheadPause::due, this, [](QComboBox* combo) { CompleteTypedText(combo); });

    connect(m_grid, &ctlFlexGrid::Click, this, &ctlEditGrid::Click);
    connect(m_grid, &ctlFlexGrid::DblClick, this, &ctlEditGrid::DblClick);
    connect(m_grid, &ctlFlexGrid::KeyDown, this, [this](int& keyCode, int& shift) { emit KeyDown(keyCode, shift); });
    connect(m_grid, &ctlFlexGrid::KeyPress, this, [this](int& keyAscii) {
        emit KeyPress(keyAscii);
        StartEditOnKey(keyAscii);
    });
    connect(m_grid, &ctlFlexGrid::KeyUp, this, [this](int& keyCode, int& shift) { emit KeyUp(keyCode, shift); });
    connect(m_grid, &ctlFlexGrid::MouseDown, this, [this](int& button, int& shift, float& x, float& y) {
        emit MouseDown(button, shift, x, y);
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
        HideCellEditors();
    });
    connect(m_grid, &ctlFlexGrid::RowColChange, this, &ctlEditGrid::RowColChange);
    connect(m_grid, &ctlFlexGrid::LeaveCell, this, [this] {
        CommitCellEdit();
        HideCellEditors();
        emit LeaveCell();
    });
    connect(m_grid, &ctlFlexGrid::EnterCell, this, [this] {
        m_enterCol = m_grid->Col();
        m_enterRow = m_grid->Row();
        emit EnterCell();
    });
    connect(m_grid, &ctlFlexGrid::Compare, this, [this](int row1, int row2, int& cmp) { emit Compare(row1, row2, cmp); });
    connect(m_grid, &ctlFlexGrid::OLECompleteDrag, this, [this](int& effect) { emit OLECompleteDrag(effect); });
    // A fill that grows the grid re-fits it once, after the fill, as a resize would.
    connect(m_grid, &ctlFlexGrid::shapeChanged, this, [this] {
        if (m_refitPending)
            return;
        m_refitPending = true;
        QTimer::singleShot(0, this, [this] {
            m_refitPending = false;
            SetGridSize();
        });
    });
    connect(qApp, &QApplication::focusChanged, this, &ctlEditGrid::onFocusChanged);
    setFocusProxy(m_grid);
    m_grid->setTextFormatter([this](int col, const QString& raw) { return FormatCellText(raw, col); });
}

ctlEditGrid::~ctlEditGrid()
{
    // Children go after this body; an editor losing the focus on its way out must not write
    // into a grid that is already gone.
    m_dying = true;
    disconnect(qApp, &QApplication::focusChanged, this, &ctlEditGrid::onFocusChanged);
    m_grid->disconnect(this);
}

ctlComboBox* ctlEditGrid::makeListEditor(bool editable, int col)
{
    auto* combo = new ctlComboBox(this, editable, true);
    combo->setObjectName(QStringLiteral("%1%2").arg(editable ? QStringLiteral("ctlComboEdit") : QStringLiteral("ctlCombo")).arg(col));
    combo->installEventFilter(this);
    if (QLineEdit* edit = combo->lineEdit())
        edit->installEventFilter(this);
    combo->hide();
    return combo;
}

void ctlEditGrid::HideAllEditors()
{
    ++m_quietFocus;
    m_colCombo->hide();
    for (auto& [col, combo] : m_combos)
        combo->hide();
    for (auto& [col, combo] : m_comboEdits)
        combo->hide();
    m_upDown->hide();
    m_text->hide();
    m_info->hide();
    --m_quietFocus;
}

// ---- set-up and columns -------------------------------------------------------------------

void ctlEditGrid::Setup()
{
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
        if (!m_combos.count(iCol))
            m_combos[iCol] = makeListEditor(false, iCol);
        break;
    case KindEditList:
        if (!m_comboEdits.count(iCol))
            m_comboEdits[iCol] = makeListEditor(true, iCol);
        break;
    case KindNumber:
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
QString ctlEditGrid::ColumnFormat(int iCol) const { return iCol >= 0 && iCol < m_formats.size() ? m_formats[iCol] : QString(); }
void ctlEditGrid::SetColMaxLength(int iCol, int length)
{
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
    m_formats = sInColFormat.split(QLatin1Char(','));
    m_formatsSet = true;
    m_masked.assign(size_t(m_formats.size()), false);
    for (int c = 0; c < m_formats.size(); ++c)
        m_masked[size_t(c)] = !m_formats[c].trimmed().isEmpty();
}

void ctlEditGrid::SetColValueFormat(int iCol, std::function<QString(double)> format)
{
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
        const QString header = i < sColHeaders.size() ? sColHeaders[i] : QString();
        if (!isBlank(header)) {
            m_grid->setTextMatrix(0, i, header);
        } else if (!isBlank(sGridColNames[i])) {
            m_grid->setTextMatrix(0, i, sGridColNames[i]);
        } else {
            m_grid->setTextMatrix(0, i, QString());
            m_grid->setColWidth(i, 0);
        }
    }
}

void ctlEditGrid::SetGridSize()
{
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
    m_grid->setGeometry(0, 0, std::min(width(), twipsToPixelsX(gridWidth) + frame),
                        std::min(height(), pixelHeight));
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
        const long width = long(ColumnTextLength(c)) * 100;
        m_grid->setColWidth(c, int(std::min<long>(width, kMaxAutoFitWidth)));
    }
}

void ctlEditGrid::SetFocus() { m_grid->setFocus(Qt::OtherFocusReason); }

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
    if (text == QLatin1String("//"))
        return QString();
    if (!m_formatsSet || col < 0 || col >= m_formats.size())
        return text;
    m_formats[col] = m_formats[col].trimmed();
    const QString mask = m_formats[col];
    if (mask.isEmpty() || text.isEmpty())
        return text;
    try {
        return vb::Format(text, mask);
    } catch (...) {
        return text;
    }
}

QString ctlEditGrid::TextMatrix(int Row, int Col) const
{
    if (Row >= m_grid->Rows())
        return QString();
    return m_grid->TextMatrix(Row, Col);
}

void ctlEditGrid::setTextMatrix(int Row, int Col, const QString& New_TextMatrix)
{
    if (Row < 0 || Row >= m_grid->Rows())
        return;
    if (Col >= 0 && Col < int(m_masked.size()) && m_masked[size_t(Col)] && !New_TextMatrix.isEmpty()
        && New_TextMatrix != QLatin1String("//"))
        m_grid->setRawTextMatrix(Row, Col, New_TextMatrix);
    else
        m_grid->setTextMatrix(Row, Col, FormatCellText(New_TextMatrix, Col));
    noteTextLength(Col, int(New_TextMatrix.size()));
}

void ctlEditGrid::setTextArray(int index, const QString& text)
{
    m_grid->setTextArray(index, text);
    if (m_grid->Cols() > 0)
        noteTextLength(index % m_grid->Cols(), int(text.size()));
}

void ctlEditGrid::noteTextLength(int col, int length)
{
    if (col < 0 || col >= int(m_textLengths.size()))
        return;
    length = std::min(length, int(std::numeric_limits<qint16>::max()));
    m_textLengths[size_t(col)] = std::max(m_textLengths[size_t(col)], length);
}

int ctlEditGrid::GetLastEditRow()
{
    if (m_editRow == 0)
        m_editRow = 1;
    return m_editRow;
}

void ctlEditGrid::SetLastEditRow()
{
    const int last = LastEditRow();
    if (m_grid->Row() <= last + 1)
        m_editRow = m_grid->Row();
}

// ---- editors --------------------------------------------------------------------------------

int ctlEditGrid::currentKind() const { return EditorKind(m_grid->Col()); }

ctlComboBox* ctlEditGrid::currentListEditor() const
{
    const int col = m_grid->Col();
    switch (currentKind()) {
    case KindList: return GetCellCombo(col);
    case KindEditList: return GetCellComboEdit(col);
    default: return nullptr;
    }
}

ctlComboBox* ctlEditGrid::GetCellCombo(int iCol) const
{
    const auto it = m_combos.find(iCol);
    return it == m_combos.end() ? nullptr : it->second;
}

ctlComboBox* ctlEditGrid::GetCellComboEdit(int iCol) const
{
    const auto it = m_comboEdits.find(iCol);
    return it == m_comboEdits.end() ? nullptr : it->second;
}

QLineEdit* ctlEditGrid::GetCellTextBox(int iCol) const { return iCol == 0 ? m_text : nullptr; }

bool ctlEditGrid::isEditing() const
{
    if (m_text->isVisible())
        return true;
    const ctlComboBox* combo = currentListEditor();
    return combo && combo->isVisible();
}

void ctlEditGrid::AddCellComboItem(int Index, const QString& sItem)
{
    if (ctlComboBox* combo = GetCellCombo(Index))
        combo->AddItem(sItem);
}

void ctlEditGrid::AddCellComboEditItem(int Index, const QString& sItem)
{
    if (ctlComboBox* combo = GetCellComboEdit(Index))
        combo->AddItem(sItem);
}

void ctlEditGrid::ClearCellCombo(int iCol)
{
    if (ctlComboBox* combo = GetCellCombo(iCol))
        combo->Clear();
}

void ctlEditGrid::ClearCellComboEdit(int iCol)
{
    if (ctlComboBox* combo = GetCellComboEdit(iCol))
        combo->Clear();
}

QString ctlEditGrid::SetCellDefault(int iCol) const
{
    const ctlComboBox* combo = nullptr;
    if (EditorKind(iCol) == KindList)
        combo = GetCellCombo(iCol);
    else if (EditorKind(iCol) == KindEditList)
        combo = GetCellComboEdit(iCol);
    return combo && combo->count() > 0 ? combo->itemText(0) : QString();
}

QString ctlEditGrid::GetComboEditText() const
{
    if (currentKind() != KindEditList)
        return QString();
    const ctlComboBox* combo = GetCellComboEdit(m_grid->Col());
    return combo ? combo->currentText() : QString();
}

void ctlEditGrid::SetComboEditText(const QString& sText)
{
    if (ctlComboBox* combo = GetCellComboEdit(m_grid->Col()))
        combo->setEditText(sText);
}

void ctlEditGrid::AddComboEditItem(const QString& sItem)
{
    if (currentKind() != KindEditList)
        return;
    if (ctlComboBox* combo = GetCellComboEdit(m_grid->Col()))
        combo->AddItem(sItem);
}

void ctlEditGrid::RemoveComboEditItem(const QString& sItem)
{
    if (currentKind() != KindEditList)
        return;
    ctlComboBox* combo = GetCellComboEdit(m_grid->Col());
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == sItem) {
            const QString edit = combo->currentText();
            combo->removeItem(i);
            combo->setEditText(edit);
            return;
        }
    }
}

void ctlEditGrid::ShowInfo(int X, int Y, const QString& sInfo)
{
    m_info->move(twipsToPixelsX(X), twipsToPixelsY(Y));
    m_info->setPlainText(sInfo);
    m_info->raise();
    m_info->show();
}

void ctlEditGrid::HideInfo() { m_info->hide(); }

void ctlEditGrid::ClearCellCtl()
{
    ++m_quietFocus;
    const int col = m_grid->Col();
    switch (currentKind()) {
    case KindList:
    case KindEditList:
        if (ctlComboBox* combo = currentListEditor()) {
            if (combo->hasFocus())
                m_grid->setFocus();
            combo->setListIndex(-1);
            combo->hide();
        }
        break;
    case KindNumber:
        if (m_text->hasFocus())
            m_grid->setFocus();
        m_text->clear();
        m_text->hide();
        break;
    case KindText:
        m_text->clear();
        break;
    default:
        break;
    }
    Q_UNUSED(col);
    --m_quietFocus;
}

bool ctlEditGrid::editingAllowed() const
{
    if (m_grid->MouseCol() == 0)
        return false;
    if (m_grid->CellFontStrikeThrough())
        return false;
    if (!m_rowsEditable)
        return false;
    // The header row and the line-number column are never edited. A further fixed column only
    // stays in view when the grid scrolls sideways (the budget's item names): it is edited.
    return m_grid->Row() >= m_grid->FixedRows() && m_grid->Col() >= qMin(m_grid->FixedCols(), 1)
           && m_grid->Row() < m_grid->Rows() && m_grid->Col() < m_grid->Cols();
}

void ctlEditGrid::StartEditOnKey(int code)
{
    if (!editingAllowed())
        return;
    m_editRow = m_grid->Row();
    if (ColumnEditable(m_grid->Col()))
        BeginCellEdit(code);
}

void ctlEditGrid::PlaceCellEditor(QWidget* editor, int kindOfPlace)
{
    const QRect cell = m_grid->cellRect(m_grid->Row(), m_grid->Col()).translated(m_grid->pos());
    switch (kindOfPlace) {
    case 0:   // up-down at the cell's right edge
        editor->setGeometry(cell.right() + 1, cell.top() - 1, twipsToPixelsX(240), cell.height() + 1);
        break;
    case 1:   // text box over the cell
        editor->setGeometry(cell.left() - 1, cell.top() - 1, cell.width() + 2, cell.height() + 1);
        break;
    default:  // list editors
        editor->setGeometry(std::max(0, cell.left() - 1), cell.top() - 1, std::max(1, cell.width() + 1),
                            std::max(cell.height() + 2, editor->minimumSizeHint().height()));
        break;
    }
}

void ctlEditGrid::BeginCellEdit(int code)
{
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    const QString cellText = m_grid->TextMatrix(row, col);
    switch (currentKind()) {
    case KindList: {
        ctlComboBox* combo = GetCellCombo(col);
        if (!combo)
            return;
        PlaceCellEditor(combo, 2);
        if (combo->count() > 0) {
            combo->raise();
            combo->show();
            const int i = combo->findText(cellText, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (i >= 0)
                combo->setCurrentIndex(i);
            combo->setFocus(Qt::OtherFocusReason);
        }
        break;
    }
    case KindNumber:
    case KindText:
        if (currentKind() == KindNumber) {
            PlaceCellEditor(m_upDown, 0);
            m_upDown->raise();
            m_upDown->show();
        }
        PlaceCellEditor(m_text, 1);
        m_text->setMaxLength(maxLengthOf(col));
        m_text->raise();
        m_text->show();
        m_text->setFocus(Qt::OtherFocusReason);
        if (code < 32) {
            m_text->setText(cellText);
            m_text->selectAll();
        } else {
            m_text->setText(QString(QChar(code)));
            m_text->setCursorPosition(1);
        }
        break;
    case KindEditList: {
        ctlComboBox* combo = GetCellComboEdit(col);
        if (!combo)
            return;
        PlaceCellEditor(combo, 2);
        if (combo->lineEdit())
            combo->lineEdit()->setMaxLength(maxLengthOf(col));
        combo->raise();
        combo->show();
        combo->setFocus(Qt::OtherFocusReason);
        if (code < 32) {
            SelectOrAddComboEditItem(combo, cellText);
        } else {
            combo->setEditText(QString(QChar(code)));
            if (combo->lineEdit())
                combo->lineEdit()->setCursorPosition(1);
        }
        break;
    }
    default:
        break;
    }
}

void ctlEditGrid::SelectOrAddComboEditItem(ctlComboBox* combo, const QString& text)
{
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        combo->setCurrentIndex(i);
        return;
    }
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        combo->AddItem(trimmed);
        combo->setEditText(trimmed);
    } else {
        combo->setEditText(QString());
    }
}

void ctlEditGrid::writeCurrentCell(const QString& text)
{
    m_grid->setTextMatrix(m_grid->Row(), m_grid->Col(), text);
}

void ctlEditGrid::CommitCellEdit()
{
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    switch (currentKind()) {
    case KindList:
        if (ctlComboBox* combo = GetCellCombo(col); combo && combo->isVisible()) {
            // A list left without a chosen item keeps the cell as it was; emptying it would
            // lose a value the user never meant to change.
            if (combo->currentIndex() >= 0)
                writeCurrentCell(combo->currentText());
        }
        break;
    case KindEditList:
        if (ctlComboBox* combo = GetCellComboEdit(col); combo && combo->isVisible())
            writeCurrentCell(combo->currentText());
        break;
    case KindNumber:
        if (m_text->isVisible())
            writeCurrentCell(m_text->text());
        break;
    case KindText:
        if (m_text->isVisible()) {
            bool divisionByZero = false;
            const QString typed = m_text->text();
            const QString value = EvaluateCellArithmetic(typed, &divisionByZero);
            writeCurrentCell(value);
            if (divisionByZero) {
                MessageBox box;
                box.title = QStringLiteral("Cartwise");
                box.text = QStringLiteral("%1 cannot be worked out: a number cannot be divided by zero.").arg(typed.trimmed());
                box.icon = MsgIcon::Exclamation;
                messages().show(box);
            }
        }
        break;
    default:
        break;
    }
    if (row >= 0 && row < m_grid->Rows() && col >= 0 && col < m_grid->Cols())
        m_grid->setTextMatrix(row, col, FormatCellText(m_grid->TextMatrix(row, col), col));
}

QString ctlEditGrid::EvaluateCellArithmetic(const QString& text, bool* divisionByZero)
{
    if (divisionByZero)
        *divisionByZero = false;
    // A number or a date stays as typed: 1,000 is an amount and 1/2/03 a date, not sums.
    if (isLocaleNumber(text) || text.trimmed().isEmpty())
        return text;
    const QString s = text.trimmed();
    // Exactly one split into two locale numbers around one sign; the leading character may
    // be the first number's own sign.
    for (const QChar op : {QLatin1Char('*'), QLatin1Char('/'), QLatin1Char('+'), QLatin1Char('-')}) {
        for (int i = 1; i < s.size() - 1; ++i) {
            if (s[i] != op)
                continue;
            const QString left = s.left(i);
            const QString right = s.mid(i + 1);
            if (!isLocaleNumber(left) || !isLocaleNumber(right))
                continue;
            double a = 0;
            double b = 0;
            try {
                a = vb::CDbl(left);
                b = vb::CDbl(right);
            } catch (const vb::ConversionError&) {
                continue;
            }
            double value = 0;
            switch (op.unicode()) {
            case '*': value = a * b; break;
            case '/':
                if (b == 0) {
                    if (divisionByZero)
                        *divisionByZero = true;
                    return text;
                }
                value = a / b;
                break;
            case '+': value = a + b; break;
            default: value = a - b; break;
            }
            if (!std::isfinite(value))
                return text;
            return shortNumberText(value);
        }
    }
    return text;
}

void ctlEditGrid::HideCellEditors()
{
    ++m_quietFocus;
    auto releaseFocus = [this](QWidget* w) {
        if (w->hasFocus() || w->isAncestorOf(QApplication::focusWidget()))
            m_grid->setFocus(Qt::OtherFocusReason);
    };
    switch (currentKind()) {
    case KindList:
        if (ctlComboBox* combo = GetCellCombo(m_grid->Col())) {
            releaseFocus(combo);
            combo->hide();
            combo->setCurrentIndex(-1);
        }
        break;
    case KindEditList:
        if (ctlComboBox* combo = GetCellComboEdit(m_grid->Col())) {
            releaseFocus(combo);
            combo->hide();
            combo->setEditText(QString());
        }
        break;
    case KindNumber:
        releaseFocus(m_text);
        m_upDown->hide();
        m_text->hide();
        m_upDown->setValue(0);
        m_text->clear();
        break;
    case KindText:
        releaseFocus(m_text);
        m_text->hide();
        m_text->clear();
        break;
    default:
        break;
    }
    --m_quietFocus;
}

void ctlEditGrid::CancelCellEditOnKey()
{
    if (m_grid->MouseCol() == 0 || m_grid->CellFontStrikeThrough() || !m_rowsEditable)
        return;
    if (ColumnEditable(m_grid->Col()))
        CancelCellEdit();
}

void ctlEditGrid::CancelCellEdit()
{
    const QString cellText = m_grid->TextMatrix(m_grid->Row(), m_grid->Col());
    ++m_quietFocus;
    switch (currentKind()) {
    case KindList:
    case KindEditList:
        if (ctlComboBox* combo = currentListEditor()) {
            if (combo->currentText() == cellText) {
                if (combo->hasFocus() || combo->isAncestorOf(QApplication::focusWidget()))
                    m_grid->setFocus(Qt::OtherFocusReason);
                combo->hide();
            }
            if (combo->isEditable()) {
                combo->setEditText(cellText);
            } else {
                combo->setText(cellText);
            }
        }
        break;
    case KindNumber:
    case KindText:
        if (m_text->text() == cellText) {
            if (m_text->hasFocus())
                m_grid->setFocus(Qt::OtherFocusReason);
            m_text->hide();
            m_upDown->hide();
        }
        m_text->setText(cellText);
        break;
    default:
        break;
    }
    --m_quietFocus;
}

void ctlEditGrid::StepUpDown(int direction)
{
    const QString text = m_text->text().trimmed();
    if (isLocaleNumber(text)) {
        const QString base = vb::Format(text, text.contains(QLatin1Char('.')) ? QStringLiteral("0.00") : QStringLiteral("0"));
        double value = 0;
        try {
            value = vb::CDbl(base);
        } catch (const vb::ConversionError&) {
            return;
        }
        m_text->setText(shortNumberText(value + direction));
    } else if (!text.isEmpty() && vb::IsDate(text)) {
        const QDate date = vb::CDate(text).date().addDays(direction);
        m_text->setText(QLocale().toString(date, QLocale::ShortFormat));
    }
}

// ---- keys and navigation -------------------------------------------------------------------

void ctlEditGrid::HandleNavigationKey(int key)
{
    switch (key) {
    case 13: {
        const int row = m_grid->Row();
        const int col = m_grid->Col();
        if (m_moveDownOnEnter)
            MoveToNextRow();
        else
            MoveToNextCell();
        if (m_grid->Row() == row && m_grid->Col() == col) {
            // Nothing moved, so no cell change committed the edit: commit it here, or the
            // reopened editor would replace what was typed with the stored text.
            CommitCellEdit();
            HideCellEditors();
        }
        StartEditOnKey(0);
        break;
    }
    case 37: case 38: case 39: case 40: case 33: case 34: case 27:
        HideCellEditors();
        break;
    default:
        break;
    }
}

void ctlEditGrid::MoveToNextCell()
{
    if (m_grid->Col() >= m_grid->Cols() - 1) {
        if (m_grid->Row() >= m_grid->Rows() - 1)
            return;
        m_grid->setCol(1);
        m_grid->setRow(m_grid->Row() + 1);
    } else {
        m_grid->setCol(m_grid->Col() + 1);
    }
}

void ctlEditGrid::MoveToNextRow()
{
    if (m_grid->Row() < m_grid->Rows() - 1)
        m_grid->setRow(m_grid->Row() + 1);
}

void ctlEditGrid::SetTypeCheckingTime(int iValue)
{
    m_typeahead.setDelay(iValue);
}

void ctlEditGrid::SetColComboOption(const QString& sOption)
{
    for (int code = 0; code <= 11; ++code)
        if (sOption.contains(QString::number(code)))
            AddColComboOption(code);
}

void ctlEditGrid::AddColComboOption(int code)
{
    static const char* const texts[] = {"Sort None", "Generic Ascending", "Generic Descending",
                                        "Numeric Ascending", "Numeric Descending", "No Case Asending",
                                        "No Case Descending", "String Ascending", "String Descending",
                                        "Auto Column Fit", "Find"};
    if (code < 0 || code > 10)
        return;
    m_colCombo->AddItem(QString::fromLatin1(texts[code]));
    m_colCombo->setItemData(m_colCombo->NewIndex(), code);
}

void ctlEditGrid::ShowColumnMenu()
{
    if (m_grid->MouseRow() != 0 || m_colCombo->count() == 0)
        return;
    const QRect cell = m_grid->cellRect(m_grid->Row(), m_grid->Col()).translated(m_grid->pos());
    const int top = std::max(0, cell.top() - twipsToPixelsY(kStandardRowHeight));
    m_colCombo->setGeometry(std::max(0, cell.left() - 1), top, cell.width() + 1,
                            std::max(cell.height(), m_colCombo->minimumSizeHint().height()));
    m_colCombo->raise();
    m_colCombo->show();
    m_colCombo->setFocus(Qt::OtherFocusReason);
    m_colCombo->setCurrentIndex(-1);
}

void ctlEditGrid::columnMenuChosen(int index)
{
    const int code = m_colCombo->ItemData(index);
    if (code >= 1 && code <= 8) {
        HideCellEditors();
        Sort(code);
    } else if (code == 9) {
        HideCellEditors();
        AutoColFit();
    }
}

bool ctlEditGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (m_dying)
        return false;
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == m_colCombo) {
                if (!m_colCombo->view()->isVisible())
                    m_colCombo->hide();
            } else if (m_quietFocus == 0) {
                editorFocusLost(watched);
            }
        }
        return false;
    }

    // The first click of a double click on an editable cell opened its text box over the cell:
    // the second reaches the box, and the double click is still the cell's.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_text) {
        const auto* me = static_cast<QMouseEvent*>(event);
        QWidget* cells = m_grid->viewport();
        QMouseEvent onCell(QEvent::MouseButtonDblClick, cells->mapFromGlobal(me->globalPosition()), me->globalPosition(),
                           me->button(), me->buttons(), me->modifiers());
        QCoreApplication::sendEvent(cells, &onCell);
        return false;
    }

    const bool keyDown = event->type() == QEvent::KeyPress;
    const bool keyUp = event->type() == QEvent::KeyRelease;
    if (!keyDown && !keyUp)
        return QWidget::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const int key = ke->key();
    auto isOneOf = [key](std::initializer_list<int> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };

    if (watched == m_text) {
        if (!keyDown)
            return false;
        if (isOneOf({Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Backtab}))
            return false;
        if (key == Qt::Key_Escape) {
            CancelCellEditOnKey();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HandleNavigationKey(13);
            return true;
        }
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            HandleNavigationKey(key == Qt::Key_PageUp ? 33 : 34);
            return true;
        }
        return false;
    }

    ctlComboBox* combo = qobject_cast<ctlComboBox*>(watched);
    if (!combo && watched->parent())
        combo = qobject_cast<ctlComboBox*>(watched->parent());
    if (!combo || combo == m_colCombo)
        return QWidget::eventFilter(watched, event);
    // An editable list passes its keys on to its line edit; take each key once, where it
    // first arrives.
    if (combo->isEditable() && watched != QApplication::focusWidget())
        return false;

    static const std::initializer_list<int> ownHandling = {Qt::Key_Backspace, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                                                           Qt::Key_Right, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_PageUp,
                                                           Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    if (keyUp) {
        if (!combo->isEditable())
            return false;
        if (isOneOf(ownHandling) || key == Qt::Key_Delete || ke->text().isEmpty())
            return false;
        m_typeahead.arm(combo);
        return false;
    }
    if (isOneOf(ownHandling))
        return false;
    if (key == Qt::Key_Escape) {
        CancelCellEditOnKey();
        return true;
    }
    if (key == Qt::Key_Delete) {
        combo->setListIndex(-1);
        return !combo->isEditable();
    }
    const int code = (key == Qt::Key_Return || key == Qt::Key_Enter) ? 13 : 0;
    if (!combo->isEditable())
        CommitCellEdit();
    HandleNavigationKey(code);
    return code == 13;
}

void ctlEditGrid::editorFocusLost(QObject* editor)
{
    if (editor == m_text) {
        if (!m_text->isVisible())
            return;
        CommitCellEdit();
        ++m_quietFocus;
        m_text->hide();
        m_upDown->hide();
        --m_quietFocus;
        return;
    }
    ctlComboBox* combo = qobject_cast<ctlComboBox*>(editor);
    if (!combo && editor->parent())
        combo = qobject_cast<ctlComboBox*>(editor->parent());
    if (!combo || !combo->isVisible())
        return;
    // The focus moving between a list and its own line edit or popup is no loss.
    QWidget* now = QApplication::focusWidget();
    if (now && (now == combo || combo->isAncestorOf(now)))
        return;
    if (combo->view() && combo->view()->isVisible())
        return;
    CommitCellEdit();
    ++m_quietFocus;
    combo->hide();
    --m_quietFocus;
}

void ctlEditGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    auto inside = [this](QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (p == this)
                return true;
        return false;
    };
    const bool wasIn = inside(old);
    const bool isIn = inside(now);
    if (!wasIn && isIn && !m_hadFocus) {
        m_hadFocus = true;
        emit GotFocus();
    } else if (wasIn && !isIn && m_hadFocus) {
        bool cancel = false;
        emit Validate(cancel);
        if (cancel) {
            m_grid->setFocus(Qt::OtherFocusReason);
            return;
        }
        m_hadFocus = false;
        emit LostFocus();
    }
}

// ---- rows -----------------------------------------------------------------------------------

bool ctlEditGrid::cellBlank(int row, int col) const { return isBlank(m_grid->TextMatrix(row, col)); }

bool ctlEditGrid::rowFilled(int row) const
{
    for (int c = 1; c < m_grid->Cols(); ++c)
        if (!cellBlank(row, c))
            return true;
    return false;
}

void ctlEditGrid::GridClear()
{
    const int cols = m_grid->Cols();
    QStringList header;
    for (int c = 0; c < cols; ++c)
        header << m_grid->TextMatrix(0, c);
    HideCellEditors();
    m_grid->Clear();
    for (int c = 0; c < cols; ++c)
        m_grid->setTextMatrix(0, c, header[c]);
    if (m_grid->Rows() > 1)
        m_grid->setRow(1);
    m_grid->setColSel(1);
    // The rows a pending cut pointed at are gone from sight; a paste must not remove one.
    cancelPendingCut();
}

void ctlEditGrid::Clear()
{
    ClearCellCtl();
    HideCellEditors();
    m_grid->Clear();
    for (int r = 1; r < m_grid->Rows(); ++r)
        m_grid->setRowData(r, 0);
    m_editRow = 1;
    m_enterRow = 1;
    m_enterCol = 1;
    // A refill puts other records in the rows: a pending cut would remove the wrong one.
    cancelPendingCut();
}

void ctlEditGrid::ClearRow(int iRow)
{
    ClearCellCtl();
    for (int c = 1; c < m_grid->Cols(); ++c)
        m_grid->setTextMatrix(iRow, c, QString());
    m_grid->setRowData(iRow, 0);
}

void ctlEditGrid::AddItem(const QString& Item, int Index)
{
    m_grid->AddItem(Item, Index);
    const int row = (Index < 0 || Index >= m_grid->Rows()) ? m_grid->Rows() - 1 : Index;
    m_grid->setRowHeight(row, kStandardRowHeight);
}

void ctlEditGrid::RemoveItem(int Index)
{
    HideCellEditors();
    m_grid->RemoveItem(Index);
    ClearCellCtl();
}

void ctlEditGrid::AddRowDetail(const QStringList& sContents, qint32 lRowKey, bool iSetRowNum, int LineNo)
{
    HideCellEditors();
    const int target = LineNo > 0 ? LineNo : LastEditRow() + 1;
    m_editRow = target;
    if (m_grid->Rows() <= target + 1) {
        const int old = m_grid->Rows();
        m_grid->setRows(std::max(old, target + 1) + kGrowBy);
        for (int r = old; r < m_grid->Rows(); ++r)
            m_grid->setRowHeight(r, kStandardRowHeight);
    }
    m_grid->setRowData(target, lRowKey);
    if (iSetRowNum)
        m_grid->setTextMatrix(target, 0, QString::number(target));
    for (int i = 1; i < sContents.size() && i < m_grid->Cols(); ++i) {
        m_grid->setTextMatrix(target, i, sContents[i]);
        noteTextLength(i, int(sContents[i].size()));
    }
}

void ctlEditGrid::CopyRow(int lFrom, int lTo)
{
    if (lTo >= m_grid->Rows())
        m_grid->setRows(m_grid->Rows() + kGrowBy);
    for (int c = 1; c < m_grid->Cols(); ++c)
        m_grid->setTextMatrix(lTo, c, m_grid->TextMatrix(lFrom, c));
    const QString number = m_grid->TextMatrix(lFrom, 0);
    if (isLocaleNumber(number))
        m_grid->setTextMatrix(lTo, 0, QString::number(qint64(std::llround(vb::Val(number))) + 1));
    m_grid->setRowData(lTo, m_grid->RowData(lFrom));
}

int ctlEditGrid::InsertOneLine(int iKeepOldLine)
{
    const int at = m_grid->Row();
    if (at < 1 || at >= m_grid->Rows())
        return 0;
    const int row = m_grid->Row(), col = m_grid->Col(), rowSel = m_grid->RowSel(), colSel = m_grid->ColSel();
    HideCellEditors();
    // Every row from the current one down moves one place, blank rows as well, so a row
    // below a gap is never left standing twice. The last row must be free to drop off.
    const int last = m_grid->Rows() - 1;
    bool lastFree = m_grid->RowData(last) == 0;
    for (int c = 0; c < m_grid->Cols() && lastFree; ++c)
        lastFree = cellBlank(last, c);
    if (!lastFree) {
        m_grid->setRows(m_grid->Rows() + kGrowBy);
        for (int r = last + 1; r < m_grid->Rows(); ++r)
            m_grid->setRowHeight(r, kStandardRowHeight);
    }
    const QString ownNumber = m_grid->TextMatrix(at, 0);
    m_grid->insertBlankRows(at, 1);
    m_grid->removeRows(m_grid->Rows() - 1, 1);
    m_grid->setRowHeight(at, kStandardRowHeight);
    // The moved rows keep their data and styles; their line numbers grow with them.
    for (int r = at + 1; r < m_grid->Rows(); ++r) {
        const QString number = m_grid->TextMatrix(r, 0);
        if (isLocaleNumber(number))
            m_grid->setTextMatrix(r, 0, QString::number(qint64(std::llround(vb::Val(number))) + 1));
    }
    if (iKeepOldLine == -1) {
        m_grid->copyWholeRow(at + 1, at);
    }
    m_grid->setTextMatrix(at, 0, ownNumber);
    m_grid->placeCurrent(row, col, rowSel, colSel);
    return 0;
}

void ctlEditGrid::DeleteGridRows()
{
    HideCellEditors();
    const int n = m_grid->Rows();
    const int lo = std::min(m_grid->Row(), m_grid->RowSel());
    const int hi = std::max(m_grid->Row(), m_grid->RowSel());
    if (lo < 1)
        return;
    m_grid->removeRows(lo, hi - lo + 1);
    m_grid->setRows(n);
}

void ctlEditGrid::RemoveItemByName(const QString& sItemName)
{
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (m_grid->TextMatrix(r, 1) == sItemName) {
            RemoveItem(r);
            return;
        }
    }
}

int ctlEditGrid::RowOperation(int iOperation)
{
    switch (iOperation) {
    case OpCut:
        m_cutPending = true;
        m_cutSerial = m_grid->rowSerial(m_grid->Row());
        m_clipText = m_grid->Clip();
        m_clipRowData = m_grid->RowData(m_grid->Row());
        return 0;
    case OpCopy:
        cancelPendingCut();
        m_clipText = m_grid->Clip();
        m_clipRowData = m_grid->RowData(m_grid->Row());
        return 0;
    case OpPaste: {
        HideCellEditors();
        const int source = m_cutPending ? m_grid->rowOfSerial(m_cutSerial) : -1;
        if (source >= 1) {
            const int rowsBefore = m_grid->Rows();
            m_grid->removeRows(source, 1);
            InsertOneLine(-1);
            m_grid->setClip(m_clipText);
            m_grid->setRowData(m_grid->Row(), m_clipRowData);
            m_grid->resetRowStyles(m_grid->Row());
            RefreshItemNumber();
            // The removed row comes back as an empty one at the end.
            const int add = std::max(1, rowsBefore - m_grid->Rows());
            const int old = m_grid->Rows();
            m_grid->setRows(old + add);
            for (int r = old; r < m_grid->Rows(); ++r)
                m_grid->setRowHeight(r, kStandardRowHeight);
        } else if (!m_clipText.isEmpty()) {
            m_grid->setClip(m_clipText);
            m_grid->setRowData(m_grid->Row(), -1);
        }
        cancelPendingCut();
        return 0;
    }
    case OpDelete: {
        HideCellEditors();
        const int row = m_grid->Row();
        if (row >= 1 && row < m_grid->Rows()) {
            m_grid->removeRows(row, 1);
            m_grid->setRows(m_grid->Rows() + 1);
            m_grid->setRowHeight(m_grid->Rows() - 1, kStandardRowHeight);
        }
        cancelPendingCut();
        return 0;
    }
    case OpHasContent:
        return m_clipText.isEmpty() ? 0 : -1;
    case OpEmpty:
        m_clipText.clear();
        return -1;
    default:
        return 0;
    }
}

int ctlEditGrid::GetSelRow(const QString& sValue, int iCol) const
{
    for (int r = 1; r < m_grid->Rows(); ++r)
        if (m_grid->TextMatrix(r, iCol) == sValue)
            return r;
    return m_grid->Rows();
}

int ctlEditGrid::Duplicate(const QString& sText, int iCol, int lCurrLineNo) const
{
    for (int r = 1; r < m_grid->Rows(); ++r)
        if (r != lCurrLineNo && m_grid->TextMatrix(r, iCol) == sText)
            return r;
    return 0;
}

int ctlEditGrid::LastEditRow()
{
    int last = 0;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (!rowFilled(r))
            break;
        m_grid->setTextMatrix(r, 0, QString::number(r));
        last = r;
    }
    return last;
}

int ctlEditGrid::RefreshItemNumber() { return LastEditRow(); }

void ctlEditGrid::SetLastLineNumber(int lLineNo)
{
    m_grid->setTextMatrix(GetLastEditRow(), 0, QString::number(lLineNo));
}

void ctlEditGrid::SetLineNumber(int lCurLine, int lLineNo)
{
    m_grid->setTextMatrix(lCurLine, 0, QString::number(lLineNo));
}

void ctlEditGrid::ResetLineNumber()
{
    for (int r = std::max(1, m_grid->Row()); r < m_grid->Rows(); ++r)
        if (!cellBlank(r, 0))
            m_grid->setTextMatrix(r, 0, QString::number(r));
}

void ctlEditGrid::Sort(int SortID)
{
    HideCellEditors();
    m_grid->setSort(SortID);
    PackGrid();
}

void ctlEditGrid::PackGrid()
{
    // Whole rows move, their record keys and styles with their texts, so a save after a sort
    // still writes each record from its own row.
    const int key = m_grid->Col();
    int next = 0;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (!cellBlank(r, key))
            continue;
        if (next == 0)
            next = r + 1;
        int found = -1;
        for (int i = std::max(next, r + 1); i < m_grid->Rows(); ++i) {
            if (!cellBlank(i, key)) {
                found = i;
                break;
            }
        }
        if (found < 0)
            continue;
        m_grid->copyWholeRow(found, r);
        for (int c = 0; c < m_grid->Cols(); ++c)
            m_grid->setTextMatrix(found, c, QString());
        m_grid->setRowData(found, 0);
        m_grid->resetRowStyles(found);
        next = found + 1;
    }
}

// ---- row styles, selection and texts --------------------------------------------------------

void ctlEditGrid::SetRowStrikeThrough(bool iFlag)
{
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
    m_grid->setFillStyle(1);
    m_grid->setCellFontStrikeThrough(iFlag);
    m_grid->setFillStyle(0);
}

void ctlEditGrid::ToggleRowStrikeThrough()
{
    HideCellEditors();
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
    const bool struck = m_grid->CellFontStrikeThrough();
    m_grid->setFillStyle(1);
    m_grid->setCellFontStrikeThrough(!struck);
    m_grid->setFillStyle(0);
}

void ctlEditGrid::SetRowStyle(int iRow, const QString& strStyle, bool iSet)
{
    m_grid->setRow(iRow);
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
    m_grid->setFillStyle(1);
    if (strStyle == QLatin1String("Bold")) {
        m_grid->setCellFontBold(iSet);
    } else if (strStyle == QLatin1String("Italic")) {
        m_grid->setCellFontItalic(iSet);
    } else if (strStyle == QLatin1String("StrickThrough")) {
        m_grid->setCellFontStrikeThrough(iSet);
    } else if (strStyle == QLatin1String("UnderLine")) {
        m_grid->setCellFontUnderline(iSet);
    } else {
        m_grid->setCellFontStrikeThrough(iSet);
        m_grid->setCellFontUnderline(iSet);
        m_grid->setCellFontItalic(iSet);
        m_grid->setCellFontBold(iSet);
    }
    m_grid->setFillStyle(0);
}

void ctlEditGrid::SetCellForeColor(int lRow, int lCol, VbColor lColor)
{
    m_grid->setRow(lRow);
    m_grid->setCol(lCol);
    m_grid->setCellForeColor(lColor);
}

void ctlEditGrid::SetRowForeColor(int lRow, VbColor lColor)
{
    m_grid->setRow(lRow);
    const int col = m_grid->Col();
    m_grid->setCol(1);
    m_grid->setColSel(m_grid->Cols() - 1);
    m_grid->setFillStyle(1);
    m_grid->setCellForeColor(lColor);
    m_grid->setFillStyle(0);
    m_grid->setCol(col);
}

void ctlEditGrid::PaintRowForeColor(int lRow, VbColor lColor)
{
    m_grid->setRowForeColor(lRow, 1, m_grid->Cols() - 1, lColor);
}

void ctlEditGrid::SetRowHeight(int Height, int iStart, int* heightUsed)
{
    if (Height <= 0)
        Height = kStandardRowHeight;
    if (heightUsed)
        *heightUsed = Height;
    for (int r = std::max(0, iStart); r < m_grid->Rows(); ++r)
        m_grid->setRowHeight(r, Height);
}

void ctlEditGrid::SelectOneRow()
{
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
}

void ctlEditGrid::SelectGridAll()
{
    m_grid->setRow(1);
    m_grid->setCol(0);
    m_grid->setRowSel(m_grid->Rows() - 1);
    m_grid->setColSel(m_grid->Cols() - 1);
}

void ctlEditGrid::SelectGridNone()
{
    m_grid->setRowSel(0);
    m_grid->setColSel(0);
    m_grid->setRow(0);
    m_grid->setCol(0);
}

QString ctlEditGrid::GetHightLightValue() const
{
    return m_grid->TextMatrix(m_grid->RowSel(), m_grid->ColSel());
}

void ctlEditGrid::SetGridClip(const QString& sText)
{
    SelectGridAll();
    m_grid->setClip(sText);
    SelectGridNone();
}

QString ctlEditGrid::CurrentRowStr()
{
    m_grid->setCol(0);
    m_grid->setColSel(m_grid->Cols() - 1);
    return m_grid->Clip();
}

QString ctlEditGrid::Grid2Str(QString& sSaparator)
{
    const int highLight = m_grid->HighLight();
    Q_UNUSED(highLight);
    m_grid->setHighLight(0);
    sSaparator = sSaparator.trimmed();
    const QString separator = sSaparator.isEmpty() ? QStringLiteral("\r\n") : sSaparator;
    QString out;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        m_grid->setRow(r);
        m_grid->setCol(0);
        m_grid->setColSel(m_grid->Cols() - 1);
        out += m_grid->Clip();
        out += separator;
        if (m_grid->TextMatrix(r, 1).isEmpty())
            break;
    }
    m_grid->setHighLight(2);
    return out;
}

QString ctlEditGrid::Grid2Str(const QString& sSaparator)
{
    QString separator = sSaparator;
    return Grid2Str(separator);
}

QString ctlEditGrid::RowToStr(int lRow, const QString& iEndCol) const
{
    const int end = int(std::llround(vb::Val(iEndCol)));
    QString out = m_grid->TextMatrix(lRow, 0);
    for (int c = 1; c < m_grid->Cols(); ++c) {
        if (end > 0 && end == c)
            break;
        out += QLatin1Char(',');
        out += m_grid->TextMatrix(lRow, c);
    }
    return out;
}

void ctlEditGrid::StrToRow(const QString& sStr, int lLine)
{
    if (lLine < 0 || lLine >= m_grid->Rows())
        return;
    const QStringList fields = sStr.split(QLatin1Char(','));
    // A text with fewer fields than the grid has columns empties the columns it lacks.
    for (int c = 1; c < m_grid->Cols(); ++c)
        m_grid->setTextMatrix(lLine, c, c < fields.size() ? fields[c] : QString());
}

double ctlEditGrid::ColTotal(int iCol) const
{
    double sum = 0;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        const QString text = m_grid->TextMatrix(r, iCol);
        if (!text.isEmpty() && vb::IsNumeric(text))
            sum += plainValue(text);
    }
    return sum;
}

// ---- stored design settings ------------------------------------------------------------------

namespace {

QVariant bagValue(const QVariantMap& bag, const QString& name, const QVariant& fallback)
{
    for (auto it = bag.cbegin(); it != bag.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return fallback;
}

} // namespace

void ctlEditGrid::ReadProperties(const QVariantMap& bag)
{
    ctlFlexGrid* g = m_grid;
    auto num = [&](const char* name, qint64 fallback) { return bagValue(bag, QString::fromLatin1(name), fallback).toLongLong(); };
    auto flag = [&](const char* name, bool fallback) { return bagValue(bag, QString::fromLatin1(name), fallback).toBool(); };
    auto text = [&](const char* name) { return bagValue(bag, QString::fromLatin1(name), QString()).toString(); };
    g->setForeColor(VbColor(num("ForeColor", vbSystemColor(8))));
    g->setBackColor(VbColor(num("BackColor", vbSystemColor(14))));
    QWidget::setEnabled(flag("Enabled", true));
    const QVariant font = bagValue(bag, QStringLiteral("Font"), QVariant());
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
    g->setCols(int(num("Cols", 2)));
    g->setFixedRows(int(num("FixedRows", 1)));
    g->setFixedCols(int(num("FixedCols", 1)));
    g->setFixedAlignment(0, int(num("FixedAlignment0", 0)));
    g->setFillStyle(int(num("FillStyle", 0)));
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
