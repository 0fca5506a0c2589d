/*
 * Shows help pages in a text browser beside a searchable keyword list, in a window of its own.
 * Open hands out the one window and makes it when there is none; ShowPage and ShowIndex then fill
 * it and bring it forward. Followed links and chosen index entries do not load a page themselves:
 * local files go through mduFormLib, other addresses to the desktop. The list widget and m_entries
 * run in step, row for row, and lookUp hides rows instead of removing them, so a row number still
 * finds its entry.
 */
#include "windows/helpers/frmHelp.h"

#include "lib/Globals.h"
#include "platform/Desktop.h"
#include "shell/MainWindowApi.h"
#include "windows/helpers/HelperWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace cw {
namespace {

QPointer<frmHelp>& theWindow()
{
    // The window deletes itself when it is closed, and a parent window deletes it as its child.
    // QPointer turns null in both cases, so Open makes a new window instead of returning a dead
    // pointer.
    static QPointer<frmHelp> window;
    return window;
}

} // namespace

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Cartwise Help"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
    contents->setObjectName(QStringLiteral("cmdContents"));
    auto* index = new QPushButton(QStringLiteral("&Index"), this);
    index->setObjectName(QStringLiteral("cmdIndex"));
    m_back = new QPushButton(QStringLiteral("&Back"), this);
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_forward = new QPushButton(QStringLiteral("&Forward"), this);
    m_forward->setObjectName(QStringLiteral("cmdForward"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {contents, index, m_back, m_forward})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* indexPane = new QWidget(this);
    auto* lookForLabel = new QLabel(QStringLiteral("&Look for:"), indexPane);
    m_lookFor = new QLineEdit(indexPane);
    m_lookFor->setObjectName(QStringLiteral("txtIndex"));
    m_lookFor->setClearButtonEnabled(true);
    lookForLabel->setBuddy(m_lookFor);
    m_index = new QListWidget(indexPane);
    m_index->setObjectName(QStringLiteral("lstIndex"));
    auto* indexLayout = new QVBoxLayout(indexPane);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    indexLayout->addWidget(lookForLabel);
    indexLayout->addWidget(m_lookFor);
    indexLayout->addWidget(m_index);

    m_page = new QTextBrowser(this);
    m_page->setObjectName(QStringLiteral("txtPage"));
    // Links are followed here: a missing page gets a box, an outside address the browser.
    m_page->setOpenLinks(false);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(indexPane);
    split->addWidget(m_page);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 620});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split);
    resize(880, 640);

    connect(contents, &QPushButton::clicked, this, [] { mduFormLib::ShowHelpContents(); });
    connect(index, &QPushButton::clicked, this, &frmHelp::ShowIndex);
    connect(m_back, &QPushButton::clicked, m_page, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_page, &QTextBrowser::forward);
    connect(m_page, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    connect(m_page, &QTextBrowser::anchorClicked, this, &frmHelp::followLink);
    connect(m_lookFor, &QLineEdit::textChanged, this, &frmHelp::lookUp);
    // Enter opens the current row, which lookUp has already set to the best match for the typed
    // word.
    connect(m_lookFor, &QLineEdit::returnPressed, this, [this] { openIndexEntry(m_index->currentRow()); });
    connect(m_index, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openIndexEntry(m_index->row(item)); });
    // The browser reports changes in its history by signal, so both buttons start disabled until
    // there is a page to go to.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    closeOnEscape(this, [this] { close(); });
    // The list is filled last, because loadIndex writes to m_index and reads the search box.
    loadIndex();
}

frmHelp* frmHelp::Open()
{
    if (!theWindow()) {
        MainWindowApi* main = mainWindow();
        theWindow() = new frmHelp(main ? main->window() : nullptr);
    }
    return theWindow();
}

QString frmHelp::currentPage() const
{
    return m_page->source().toLocalFile();
}

