#include "windows/recipe/frmRecipeBook.h"

#include "controls/CBalloonToolTip.h"
#include "controls/FigureColumns.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduBalloons.h"
#include "windows/helpers/HelperWindow.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace cw {
namespace {

constexpr int kMinimumRows = 20;   // the header row and 19 book rows
constexpr int kNameTwips = 2550;
constexpr int kDateTwips = 2200;
constexpr int kCellMarginPixels = 10;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

QString dateText(const QDateTime& when) { return vb::GeneralDateText(when); }

} // namespace

frmRecipeBook::frmRecipeBook(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRecipeBook"));
    setWindowTitle(QStringLiteral("Recipe Books"));
    setFixedSize(twipsToPixelsX(7215), twipsToPixelsY(4530));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, vbColorToQColor(0x00C0FFFF));
    setPalette(palette);

    auto* heading = new QLabel(QStringLiteral("Recipe Books Selection:"), this);
    heading->setObjectName(QStringLiteral("Label1_0"));
    heading->move(twipsToPixelsX(120), twipsToPixelsY(120));
    heading->adjustSize();
    auto* descHeading = new QLabel(QStringLiteral("Book Description:"), this);
    descHeading->setObjectName(QStringLiteral("Label1_1"));
    descHeading->move(twipsToPixelsX(3240), twipsToPixelsY(120));
    descHeading->adjustSize();

    m_grid = new ctlFlexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdRecipes"));
    m_grid->setGeometry(twipsRect(120, 360, 2895, 3615));
    m_grid->setCols(4);
    m_grid->setRows(kMinimumRows);
    m_grid->setFixedCols(0);

    m_desc = new ctlRichText(this);
    m_desc->setObjectName(QStringLiteral("rtbDesc"));
    m_desc->setGeometry(twipsRect(3120, 360, 3975, 3615));
    m_desc->setReadOnly(true);

    m_website = new QLabel(this);
    m_website->setObjectName(QStringLiteral("lblWebsite"));
    m_website->move(twipsToPixelsX(3240), twipsToPixelsY(4200));
    m_website->setCursor(Qt::PointingHandCursor);
    m_website->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline; background: transparent;"));
    m_website->installEventFilter(this);

    // Alt+O is the main menu's Open, which a window in the work area must not take.
    m_open = new QPushButton(QStringLiteral("Ope&n"), this);
    m_open->setObjectName(QStringLiteral("cmdOpen"));
    m_open->setGeometry(twipsRect(360, 4080, 855, 375));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(twipsRect(1920, 4080, 855, 375));
    // Enter opens the chosen book, from the list as from the button.
    m_open->setDefault(true);
    m_grid->installEventFilter(this);

    connect(m_cancel, &QPushButton::clicked, this, &frmRecipeBook::unload);
    closeOnEscape(this, [this] { unload(); });
    connect(m_open, &QPushButton::clicked, this, [this] { openChosenBook(); });
    connect(m_grid, &ctlFlexGrid::RowColChange, this, [this] { showCurrentRow(); });
    connect(m_grid, &ctlFlexGrid::Click, this, [this] { showCurrentRow(); });
    connect(m_grid, &ctlFlexGrid::DblClick, this, [this] {
        if (m_open->isEnabled())
            openChosenBook();
    });
    connect(m_grid, &ctlFlexGrid::MouseUp, this, [this](int& button, int&, float&, float&) {
        if (button == 2 && mainWindow()) {
            // The choice comes back to the window in front, which is this one then.
            activateWindow();
            m_grid->setFocus();
            mainWindow()->ShowPopupMenu({QString(), m_showPath ? QStringLiteral(" Not Show Path") : QStringLiteral("Show Path")},
                                        m_grid->objectName());
        }
        if (gBalloonToolTip)
            gBalloonToolTip->Destroy();
    });
    connect(m_grid, &ctlFlexGrid::MouseMove, this, [this](int&, int&, float& x, float& y) { showPathBalloon(x, y); });
    ShowReset();
    enableOpenButton();
}

void frmRecipeBook::ShowReset()
{
    m_books.clear();
    for (int r = 0; r < m_grid->Rows(); ++r)
        for (int c = 0; c < m_grid->Cols(); ++c)
            m_grid->setTextMatrix(r, c, QString());
}

