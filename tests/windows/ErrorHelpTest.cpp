#include "lib/MduAppMsgBox.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/frmHelp.h"

#include <QApplication>
#include <QFileInfo>

using namespace cw;

namespace {

class ErrorHelp : public test::WindowTest {
protected:
    static frmHelp* help()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<frmHelp*>(w); h && h->isVisible())
                return h;
        return nullptr;
    }
    void TearDown() override
    {
        delete help();
        WindowTest::TearDown();
    }
};

} // namespace

// A failure in a window, its error box answered Help: the program's help window shows that
// window's page, not the page of whatever else is open.
TEST_F(ErrorHelp, HelpOfAnErrorBoxShowsThePageOfTheWindowItCameFrom)
{
    openForm(QStringLiteral("frmShop"));
    QWidget* category = openForm(QStringLiteral("frmCategory"));
    ASSERT_NE(category, nullptr);
    auto* name = category->findChild<QWidget*>(QStringLiteral("cboName"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    settle();

    boxes.answer(AnswerHelp);
    MduAppMsgBox::ShowError(ErrorInfo{.number = 3022, .source = "clsTable", .description = "Duplicate value"},
                            QStringLiteral("Update of Category"), QString());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().helpButton);
    settle();
    ASSERT_NE(help(), nullptr) << "Help shows the program's help window";
    EXPECT_EQ(QFileInfo(help()->currentPage()).fileName(), QStringLiteral("310.html"));
    saveGrab(help(), QStringLiteral("error-help-category"));
}
