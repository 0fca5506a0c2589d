#include "platform/Media.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QUrl>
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

class ToolkitMediaPlayer : public MediaPlayer {
public:
    explicit ToolkitMediaPlayer(QWidget* parent) : m_video(new QVideoWidget(parent))
    {
        m_player.setVideoOutput(m_video);
        // Movies here are silent demonstrations; an output keeps the back end from failing on
        // files that do carry sound.
        m_audio.setMuted(true);
        m_player.setAudioOutput(&m_audio);
        m_video->installEventFilter(new ClickFilter(m_video, [this] { emit clicked(); }));
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) { emit playingChanged(state == QMediaPlayer::PlayingState); });
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
            if (error != QMediaPlayer::NoError && !m_file.isEmpty())
                emit failed(text);
        });
    }
    ~ToolkitMediaPlayer() override { m_player.stop(); }

    QWidget* widget() const override { return m_video; }
    bool open(const QString& filePath) override
    {
        if (!readableFile(filePath)) {
            close();
            return false;
        }
        m_file = filePath;
        m_player.setSource(QUrl::fromLocalFile(filePath));
        return true;
    }
    void play() override
    {
        if (!m_file.isEmpty())
            m_player.play();
    }
    void stop() override { m_player.stop(); }
    void close() override
    {
        m_player.stop();
        m_player.setSource(QUrl());
        m_file.clear();
    }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    QString fileName() const override { return m_file; }

private:
    QVideoWidget* m_video;
    QMediaPlayer m_player;
    QAudioOutput m_audio;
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
        return std::make_unique<ToolkitMediaPlayer>(parent);
    return std::make_unique<StandInMediaPlayer>(parent);
}

void installMediaPlayerFactory(MediaPlayerFactory factory)
{
    installedFactory() = std::move(factory);
}

} // namespace cw