void frmRecipeBook::Folioseed(const QString& sShortName, const QString& sName, const QString& sLastAccessDate,
                              const QString& sPath)
{
    mduCartwise::RecipeBookEntry book;
    book.shortName = sShortName;
    book.path = sName;
    book.folder = sPath;
    book.lastOpen = vb::IsDate(sLastAccessDate) ? vb::CDate(sLastAccessDate) : QDateTime();
    addBook(book);
}

void frmRecipeBook::addBook(const mduCartwise::RecipeBookEntry& book)
{
    m_books.append(book);
}

void frmRecipeBook::ShowRecipeBooks()
{
    // Sorted by the dates themselves: their texts ("1/12/2026" before "9/3/2026") would not be.
    std::stable_sort(m_books.begin(), m_books.end(), [](const auto& a, const auto& b) {
        if (a.lastOpen != b.lastOpen)
            return a.lastOpen > b.lastOpen;
        return a.path < b.path;
    });
    m_grid->setRows(std::max<int>(kMinimumRows, int(m_books.size()) + 1));
    // A book's name and its date read whole, the open book's name in bold and a date with its
    // time of day in every locale; past the grid's frame the grid scrolls, and the grid's fitting
    // of its figures takes no room back from either column.
    QFont bold = m_grid->font();
    bold.setBold(true);
    const QFontMetrics nameMetrics(bold);
    const QFontMetrics dateMetrics(m_grid->font());
    int nameTwips = kNameTwips;
    int dateTwips = kDateTwips;
    for (const auto& book : m_books) {
        nameTwips = std::max(nameTwips, pixelsToTwipsX(nameMetrics.horizontalAdvance(book.shortName) + kCellMarginPixels));
        dateTwips = std::max(dateTwips, pixelsToTwipsX(dateMetrics.horizontalAdvance(dateText(book.lastOpen)) + kCellMarginPixels));
    }
    m_grid->setColWidth(0, nameTwips);
    m_grid->setColWidth(1, dateTwips);
    FigureColumns::SetColFloor(m_grid, 0, nameTwips);
    FigureColumns::SetColFloor(m_grid, 1, dateTwips);
    m_grid->setColWidth(2, 0);
    m_grid->setColWidth(3, 0);
    fitGridToColumns(nameTwips + dateTwips);
    m_grid->setTextMatrix(0, 0, QStringLiteral("Recipe Book"));
    m_grid->setTextMatrix(0, 1, QStringLiteral("Last Open Date"));
    int openRow = 1;
    const QString open = QFileInfo(gRecipeDatabasePath).absoluteFilePath();
    for (int i = 0; i < m_grid->Rows() - 1; ++i) {
        const int row = i + 1;
        const bool isBook = i < m_books.size();
        m_grid->setTextMatrix(row, 0, isBook ? m_books[i].shortName : QString());
        m_grid->setTextMatrix(row, 1, isBook ? dateText(m_books[i].lastOpen) : QString());
        m_grid->setTextMatrix(row, 2, isBook ? m_books[i].path : QString());
        m_grid->setTextMatrix(row, 3, isBook ? m_books[i].folder : QString());
        m_grid->setRow(row);
        m_grid->setCol(0);
        const bool isOpen = isBook && QFileInfo(m_books[i].path).absoluteFilePath().compare(open, Qt::CaseInsensitive) == 0;
        m_grid->setCellFontBold(isOpen);
        if (isOpen)
            openRow = row;
    }
    // Marking the rows scrolled the list down to its last one, and choosing the open book then
    // scrolled back only to it: the newer books above it stayed out of view.
    m_grid->setTopRow(1);
    m_grid->setRow(openRow);
    m_grid->setCol(0);
    showCurrentRow();
    raiseChildWindow(this);
    // The list has the keyboard, its chosen book marked: arrows choose, Enter opens.
    m_grid->setFocus(Qt::OtherFocusReason);
}