bool frmHelp::ShowPage(const QString& path)
{
    // For "C:/Help/print.htm#margins" the file is "C:/Help/print.htm" and the fragment "margins".
    // The file test needs the path alone; when it fails, the page and the window stay as they
    // were.
    const QString file = path.section(u'#', 0, 0);
    if (!QFileInfo(file).isFile())
        return false;
    // The fragment is set separately, because fromLocalFile would take "#" as part of the file
    // name.
    QUrl url = QUrl::fromLocalFile(file);
    if (path.contains(u'#'))
        url.setFragment(path.section(u'#', 1));
    // The same address is not set again, so the reader keeps the place reached in the page.
    if (m_page->source() != url)
        m_page->setSource(url);
    bringToFront();
    return true;
}

void frmHelp::ShowIndex()
{
    loadIndex();
    bringToFront();
    // A page already open stays; the contents page fills the pane only when nothing has been shown
    // yet.
    if (m_page->source().isEmpty() && QFileInfo(mduFormLib::HelpContentsPath()).isFile())
        m_page->setSource(QUrl::fromLocalFile(mduFormLib::HelpContentsPath()));
    m_lookFor->setFocus();
    m_lookFor->selectAll();
}

void frmHelp::bringToFront()
{
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void frmHelp::loadIndex()
{
    m_entries = mduFormLib::ReadHelpIndex(gHelpFolder);
    m_index->clear();
    for (const mduFormLib::HelpIndexEntry& e : std::as_const(m_entries)) {
        auto* item = new QListWidgetItem(e.keyword, m_index);
        item->setToolTip(e.title);
    }
    // The same keyword on several pages says which page each line opens.
    for (int i = 0; i < m_entries.size(); ++i) {
        // Only direct neighbours are compared, without regard to case, so this relies on equal
        // keywords standing next to each other in m_entries. For "Print", "print", "Report" the
        // first two rows get their page title in brackets and the third stays plain.
        const bool shared = (i > 0 && m_entries[i - 1].keyword.compare(m_entries[i].keyword, Qt::CaseInsensitive) == 0)
                            || (i + 1 < m_entries.size()
                                && m_entries[i + 1].keyword.compare(m_entries[i].keyword, Qt::CaseInsensitive) == 0);
        if (shared)
            m_index->item(i)->setText(m_entries[i].keyword + QStringLiteral(" (") + m_entries[i].title + u')');
    }
    // The rows are new and all visible, so the word still in the search box is applied again.
    lookUp(m_lookFor->text());
}

// Filters the list and picks the row to select. With "pri" and the keywords "Default printer",
// "Print", "Printing", all three stay visible; best is first row 0, moves to row 1 because "Print"
// begins with the word, and stays there. An empty word shows the whole list and picks its first
// row.
void frmHelp::lookUp(const QString& text)
{
    const QString word = text.trimmed();
    int best = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        const QString& keyword = m_entries[i].keyword;
        const bool shown = word.isEmpty() || keyword.contains(word, Qt::CaseInsensitive);
        m_index->item(i)->setHidden(!shown);
        if (!shown)
            continue;
        // A keyword that begins with the word goes before one that only holds it.
        if (best < 0 || (keyword.startsWith(word, Qt::CaseInsensitive)
                         && !m_entries[best].keyword.startsWith(word, Qt::CaseInsensitive)))
            best = i;
    }
    // Without a match this is row -1, which clears the selection, so that Enter opens nothing.
    m_index->setCurrentRow(best);
    if (best >= 0)
        m_index->scrollToItem(m_index->item(best));
}

void frmHelp::openIndexEntry(int row)
{
    // A hidden row can't be opened, even if it is still the current one.
    if (row < 0 || row >= m_entries.size() || m_index->item(row)->isHidden())
        return;
    mduFormLib::ShowHelpPage(m_entries[row].page);
}

void frmHelp::followLink(const QUrl& link)
{
    // Links in a page may be relative; they are resolved against the page now shown before it is
    // decided where they lead.
    const QUrl url = m_page->source().resolved(link);
    if (!url.isLocalFile()) {
        desktop().openUrl(url);
        return;
    }
    // toLocalFile drops the fragment, so it is put back in the "file#anchor" form that ShowPage
    // splits.
    QString path = url.toLocalFile();
    if (url.hasFragment())
        path += u'#' + url.fragment();
    mduFormLib::ShowHelpPage(path);
}

} // namespace cw
