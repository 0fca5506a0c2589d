#include "platform/Desktop.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>

using namespace cw;

// The icon is an SVG: without the image plugin for it every window would show none.
TEST(ProgramIcon, IsDrawnAtTheSizesTheDesktopAsks)
{
    for (int size : {16, 32, 128}) {
        SCOPED_TRACE(size);
        const QImage image = programIcon().pixmap(size).toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), size);
    }
    const QString folder = QStringLiteral(CW_BINARY_DIR "/test-artefacts/");
    QDir().mkpath(folder);
    EXPECT_TRUE(programIcon().pixmap(128).save(folder + QStringLiteral("program-icon.png")));
}
