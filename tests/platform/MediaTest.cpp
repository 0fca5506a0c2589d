#include "platform/Media.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace cw;

// Without a display the player is the stand-in: it must still refuse a missing file, keep the
// file it opened, report playing only with a file, and pass clicks on its picture on.
TEST(Media, OffscreenPlayerKeepsTheStateOfAPlayer)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("Apple.avi"));
    {
        QFile f(movie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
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
