#include "lib/CaptionFit.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace cw;

namespace {

const QString kCaption = QStringLiteral("Category Super Group:");

int textWidth(const QWidget& w, const QString& text)
{
    return w.fontMetrics().horizontalAdvance(text);
}

} // namespace

// A caption a few pixels too narrow, laid out as a window lays it out: with room beside it, with
// a box right after it, far too narrow, or in a font already as small as reads well.
TEST(CaptionFit, ACutCaptionTakesFreeRoomElseASmallerFontElseStaysAsItIs)
{
    struct Case {
        const char* name;
        Qt::Alignment align;
        int shortBy;          // pixels the label lacks for its text
        bool boxBeside;       // a control right after the label (or before it, right-aligned)
        bool grows;
        bool smallerFont;
        double points = 0;    // the label's own font size; 0 for the application's
    };
    const Case cases[] = {
        {"room to the right", Qt::AlignLeft, 8, false, true, false},
        {"room to the left of a right-aligned amount", Qt::AlignRight, 8, false, true, false},
        {"a box after it", Qt::AlignLeft, 8, true, false, true},
        {"far too narrow beside a box", Qt::AlignLeft, 80, true, false, false},
        {"an 8-point caption beside a box", Qt::AlignLeft, 8, true, false, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.resize(600, 100);
        auto* label = new QLabel(kCaption, &page);
        if (c.points > 0) {
            QFont font = label->font();
            font.setPointSizeF(c.points);
            label->setFont(font);
        }
        label->setAlignment(c.align | Qt::AlignVCenter);
        const int width = textWidth(*label, kCaption) - c.shortBy;
        const QRect placed(200, 10, width, 17);
        label->setGeometry(placed);
        if (c.boxBeside) {
            auto* box = new QWidget(&page);
            box->setGeometry(c.align & Qt::AlignRight ? QRect(150, 8, 48, 21) : QRect(placed.right() + 3, 8, 120, 21));
        }
        const QFont own = label->font();
        mduFormLib::FitCaption(label);
        EXPECT_EQ(label->geometry() != placed, c.grows);
        EXPECT_EQ(label->font().pointSizeF() < own.pointSizeF(), c.smallerFont);
        if (c.grows || c.smallerFont)
            EXPECT_LE(textWidth(*label, kCaption), label->contentsRect().width());
        else
            EXPECT_EQ(label->font(), own);
        if (c.align & Qt::AlignRight && c.grows)
            EXPECT_EQ(label->geometry().right(), placed.right());   // the amount stays aligned
    }
}

TEST(CaptionFit, AShorterTextGetsTheOwnFontBackAndAFrameAroundIsNoObstacle)
{
    QWidget page;
    page.resize(600, 100);
    auto* frame = new QWidget(&page);
    frame->setGeometry(0, 0, 600, 100);
    auto* label = new QLabel(kCaption, &page);
    label->setGeometry(20, 10, textWidth(*label, kCaption) - 6, 17);
    auto* box = new QWidget(&page);
    box->setGeometry(label->geometry().right() + 2, 8, 100, 21);
    const QFont own = label->font();
    mduFormLib::FitCaption(label);
    ASSERT_LT(label->font().pointSizeF(), own.pointSizeF());
    label->setText(QStringLiteral("Group:"));
    mduFormLib::FitCaption(label);
    EXPECT_EQ(label->font(), own);

    // Without the box the frame drawn around the caption leaves it room to grow.
    delete box;
    label->setText(kCaption);
    mduFormLib::FitCaption(label);
    EXPECT_EQ(label->font(), own);
    EXPECT_GE(label->contentsRect().width(), textWidth(*label, kCaption));
}

TEST(CaptionFit, AButtonCaptionFitsItsBevel)
{
    QWidget page;
    page.resize(400, 100);
    auto* button = new QPushButton(QStringLiteral("&Show Details"), &page);
    button->setGeometry(10, 10, textWidth(*button, QStringLiteral("Show Details")), 25);
    mduFormLib::FitCaption(button);
    EXPECT_GE(button->width(), textWidth(*button, QStringLiteral("Show Details")) + 8);
}

TEST(CaptionFit, ATreeWithoutHeaderScrollsToItsWidestItem)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.resize(80, 200);
    new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Income & Expense by Quarter")});
    tree.show();
    mduFormLib::ScrollInsteadOfCutting(&tree);
    tree.header()->resizeSections(QHeaderView::ResizeToContents);
    EXPECT_GT(tree.header()->sectionSize(0), tree.fontMetrics().horizontalAdvance(QStringLiteral("Income & Expense by Quarter")));
}
