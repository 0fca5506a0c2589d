#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace cw {

class MediaPlayer;

// The training videos: a tree of videos (the first one the product's web site, "More videos")
// beside a player. A local file plays in the window; only a web address goes to the browser.
class frmVideo : public QWidget {
    Q_OBJECT
public:
    explicit frmVideo(QWidget* parent = nullptr);
    ~frmVideo() override;

    // Adds a video; false, with nothing added, when its path is listed already.
    Q_INVOKABLE bool AddVideoList(const QString& strName, const QString& strPath);
    Q_INVOKABLE QString GetFormCaption() const { return QString(); }

    // The ".avi" files of the folder (the extension as written: "Guide.AVI" is not one), by name.
    static QStringList VideoFiles(const QString& folder);

    QTreeWidget* TreeVideo() const { return m_tree; }
    MediaPlayer* wmVideo() const { return m_player.get(); }
    // The click on a node, as the tree's handler runs it.
    void NodeClick(QTreeWidgetItem* node);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QTreeWidget* m_tree = nullptr;
    std::unique_ptr<MediaPlayer> m_player;
};

} // namespace cw
