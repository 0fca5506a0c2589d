/*
 * Opens each registered form in turn, gathers the texts cut off on the page first shown and then
 * on every other enabled tab page, and fails with the form's name and those texts.
 */
#include "shell/WindowRegistry.h"
#include "tests/support/ClippedTexts.h"
#include "tests/windows/WindowTest.h"

#include <QMdiSubWindow>
#include <QTabWidget>

using namespace cw;

namespace {

class WindowTexts : public test::WindowTest {
protected:
    // A form held in a QMdiSubWindow is closed through that frame; one without a frame is closed
    // directly.
    static void close(QWidget* window)
    {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->close();
        else
            window->close();
        settle();
    }
};

} // namespace

// Every window at its first-open size, each page of its tabs in turn: no caption, button, tab or
// column header shows less than its text.
TEST_F(WindowTexts, NoWindowCutsATextOff)
{
    const QStringList forms = WindowRegistry::instance().formNames();
    ASSERT_FALSE(forms.isEmpty());
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        QWidget* window = openFormLoaded(form);
        if (!window)
            continue;
        QStringList cut = test::ClippedTexts(window);
        saveGrab(window->window(), QStringLiteral("texts-") + form);
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs->isVisibleTo(window))
                continue;
            // This page was measured by the first ClippedTexts call, so the loop skips it: with
            // three enabled pages and page 1 in front, only 0 and 2 are turned to.
            const int shown = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                if (page == shown || !tabs->isTabEnabled(page))
                    continue;
                tabs->setCurrentIndex(page);
                settle();
                // The whole window is measured again, so a text outside the tabs can come back for
                // each page; it is listed once.
                for (const QString& text : test::ClippedTexts(window))
                    if (!cut.contains(text))
                        cut << text;
                saveGrab(window->window(), QStringLiteral("texts-%1-%2-%3").arg(form, tabs->objectName()).arg(page));
            }
        }
        EXPECT_TRUE(cut.isEmpty()) << form.toStdString() << ": " << cut.join(QStringLiteral(" | ")).toStdString();
        close(window);
    }
}
