/*
 * Lists leftover files, folders and database records by source, and deletes the ones the user
 * ticks. Choosing a source on the left runs its loader, and the loaders all end in showItems,
 * which replaces the location, the kind and the list together. Each list line carries its item's
 * key, and DeleteCheckedItems passes that key with the current kind to
 * mduDeleteManager::DeleteItem, so the two must always come from the same load. Deletion, whether
 * from the button or from the popup's Delete All, goes through the question in ConfirmDelete.
 * Signals of the list are blocked during bulk changes, so those methods set the Delete button
 * themselves.
 */
#include "windows/helpers/frmDeleteManager.h"

#include "data/DatabaseGlobals.h"
#include "lib/Globals.h"
#include "platform/MessageService.h"
#include "shell/MainWindowApi.h"
#include "shell/ShellGlobals.h"
#include "shell/services/mduStatus.h"
#include "shell/services/mduTranslate.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

namespace cw {
namespace {

using mduDeleteManager::Item;
using mduDeleteManager::Kind;

// Serves both as the tree's object name and as the popup's owner name, which PopupMenuAction
// compares to know that a choice is meant for this list.
const QString kList = QStringLiteral("tvList");

struct Source {
    const char* text;
    Kind kind;
};
// The order is tied to sourceKey: entry 0 here is position 1 there. A source added or moved in one
// must be added or moved in the other, or a kind would be loaded with another source's folder.
const Source kSources[] = {
    {"Backup Shopping Lists", Kind::Files},      {"Backup Budgets", Kind::Files},
    {"Recipe Books", Kind::RecipeBooks},         {"Unused Products", Kind::UnusedProducts},
    {"Clear All Bank Transactions", Kind::BankTransactions}, {"Clear All GL Transactions", Kind::LedgerTransactions},
    {"Delete Budget History", Kind::BudgetHistory}, {"Delete Backup Databases", Kind::BackupSets},
};

// The node key of each source: its folder, or the name of what it lists.
QString sourceKey(int position)
{
    // The folder globals are read at each call, so ChooseSource uses their present values, while
    // the keys stored on the nodes keep those from construction.
    switch (position) {
    case 1: return gShoppingListFolder + QStringLiteral("backup/");
    case 2: return gDocFolder + QStringLiteral("Tallybook/backup/");
    case 3: return gRecipesFolder;
    case 4: return QStringLiteral("Product");
    case 5: return QStringLiteral("GLBankTransaction");
    case 6: return QStringLiteral("GLAccountTransaction");
    case 7: return QStringLiteral("Budget History");
    case 8: return gDatabaseBackupFolder;
    default: return QString();
    }
}

} // namespace

frmDeleteManager::frmDeleteManager(QWidget* parent) : HelperWindow(QStringLiteral("frmDeleteManager"), 6780, 5370, parent)
{
    setWindowTitle(QStringLiteral("Clean Up Manager"));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0xC0));
    setPalette(back);

    m_tvSelection = new QTreeWidget(this);
    m_tvSelection->setObjectName(QStringLiteral("tvSelection"));
    m_tvSelection->setHeaderHidden(true);
    m_tvSelection->setRootIsDecorated(false);
    m_tvList = new QTreeWidget(this);
    m_tvList->setObjectName(kList);
    m_tvList->setHeaderHidden(true);
    m_tvList->setRootIsDecorated(false);
    auto* location = new QLabel(QStringLiteral("Location:"), this);
    location->setObjectName(QStringLiteral("Label1"));
    m_lblLocationPath = new QLabel(this);
    m_lblLocationPath->setObjectName(QStringLiteral("lblLocationPath"));
    m_lblLocationPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A data folder's path can be longer than the window is wide: the label takes the width the
    // window gives it and shortens the path to fit.
    m_lblLocationPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // eventFilter reaches through m_tvList for events of this label too, so the filter may go on
    // only after the list tree exists.
    m_lblLocationPath->installEventFilter(this);
    m_cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    m_cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(location, 0, 0);
    layout->addWidget(m_lblLocationPath, 0, 1, 1, 3);
    layout->addWidget(m_tvSelection, 1, 0, 1, 2);
    layout->addWidget(m_tvList, 1, 2, 1, 2);
    layout->addWidget(m_cmdDelete, 2, 2);
    layout->addWidget(m_cmdClose, 2, 3);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    layout->setColumnStretch(3, 1);

    for (int i = 0; i < int(std::size(kSources)); ++i) {
        auto* node = new QTreeWidgetItem(m_tvSelection, {QString::fromLatin1(kSources[i].text)});
        node->setData(0, Qt::UserRole, sourceKey(i + 1));
    }
    // A node's index counts from 0 and positions from 1. A node not at the top level would give
    // -1, hence position 0, which ChooseSource ignores.
    connect(m_tvSelection, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { ChooseSource(m_tvSelection->indexOfTopLevelItem(node) + 1); });
    // Ticking a box changes its item, and that is what makes Delete available after a fresh load.
    connect(m_tvList, &QTreeWidget::itemChanged, this, [this] { m_cmdDelete->setEnabled(true); });
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmDeleteManager::ConfirmDelete);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { helperFrame(this)->close(); });
    m_tvList->viewport()->installEventFilter(this);

    // Loads the first source, which needs both trees, the location label and the Delete button to
    // be made already.
    ChooseSource(1);
    mduFormLib::TranslateForm(this);
}

