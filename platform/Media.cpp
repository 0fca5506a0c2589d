#include "platform/Media.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace cw {

namespace {

MediaPlayerFactory& installedFactory()
{
    static MediaPlayerFactory factory;
    return factory;
}

bool readableFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isReadable();
}

// Forwards clicks on the picture: neither picture widget has a click signal of its own.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

// The multimedia toolkit's player, made when the first movie opens: its picture is a native
// window drawn through the graphics stack, and inside the frame's window area it makes every
// window around it native too. A window that never shows a movie (most recipes have none) so
// loads no media back end, holds no graphics context and leaves the frame's painting alone.
class ToolkitMediaPlayer : public MediaPlayer {
public:
    explicit ToolkitMediaPlayer(QWidget* parent) : m_picture(new QWidget(parent))
    {
        auto* layout = new QVBoxLayout(m_picture);
        layout->setContentsMargins(0, 0, 0, 0);
        // Black behind a playing movie; until one plays the place shows the window's own
        // background: most products and recipes have no movie, and a black box there reads as
        // something broken.
        QPalette black = m_picture->palette();
        black.setColor(QPalette::Window, Qt::black);
        m_picture->setPalette(black);
        m_picture->setAutoFillBackground(false);
        m_picture->installEventFilter(new ClickFilter(m_picture, [this] { emit clicked(); }));
    }
    ~ToolkitMediaPlayer() override
    {
        if (m_player)
            m_player->stop();
    }

    QWidget* widget() const override { return m_picture; }
    bool open(const QString& filePath) override
    {
        if (!readableFile(filePath)) {
            close();
            return false;
        }
        makePlayer();
        m_file = filePath;
        m_player->setSource(QUrl::fromLocalFile(filePath));
        return true;
    }
    void play() override
    {
        if (!m_file.isEmpty())
            m_player->play();
    }
    void stop() override
    {
        if (m_player)
            m_player->stop();
    }
    void close() override
    {
        if (m_player) {
            m_player->stop();
            m_player->setSource(QUrl());
        }
        m_file.clear();
        showPicture(false);
    }
    bool isPlaying() const override { return m_player && m_player->playbackState() == QMediaPlayer::PlayingState; }
    QString fileName() const override { return m_file; }

private:
    // The movie's black picture, from its first play until it is closed.
    void showPicture(bool shown)
    {
        if (m_video)
            m_video->setVisible(shown);
        m_picture->setAutoFillBackground(shown);
        m_picture->update();
    }

    void makePlayer()
    {
        if (m_player)
            return;
        m_video = new QVideoWidget(m_picture);
        m_video->hide();
        m_picture->layout()->addWidget(m_video);
        m_video->installEventFilter(new ClickFilter(m_video, [this] { emit clicked(); }));
        m_player = std::make_unique<QMediaPlayer>();
        m_audio = std::make_unique<QAudioOutput>();
        m_player->setVideoOutput(m_video);
        // Movies here are silent demonstrations; an output keeps the back end from failing on
        // files that do carry sound.
        m_audio->setMuted(true);
        m_player->setAudioOutput(m_audio.get());
        connect(m_player.get(), &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) {
                    if (state == QMediaPlayer::PlayingState)
                        showPicture(true);
                    emit playingChanged(state == QMediaPlayer::PlayingState);
                });
        connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
            if (error != QMediaPlayer::NoError && !m_file.isEmpty())
                emit failed(text);
        });
    }

    QWidget* m_picture;
    QVideoWidget* m_video = nullptr;
    std::unique_ptr<QAudioOutput> m_audio;
    std::unique_ptr<QMediaPlayer> m_player;
    QString m_file;
};

// Keeps what a player would show and do, and draws the file's name where the picture goes.
class StandInMediaPlayer : public MediaPlayer {
public:
    explicit StandInMediaPlayer(QWidget* parent) : m_label(new QLabel(parent))
    {
        m_label->setObjectName(QStringLiteral("mediaPicture"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setFrameShape(QFrame::Box);
        m_label->installEventFilter(new ClickFilter(m_label, [this] { emit clicked(); }));
    }

    QWidget* widget() const override { return m_label; }
    bool open(const QString& filePath) override
    {
        if (!readableFile(filePath)) {
            close();
            return false;
        }
        m_file = filePath;
        m_label->setText(QFileInfo(filePath).fileName());
        return true;
    }
    void play() override { setPlaying(!m_file.isEmpty()); }
    void stop() override { setPlaying(false); }
    void close() override
    {
        setPlaying(false);
        m_file.clear();
        m_label->clear();
    }
    bool isPlaying() const override { return m_playing; }
    QString fileName() const override { return m_file; }

private:
    void setPlaying(bool playing)
    {
        if (playing == m_playing)
            return;
        m_playing = playing;
        emit playingChanged(playing);
    }

    QLabel* m_label;
    QString m_file;
    bool m_playing = false;
};

bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

std::unique_ptr<MediaPlayer> createMediaPlayer(QWidget* parent)
{
    if (installedFactory())
        return installedFactory()(parent);
    if (hasDisplay())
        return createToolkitMediaPlayer(parent);
    return std::make_unique<StandInMediaPlayer>(parent);
}

std::unique_ptr<MediaPlayer> createToolkitMediaPlayer(QWidget* parent)
{
    return std::make_unique<ToolkitMediaPlayer>(parent);
}

void installMediaPlayerFactory(MediaPlayerFactory factory)
{
    installedFactory() = std::move(factory);
}

} // namespace cw