void frmRecipeBook::fitGridToColumns(int columnsTwips)
{
    // The list was narrower than its two columns: the date read "L". It widens to hold both with
    // its frame and scroll bar, the description moves right of it, and the window grows by as much.
    const int frame = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width() + 4;
    const int needed = twipsToPixelsX(columnsTwips) + frame;
    const QRect designed = twipsRect(120, 360, 2895, 3615);
    const int width = std::max(designed.width(), needed);
    m_grid->setGeometry(designed.left(), designed.top(), width, designed.height());
    const QRect desc = twipsRect(3120, 360, 3975, 3615);
    const int shift = width - designed.width();
    m_desc->setGeometry(desc.translated(shift, 0));
    if (auto* heading = findChild<QLabel*>(QStringLiteral("Label1_1")))
        heading->move(twipsToPixelsX(3240) + shift, heading->y());
    m_website->move(twipsToPixelsX(3240) + shift, m_website->y());
    const QSize grown = QSize(twipsToPixelsX(7215) + shift, twipsToPixelsY(4530)) - size();
    setFixedSize(size() + grown);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setFixedSize(sub->size() + grown);
}

void frmRecipeBook::GetDescription()
{
    const QString path = mduCartwise::RecipeBookDescriptionFile(m_grid->TextMatrix(m_grid->Row(), 2));
    m_desc->clear();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    if (path.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive))
        m_desc->setTextRTF(text);
    else
        m_desc->setText(text);
}

void frmRecipeBook::PopupMenuAction(const QString& ActiveBy, int Index)
{
    if (ActiveBy == m_grid->objectName() && Index == 1)
        m_showPath = !m_showPath;
}

void frmRecipeBook::showCurrentRow()
{
    GetDescription();
    m_website->setText(mduCartwise::WebLinkInText(m_desc->Text()));
    m_website->adjustSize();
    enableOpenButton();
}

void frmRecipeBook::showPathBalloon(float x, float y)
{
    const int row = m_grid->MouseRow();
    if (m_showPath && row != m_balloonRow && row > 0 && !m_grid->TextMatrix(row, 0).isEmpty()) {
        mduFormLib::ShowBalloon(m_grid, m_grid->TextMatrix(row, 0) + QStringLiteral(" Path"), m_grid->TextMatrix(row, 3),
                                int(x), int(y), 0);
        m_balloonRow = row;
    } else if (m_grid->TextMatrix(row, 0).isEmpty() && gBalloonToolTip) {
        gBalloonToolTip->Destroy();
    }
}

void frmRecipeBook::enableOpenButton()
{
    m_open->setEnabled(!m_grid->TextMatrix(m_grid->Row(), 0).trimmed().isEmpty());
}

bool frmRecipeBook::openChosenBook()
{
    const int row = m_grid->Row();
    const QString path = m_grid->TextMatrix(row, 2);
    const QString folder = m_grid->TextMatrix(row, 3);
    if (path.trimmed().isEmpty())
        return false;
    const QString previousPath = gRecipeDatabasePath;
    const QString previousFolder = gRecipeBookFolder;
    if (s_beforeOpen && !s_beforeOpen())
        return false;
    if (gRecipeDatabase && gRecipeDatabase->IsOpen())
        gRecipeDatabase->CloseDatabase();
    gRecipeDatabasePath = path;
    gRecipeBookFolder = folder;
    if (!mduCartwise::OpenRecipeDatabase()) {
        gRecipeDatabasePath = previousPath;
        gRecipeBookFolder = previousFolder;
        const bool back = mduCartwise::OpenRecipeDatabase();
        MessageBox box;
        box.title = QStringLiteral("Recipe Books");
        box.icon = MsgIcon::Exclamation;
        box.text = QStringLiteral("The recipe book %1 could not be opened.").arg(m_grid->TextMatrix(row, 0))
                 + (back ? QStringLiteral(" %1 stays open.").arg(QFileInfo(previousPath).fileName()) : QString());
        messages().show(box);
        return false;
    }
    // Copied first: the close hands the chooser over for deletion, and the import that may
    // follow runs boxes and dialogs of its own.
    const std::function<void()> afterOpen = m_afterOpen ? m_afterOpen : s_afterOpen;
    unload();
    if (afterOpen)
        afterOpen();
    return true;
}

void frmRecipeBook::unload()
{
    // In the main window the frame closes with the list: closing the list alone left an empty
    // frame standing in the work area.
    mduFormLib::PlacedWindow(this)->close();
}

bool frmRecipeBook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_open->isEnabled())
                openChosenBook();
            return true;
        }
    }
    if (watched == m_website && event->type() == QEvent::MouseButtonRelease && !m_website->text().isEmpty())
        mduLib::OpenDocument(m_website->text());
    return QWidget::eventFilter(watched, event);
}

} // namespace cw