void frmDeleteManager::ChooseSource(int position)
{
    if (position < 1 || position > int(std::size(kSources)))
        return;
    // Setting the current item does not emit itemClicked, so this cannot call ChooseSource again.
    m_tvSelection->setCurrentItem(m_tvSelection->topLevelItem(position - 1));
    const QString key = sourceKey(position);
    // The key matters only for sources that are folders; the database loaders bring their own
    // location text.
    switch (kSources[position - 1].kind) {
    case Kind::Files: LoadFileList(key); break;
    case Kind::RecipeBooks:
    case Kind::BackupSets: LoadFolderList(key, kSources[position - 1].kind); break;
    case Kind::UnusedProducts: LoadCustomUnusedProduct(); break;
    case Kind::BankTransactions: LoadBankTransaction(); break;
    case Kind::LedgerTransactions: LoadGLTransaction(); break;
    case Kind::BudgetHistory: LoadBedgetHistory(); break;
    }
    // Comes after the load, since nothing in the new list is ticked yet.
    m_cmdDelete->setEnabled(false);
}

void frmDeleteManager::showItems(const QString& location, Kind kind, const QList<Item>& items)
{
    m_location = location;
    showLocation();
    m_kind = kind;
    // Blocks the tree widget's own signals, not those of its model, so the view still follows the
    // change while itemChanged stays quiet.
    const QSignalBlocker block(m_tvList);
    m_tvList->clear();
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(items.size());
    for (const Item& item : items) {
        // Nodes are made without a parent and added in one call, after which the tree owns them.
        auto* node = new QTreeWidgetItem({item.text});
        node->setData(0, Qt::UserRole, item.key);
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setCheckState(0, Qt::Unchecked);
        nodes.append(node);
    }
    m_tvList->addTopLevelItems(nodes);
}

void frmDeleteManager::LoadFileList(const QString& path)
{
    mduLib::ShowStatusMessage(QStringLiteral("Start loading file lists"));
    showItems(path, Kind::Files, mduDeleteManager::FileItems(path));
    mduLib::ShowStatusMessage(QStringLiteral("Loading file lists is completed"));
}

void frmDeleteManager::LoadFolderList(const QString& path, Kind kind)
{
    showItems(path, kind, mduDeleteManager::FolderItems(path, kind));
    mduLib::ShowStatusMessage(QStringLiteral("Loading folder lists is completed"));
}

void frmDeleteManager::LoadCustomUnusedProduct()
{
    // Without an open database the list is simply empty. Called directly rather than through
    // ChooseSource, this loader leaves the selected source and the Delete button as they were, as
    // do the three below.
    showItems(QStringLiteral("Product"), Kind::UnusedProducts,
              gProductDatabase ? mduCleanUp::UnusedProducts(*gProductDatabase) : QList<Item>());
}

void frmDeleteManager::LoadBankTransaction()
{
    showItems(QStringLiteral("Bank Transactions"), Kind::BankTransactions,
              gBankDatabase ? mduCleanUp::BankTransactions(*gBankDatabase) : QList<Item>());
}

void frmDeleteManager::LoadGLTransaction()
{
    showItems(QStringLiteral("GL Transactions"), Kind::LedgerTransactions,
              gLedgerDatabase ? mduCleanUp::LedgerTransactions(*gLedgerDatabase) : QList<Item>());
}

void frmDeleteManager::LoadBedgetHistory()
{
    showItems(QStringLiteral("Budget History"), Kind::BudgetHistory,
              gLedgerDatabase ? mduCleanUp::BudgetHistories(*gLedgerDatabase) : QList<Item>());
}

void frmDeleteManager::ConfirmDelete()
{
    // Select All enables Delete even on an empty list, so the button can be pressed with nothing
    // to delete.
    if (m_tvList->topLevelItemCount() == 0)
        return;
    QString question = QStringLiteral("Do you want to delete selected items?");
    if (m_kind == Kind::LedgerTransactions)
        question += QStringLiteral("\n\nEach ledger posting is deleted together with its counter-posting, so the books "
                                   "stay balanced.");
    if (messages().show({.title = windowTitle(), .text = question, .icon = MsgIcon::Question, .buttons = MsgButtons::YesNo})
        == AnswerYes)
        DeleteCheckedItems();
}

