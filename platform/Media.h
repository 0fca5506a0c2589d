#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Movies in windows: a product's movie and the training videos. A window asks for a player,
// places its picture widget where the movie belongs and opens files by path. On a display the
// player is the multimedia toolkit's; without one (the offscreen platform of the tests and of
// headless runs) it is a stand-in that only keeps the state, so no media back end is loaded.

namespace cw {

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaPlayer() override = default;

    // The picture; the window lays it out and owns it through its parent.
    virtual QWidget* widget() const = 0;
    // False, with nothing opened, when the file does not exist or cannot be read.
    virtual bool open(const QString& filePath) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // Forgets the file; the picture goes blank.
    virtual void close() = 0;
    virtual bool isPlaying() const = 0;
    // The open file, empty when none.
    virtual QString fileName() const = 0;

signals:
    // A click on the picture (windows toggle playing with it).
    void clicked();
    // Playing started or stopped, whoever caused it.
    void playingChanged(bool playing);
    // The open file turned out not to be playable (found only once the player reads it).
    void failed(const QString& reason);
};

using MediaPlayerFactory = std::function<std::unique_ptr<MediaPlayer>(QWidget* parent)>;

// A player whose picture is a child of `parent`.
std::unique_ptr<MediaPlayer> createMediaPlayer(QWidget* parent);
// The multimedia toolkit's player whatever the platform (the one a display gets).
std::unique_ptr<MediaPlayer> createToolkitMediaPlayer(QWidget* parent);
// Tests install their own players; an empty factory goes back to the built-in choice.
void installMediaPlayerFactory(MediaPlayerFactory factory);

} // namespace cw
