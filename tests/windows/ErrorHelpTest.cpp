#include "lib/MduAppMsgBox.h"
#include "tests/windows/WindowTest.h"
#include "windows/helpers/frmHelp.h"

#include <QFileInfo>
#include <QPointer>

using namespace cw;

namespace {

class ErrorHelp : public test::WindowTest {};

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
    const ErrorInfo failure{
        .number = 3022, .source = "clsTable", .description = "Duplicate value", .helpFile = {}, .helpContext = 0};
    MduAppMsgBox::ShowError(failure, QStringLiteral("Update of Category"), QString());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().helpButton);
    settle();
    // The one help window of the program, which the answer has shown.
    const QPointer<frmHelp> help = frmHelp::Open();
    EXPECT_TRUE(help->isVisible()) << "Help shows the program's help window";
    EXPECT_EQ(QFileInfo(help->currentPage()).fileName(), QStringLiteral("310.html"));
    saveGrab(help, QStringLiteral("error-help-category"));
    delete help.data();
}