void frmDeleteManager::DeleteCheckedItems()
{
    QStringList failed;
    const QSignalBlocker block(m_tvList);
    // The index advances only past lines that stay. With A and B ticked and C not, A goes from
    // place 0, B moves up to 0 and goes too, then C is passed over and the loop ends at 1.
    for (int i = 0; i < m_tvList->topLevelItemCount();) {
        QTreeWidgetItem* node = m_tvList->topLevelItem(i);
        if (node->checkState(0) != Qt::Checked) {
            ++i;
            continue;
        }
        // A ticked counter-posting further down may be gone with its partner already, which
        // counts as deleted.
        QString refusal;
        if (mduDeleteManager::DeleteItem(m_kind, node->data(0, Qt::UserRole).toString(), &refusal)) {
            // takeTopLevelItem hands the node back to the caller, so it must be deleted here.
            delete m_tvList->takeTopLevelItem(i);
        } else {
            // The line keeps its tick, as the message below says, and the reason given by
            // DeleteItem is preferred to the line's text.
            failed << (refusal.isEmpty() ? node->text(0) : refusal);
            ++i;
        }
    }
    // A deleted posting took its counter-posting along: its line leaves the list too.
    if (m_kind == Kind::LedgerTransactions && gLedgerDatabase) {
        // Keys still in the ledger are collected once, so each remaining line needs just a set
        // lookup.
        QSet<QString> stored;
        for (const Item& item : mduCleanUp::LedgerTransactions(*gLedgerDatabase))
            stored.insert(item.key);
        // Runs from the end, so that removing a line does not shift the ones still to be checked.
        for (int i = m_tvList->topLevelItemCount() - 1; i >= 0; --i)
            if (!stored.contains(m_tvList->topLevelItem(i)->data(0, Qt::UserRole).toString()))
                delete m_tvList->takeTopLevelItem(i);
    }
    // Set by hand because the blocked list cannot report its changes. Lines that remain keep the
    // button on, ticked or not.
    m_cmdDelete->setEnabled(m_tvList->topLevelItemCount() > 0);
    if (!failed.isEmpty())
        messages().show({.title = windowTitle(),
                         .text = QStringLiteral("These items could not be deleted and are still ticked:\n") +
                                 failed.join(QLatin1Char('\n')),
                         .icon = MsgIcon::Exclamation});
}

void frmDeleteManager::CheckAllItems(bool flag)
{
    {
        // Without this, each line whose tick changes would emit itemChanged and enable the button
        // again; the one call after the block settles it.
        const QSignalBlocker block(m_tvList);
        for (int i = 0; i < m_tvList->topLevelItemCount(); ++i)
            m_tvList->topLevelItem(i)->setCheckState(0, flag ? Qt::Checked : Qt::Unchecked);
    }
    m_cmdDelete->setEnabled(flag);
}

void frmDeleteManager::DeleteAllItems()
{
    // Ticks first, because the deletion works from check marks. Answering No leaves everything
    // ticked.
    CheckAllItems(true);
    ConfirmDelete();
}

void frmDeleteManager::ShowListPopup(const QString& control)
{
    if (control != kList)
        return;
    MainWindowApi* main = mainWindow();
    if (!main)
        return;
    activateWindow();
    // Places in this list match the cases in PopupMenuAction: 1 and 2 tick or untick all, 3 is the
    // separator and falls to the default, 4 deletes all.
    main->ShowPopupMenu({QString(), QStringLiteral("Select All"), QStringLiteral("Select None"), QStringLiteral("-"),
                         QStringLiteral("Delete All")},
                        kList, 0, 0, 0, QString());
}

void frmDeleteManager::PopupMenuAction(const QString& ActiveBy, int Index)
{
    if (ActiveBy != kList)
        return;
    switch (Index) {
    case 1: CheckAllItems(true); break;
    case 2: CheckAllItems(false); break;
    case 4: DeleteAllItems(); break;
    default: break;
    }
}

void frmDeleteManager::showLocation()
{
    // Always shortened from the full m_location, never from the label's text, so a widened label
    // can show more of the path again.
    const QString shown = m_lblLocationPath->fontMetrics().elidedText(m_location, Qt::ElideMiddle,
                                                                        m_lblLocationPath->contentsRect().width());
    m_lblLocationPath->setText(shown);
    m_lblLocationPath->setToolTip(shown == m_location ? QString() : m_location);
}

bool frmDeleteManager::eventFilter(QObject* watched, QEvent* event)
{
    // Changing the text inside a resize does not start another one for width, because the label's
    // horizontal policy ignores its text's size.
    if (watched == m_lblLocationPath && event->type() == QEvent::Resize)
        showLocation();
    // Mouse presses in a tree arrive at its viewport, not at the tree itself. Returning true keeps
    // the right click from the tree, so it does not change the current line.
    if (watched == m_tvList->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ShowListPopup(kList);
        return true;
    }
    return HelperWindow::eventFilter(watched, event);
}

} // namespace cw
