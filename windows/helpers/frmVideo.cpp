/*
 * Lists videos by name in a tree and acts on the path or address stored behind the clicked one: a
 * web address is handed to OpenDocument, anything else is opened in the embedded player. There is
 * no layout object; resizeEvent places the label, tree and player itself, so the constructor must
 * have created all three before the first resize arrives.
 */
#include "windows/helpers/frmVideo.h"

#include "lib/mduDesktop.h"
#include "lib/mduFormSettings.h"
#include "platform/Media.h"
#include "shell/services/mduHelp.h"
#include "shell/services/mduTranslate.h"
#include "windows/helpers/HelperWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace cw {
namespace {

// In twips, not pixels; resizeEvent adds these up first and converts last.
constexpr int kTreeLeft = 120;
constexpr int kTreeTop = 360;
constexpr int kTreeWidth = 2500;

int px(int twips)
{
    return mduFormLib::TwipsToPixels(twips);
}

int tw(int pixels)
{
    return mduFormLib::PixelsToTwips(pixels);
}

// Only an address with a web scheme leaves the program; a file whose path merely holds
// "www." or ".com" is a file and plays here.
bool isWebAddress(const QString& key)
{
    // QUrl reads the drive letter of C:/clips/a.avi as the scheme "c", so such a path stays a
    // file.
    const QUrl url(key);
    return url.isValid() && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"));
}

} // namespace

frmVideo::frmVideo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmVideo"));
    setWindowTitle(QStringLiteral("Video"));
    m_label = new QLabel(QStringLiteral("Videos:"), this);
    m_label->setObjectName(QStringLiteral("lblVideos"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeVideo"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_player = createMediaPlayer(this);
    m_player->widget()->setObjectName(QStringLiteral("wmVideo"));
    resize(px(9100), px(6000));

    AddVideoList(QStringLiteral("More videos"), mduLib::ProductWebSite() + QStringLiteral("?from=cartwise"));
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { NodeClick(node); });
    closeOnEscape(this, [this] { mduFormLib::PlacedWindow(this)->close(); });
    mduFormLib::TranslateForm(this);
}

// Defined here, where Media.h is included: the header only forward-declares MediaPlayer, and the
// unique_ptr needs the complete type to delete it.
frmVideo::~frmVideo() = default;

bool frmVideo::AddVideoList(const QString& strName, const QString& strPath)
{
    // The path is the key and is compared exactly, case included; two entries may share a name.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == strPath)
            return false;
    auto* node = new QTreeWidgetItem(m_tree, {strName});
    node->setData(0, Qt::UserRole, strPath);
    return true;
}

QStringList frmVideo::VideoFiles(const QString& folder)
{
    return mduFormLib::TrainingVideoFiles(folder);
}

void frmVideo::NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString key = node->data(0, Qt::UserRole).toString();
    if (isWebAddress(key)) {
        mduLib::OpenDocument(key);
        return;
    }
    if (m_player->open(key))
        m_player->play();
}

void frmVideo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At 9100 by 6000 twips, tree and player are 5000 high and the player is 9100 - 2500 - 550 =
    // 6050 wide. The lower limits keep a small window from producing negative sizes.
    const int height = std::max(tw(this->height()) - 1000, 0);
    const int playerWidth = std::max(tw(width()) - kTreeWidth - 550, 500);
    m_label->setGeometry(px(kTreeLeft), px(60), px(kTreeWidth), px(kTreeTop - 60));
    m_tree->setGeometry(px(kTreeLeft), px(kTreeTop), px(kTreeWidth), px(height));
    m_player->widget()->setGeometry(px(kTreeLeft + kTreeWidth + 120), px(kTreeTop), px(playerWidth), px(height));
}

} // namespace cw
