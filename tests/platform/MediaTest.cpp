#include "platform/Media.h"

#include <QFile>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace cw;

namespace {

// A file the players take for a movie (they read it only when it plays); empty when not written.
QString writeMovie(const QTemporaryDir& dir)
{
    const QString movie = dir.filePath(QStringLiteral("Apple.avi"));
    QFile f(movie);
    return f.open(QIODevice::WriteOnly) && f.write("RIFF") == 4 ? movie : QString();
}

QList<QWidget*> videoPictures(const QWidget& host)
{
    QList<QWidget*> out;
    for (QWidget* w : host.findChildren<QWidget*>())
        if (w->inherits("QVideoWidget"))
            out << w;
    return out;
}

} // namespace

// Without a display the player is the stand-in: it must still refuse a missing file, keep the
// file it opened, report playing only with a file, and pass clicks on its picture on.
TEST(Media, OffscreenPlayerKeepsTheStateOfAPlayer)
{
    QTemporaryDir dir;
    const QString movie = writeMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    QWidget host;
    std::unique_ptr<MediaPlayer> player = createMediaPlayer(&host);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->widget()->parentWidget(), &host);
    QSignalSpy playing(player.get(), &MediaPlayer::playingChanged);
    QSignalSpy clicks(player.get(), &MediaPlayer::clicked);

    player->play();
    EXPECT_FALSE(player->isPlaying()) << "nothing open";
    EXPECT_FALSE(player->open(dir.filePath(QStringLiteral("missing.avi"))));
    EXPECT_TRUE(player->fileName().isEmpty());

    ASSERT_TRUE(player->open(movie));
    EXPECT_EQ(player->fileName(), movie);
    player->play();
    EXPECT_TRUE(player->isPlaying());
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(playing.count(), 2);

    player->play();
    player->close();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->fileName().isEmpty());

    QTest::mouseClick(player->widget(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// The toolkit's player (a display's) loads no media back end and makes no picture window until a
// movie opens: its native picture would turn every window around it in the frame native too, and
// its graphics context costs memory a window without a movie never needs.
TEST(Media, ToolkitPlayerMakesItsPictureOnlyForAMovie)
{
    QTemporaryDir dir;
    const QString movie = writeMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    QWidget host;
    host.resize(200, 150);
    std::unique_ptr<MediaPlayer> player = createToolkitMediaPlayer(&host);
    ASSERT_TRUE(player);
    host.show();
    QSignalSpy clicks(player.get(), &MediaPlayer::clicked);

    EXPECT_FALSE(player->open(dir.filePath(QStringLiteral("missing.avi"))));
    player->play();
    player->stop();
    player->close();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(videoPictures(host).isEmpty()) << "no movie opened";
    EXPECT_FALSE(player->widget()->testAttribute(Qt::WA_NativeWindow));
    QTest::mouseClick(player->widget(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1) << "the empty picture still passes clicks on";

    ASSERT_TRUE(player->open(movie));
    EXPECT_EQ(player->fileName(), movie);
    const QList<QWidget*> pictures = videoPictures(host);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.front()->parentWidget(), player->widget());
    EXPECT_FALSE(pictures.front()->isVisible()) << "the picture waits for the movie to play";
    player->close();
    EXPECT_TRUE(player->fileName().isEmpty());
}

// Where no movie plays, the place shows the window's background, not a black box.
TEST(Media, ToolkitPlayerShowsTheWindowsBackgroundUntilAMoviePlays)
{
    QTemporaryDir dir;
    const QString movie = writeMovie(dir);
    ASSERT_FALSE(movie.isEmpty());
    QWidget host;
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, QColor(192, 224, 255));
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    host.resize(200, 150);
    std::unique_ptr<MediaPlayer> player = createToolkitMediaPlayer(&host);
    player->widget()->setGeometry(20, 20, 160, 110);
    host.show();
    const QPoint middle = player->widget()->geometry().center();
    EXPECT_EQ(host.grab().toImage().pixelColor(middle), QColor(192, 224, 255)) << "no movie";
    ASSERT_TRUE(player->open(movie));
    EXPECT_EQ(host.grab().toImage().pixelColor(middle), QColor(192, 224, 255)) << "a movie opened, not yet playing";
    player->close();
    EXPECT_EQ(host.grab().toImage().pixelColor(middle), QColor(192, 224, 255)) << "the movie closed";
}
