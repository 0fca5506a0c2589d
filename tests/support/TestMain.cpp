#include "tests/support/ScriptedMessageService.h"
#include "tests/support/ScriptedProgress.h"
#include "tests/support/ScriptedRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    // Tests never need a display; a developer running a test binary by hand gets the same platform as ctest.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests that depend on number and date texts pin their own locale; this is the baseline.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("CartwiseTest"));
    QApplication::setApplicationName(QStringLiteral("CartwiseTest"));
    ::testing::InitGoogleTest(&argc, argv);
    cw::test::UnscriptedBoxGuard guard;
    cw::installMessageService(&guard);
    // Tests that do not script the registry still keep their values to this process.
    cw::test::ScriptedRegistry registry;
    // Long work in a test shows no dialog and pumps no events behind the test's back.
    cw::test::ScriptedProgress progress;
    return RUN_ALL_TESTS();
}
