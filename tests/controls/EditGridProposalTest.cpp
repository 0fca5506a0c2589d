#include "tests/controls/EditGridFixture.h"

#include "controls/CBalloonToolTip.h"
#include "tests/support/LocaleScope.h"


// A row the window proposes (a date, "No Description", a debit of 0) is the person's line only
// once they typed into it. An entry the cell refuses, or that the window's rule for the cell puts
// back, is no typing: the row stays a proposal and no cell counts as changed. One the cell takes
// makes the row the person's.

namespace cw::test {
namespace {

class EditGridProposal : public EditGridFixture {};

TEST_F(EditGridProposal, OnlyAnEntryTakenMakesAProposedRowTheLine)
{
    CBalloonToolTip balloon;
    CBalloonToolTip* const shared = gBalloonToolTip;
    gBalloonToolTip = &balloon;
    struct Case {
        const char* name;
        const char* locale;
        int col;
        QString typed;
        bool taken;
    };
    const Case cases[] = {
        {"a debit that is no amount", "de_CH", 3, "abc", false},
        {"a debit that is no amount", "en_US", 3, "abc", false},
        {"a date the window's rule puts back", "de_CH", 1, "31.02.2027", false},
        {"a debit taken", "de_DE", 3, "5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + c.locale);
        const LocaleScope scope{QLocale(QString::fromLatin1(c.locale))};
        makeFigureGrid(6, 5, QStringLiteral(",,,Currency,"), ctlEditGrid::KindText, {1, 3});
        // The proposal as the register makes it: the date above and a debit of 0.
        grid->setTextMatrix(3, 1, QStringLiteral("01.01.2027"));
        grid->setTextMatrix(3, 2, QStringLiteral("No Description"));
        grid->setTextMatrix(3, 3, QStringLiteral("0"));
        grid->ProposeRow(3);
        grid->SetEditableRow(true);
        const QString debit = grid->TextMatrix(3, 3);
        // The window's rule for a date that is no date: the cell takes back what it held.
        QObject::connect(grid, &ctlEditGrid::CellEdited, grid, [this](int row, int col) {
            if (col == 1 && grid->TextMatrix(row, col) == QLatin1String("31.02.2027"))
                grid->setTextMatrix(row, col, QStringLiteral("01.01.2027"));
        });
        clickCell(3, c.col);
        type(c.typed);
        press(Qt::Key_Return);
        EXPECT_EQ(grid->RowProposed(3), !c.taken);
        if (!c.taken) {
            EXPECT_EQ(grid->TextMatrix(3, 3), debit) << "the refused cell was written";
            EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("01.01.2027"));
        }
    }
    gBalloonToolTip = shared;
}

} // namespace
} // namespace cw::test
