/*
 * Lets the user pick a kind of search from a grid and opens the product search window in that
 * mode. The constructor builds the controls and hands over to ShowSearch, which fills the grid,
 * the description and the website label. From then on the grid's signals keep the description and
 * the Open button in step with the current row, and OpenSearch acts on that row. The name of the
 * kind opened last is kept in a state object apart from the window: OpenSearch writes it and
 * FillSearchList reads it.
 */
#include "windows/helpers/frmSearch.h"

#include "controls/ctlFlexGrid.h"
#include "lib/mduDesktop.h"
#include "lib/mduLibNumbers.h"
#include "lib/mduRtf.h"
#include "shell/MainWindowApi.h"
#include "shell/WindowRegistry.h"
#include "shell/services/mduTranslate.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTextEdit>

namespace cw {
namespace {

const QString kForm = QStringLiteral("frmSearch");
const QString kSearchForm = QStringLiteral("frmProductSearch");
// Row 0 is the heading and the kinds start at row 1. The rows below them stay blank, and
// EnableOpenButton keeps Open off on a blank row.
constexpr int kRows = 20;
// Opens the product search window, so the window it opens is the one the menu opens.
constexpr int kSearchGroup = 1;
constexpr int kSearchIndex = 14;

struct SearchKind {
    const char* name;
    const char* number;
    const char* description;
};
// The order here is the grid order: entry i stands in row i + 1, and GetDescription goes back with
// row - 1. The number travels on its own in column 1, so it need not follow the position.
const SearchKind kKinds[] = {
    {"Shopping Item Search", "1",
     "Shopping Item Search is used for searching the names of shopping item with various options."},
    {"Recipe Search", "2", "Recipe Search is used for searching the names and descritions of Search with various options."},
};

// Holds the name of the kind rather than its number, since FillSearchList compares names to find
// the row to show in bold.
struct SearchState {
    QString remembered;
};

std::shared_ptr<SearchState> state()
{
    return helperState<SearchState>(kForm);
}

} // namespace

frmSearch::frmSearch(QWidget* parent) : HelperWindow(kForm, 5400, 4500, parent)
{
    setWindowTitle(QStringLiteral("Search"));
    auto* listLabel = new QLabel(QStringLiteral("Recipe Books Selection:"), this);
    listLabel->setObjectName(QStringLiteral("lblSearch"));
    m_grid = new ctlFlexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdSearch"));
    auto* descLabel = new QLabel(QStringLiteral("Book Description:"), this);
    descLabel->setObjectName(QStringLiteral("lblDesc"));
    m_desc = new QTextEdit(this);
    m_desc->setObjectName(QStringLiteral("rtbDesc"));
    m_desc->setReadOnly(true);
    // Alt+O is the main menu's Open: a window in the work area that took it opened a search
    // where the person asked for the menu.
    m_open = new QPushButton(QStringLiteral("Ope&n"), this);
    m_open->setObjectName(QStringLiteral("cmdOpen"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_website = new QLabel(this);
    m_website->setObjectName(QStringLiteral("lblWebsite"));
    m_website->setCursor(Qt::PointingHandCursor);
    m_website->installEventFilter(this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(listLabel, 0, 0, 1, 2);
    layout->addWidget(m_grid, 1, 0, 1, 2);
    layout->addWidget(descLabel, 2, 0, 1, 2);
    layout->addWidget(m_desc, 3, 0, 1, 2);
    layout->addWidget(m_website, 4, 0, 1, 2);
    layout->addWidget(m_open, 5, 0);
    layout->addWidget(m_cancel, 5, 1);
    layout->setRowStretch(1, 3);
    layout->setRowStretch(3, 2);

    connect(m_grid, &ctlFlexGrid::Click, this, [this] {
        rowChosen();
        m_grid->setFocus();
    });
    // Going back to column 0 can raise this signal again; the test on Col ends it there, because a
    // second pass finds the column already 0.
    connect(m_grid, &ctlFlexGrid::RowColChange, this, [this] {
        rowChosen();
        if (m_grid->Col() != 0)
            m_grid->setCol(0);
    });
    connect(m_grid, &ctlFlexGrid::KeyDown, this, [this](int&, int&) {
        m_grid->setColSel(0);
        m_grid->setFocus();
        EnableOpenButton();
    });
    connect(m_grid, &ctlFlexGrid::DblClick, this, [this] {
        if (m_open->isEnabled())
            OpenSearch();
    });
    connect(m_open, &QPushButton::clicked, this, &frmSearch::OpenSearch);
    connect(m_cancel, &QPushButton::clicked, this, [this] { helperFrame(this)->close(); });
    // Comes last because it uses the grid, the description box, the button and the label made
    // above.
    ShowSearch();
}

QString frmSearch::RememberedSearch()
{
    return state()->remembered;
}

void frmSearch::ShowSearch()
{
    m_grid->setRows(kRows);
    m_grid->setCols(2);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(0);
    m_grid->setColWidth(0, 2550);
    // A width of 0 hides the number column, while OpenSearch can still read it through TextMatrix.
    m_grid->setColWidth(1, 0);
    m_grid->setTextMatrix(0, 0, QStringLiteral("Search Window"));
    m_grid->setRow(1);
    FillSearchList();
    GetDescription(mduLib::CNumberText(m_grid->Row()));
    EnableOpenButton();
    MainWindowApi* main = mainWindow();
    QString address;
    // Without a main window the address stays empty, and eventFilter then ignores clicks on the
    // label.
    if (main && main->window())
        QMetaObject::invokeMethod(main->window(), "InternetSearch", Qt::DirectConnection, Q_RETURN_ARG(QString, address));
    m_website->setText(address);
    mduFormLib::TranslateForm(this);
}

void frmSearch::FillSearchList()
{
    const QString remembered = state()->remembered;
    // The bold font goes to the current cell, so the loop has to move the grid's position; this
    // keeps the row to end on. With "Recipe Search" remembered it becomes 2, with nothing
    // remembered it stays 1.
    int current = 1;
    for (int i = 0; i < int(std::size(kKinds)); ++i) {
        const int row = i + 1;
        const QString name = QString::fromLatin1(kKinds[i].name);
        m_grid->setTextMatrix(row, 0, name);
        m_grid->setTextMatrix(row, 1, QString::fromLatin1(kKinds[i].number));
        if (!remembered.isEmpty() && name == remembered) {
            m_grid->setRow(row);
            m_grid->setCol(0);
            m_grid->setCellFontBold(true);
            current = row;
        }
    }
    m_grid->setRow(current);
    m_grid->setCol(0);
    m_grid->setColSel(0);
}

void frmSearch::GetDescription(const QString& index)
{
    bool ok = false;
    const int row = index.trimmed().toInt(&ok);
    // "2" picks kKinds[1]; "0", "3" or text that is no number gives an empty description. The
    // range test also keeps row - 1 inside the array.
    const bool known = ok && row >= 1 && row <= int(std::size(kKinds));
    mduRtf::ReadRtf(*m_desc->document(), known ? QString::fromLatin1(kKinds[row - 1].description) : QString());
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_website && event->type() == QEvent::MouseButtonRelease && !m_website->text().isEmpty())
        mduLib::OpenDocument(m_website->text());
    return HelperWindow::eventFilter(watched, event);
}

void frmSearch::EnableOpenButton()
{
    m_open->setEnabled(!m_grid->TextMatrix(m_grid->Row(), 0).trimmed().isEmpty());
}

void frmSearch::rowChosen()
{
    GetDescription(mduLib::CNumberText(m_grid->Row()));
    m_grid->setColSel(0);
    EnableOpenButton();
}

void frmSearch::OpenSearch()
{
    const int row = m_grid->Row();
    const QString name = m_grid->TextMatrix(row, 0);
    if (name.trimmed().isEmpty())
        return;
    MainWindowApi* main = mainWindow();
    QWidget* mainWidget = main ? main->window() : nullptr;
    std::shared_ptr<SearchState> kept = state();
    // The search window's Window-menu entry carries its mode's caption: the old one goes before
    // the window comes back in the other mode.
    if (!kept->remembered.isEmpty() && mainWidget)
        QMetaObject::invokeMethod(mainWidget, "UpdateOpenedWindowItem", Qt::DirectConnection,
                                  Q_ARG(QString, kept->remembered), Q_ARG(int, 0));
    WindowRegistry& registry = WindowRegistry::instance();
    QWidget* search = registry.findForm(kSearchForm);
    if (!search)
        search = registry.openForm(kSearchForm);
    // The mode has to be set before the ReloadData call at the end, so that the reload finds the
    // new one. The number comes from the hidden column as text.
    if (search)
        QMetaObject::invokeMethod(search, "SetSearchID", Qt::DirectConnection,
                                  Q_ARG(int, int(qint16(m_grid->TextMatrix(row, 1).toInt()))));
    kept->remembered = name;
    // When the menu command is registered, the main window brings the search up through it;
    // otherwise the registry opens the form directly, and that result is the window to reload.
    if (main && registry.hasCommand(kSearchGroup, kSearchIndex))
        main->DoSoftwareMenuItem(kSearchGroup, kSearchIndex);
    else
        search = registry.openForm(kSearchForm);
    if (search)
        QMetaObject::invokeMethod(search, "ReloadData", Qt::DirectConnection);
    helperFrame(this)->close();
}

} // namespace cw
