// The questions of the category window's name box and record bar, through the window as a user
// meets them, read back in SQL.

#include "controls/TypeCombo.h"
#include "data/DatabaseGlobals.h"
#include "shell/WindowRegistry.h"
#include "tests/windows/WindowTest.h"
#include "windows/catalogue/frmCategory.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace cw;
using namespace cw::test;

namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

QStringList rows(const QString& sql)
{
    QStringList out;
    auto rs = gProductDatabase->OpenRecordSetOrThrow(sql);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->FieldCount(); ++i)
            values.append(rs->Field(i).toString());
        out.append(values.join(QLatin1Char('|')));
    }
    return out;
}

class CategoryQuestions : public WindowTest {
protected:
    frmCategory* open()
    {
        EXPECT_TRUE(WindowRegistry::instance().runCommand(1, 5));
        settle();
        auto* w = qobject_cast<frmCategory*>(WindowRegistry::instance().findForm(QStringLiteral("frmCategory")));
        if (w) {
            w->Activate();
            for (int i = 0; i < 3; ++i)
                w->RunNextTrigger();
            settle();
        }
        return w;
    }
    static QStringList names(frmCategory* w)
    {
        QStringList out;
        for (int i = 0; i < w->cboName()->count(); ++i)
            out << w->cboName()->itemText(i);
        return out;
    }
    static void typeDescription(frmCategory* w, const QString& text)
    {
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
        ASSERT_TRUE(box);
        activate(w);
        clickAt(box, box->rect().center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }
};

} // namespace

// A real press on the record bar's arrow with the category changed: one question, answered by a
// key on the program's own box. Cancel leaves the bar and the rows as they were; OK stores the
// shown category and moves one record. The bar's press must neither ask again nor step on by itself.
TEST_F(CategoryQuestions, TheRecordBarsArrowAsksOncePerMove)
{
    const QStringList before = rows(QStringLiteral("select CategoryID, Name, Description from Category order by CategoryID"));
    struct Case {
        const char* name;
        int key;
        int movedBy;
        bool stored;
    };
    const Case cases[] = {
        {"Escape stores nothing and stays", Qt::Key_Escape, 0, false},
        {"Enter stores the shown category and moves one", Qt::Key_Return, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmCategory* w = open();
        ASSERT_TRUE(w);
        const QStringList listed = names(w);
        const int start = w->sclRecordMove()->value();
        ASSERT_EQ(start, 1);
        const QString shown = w->cboName()->currentText();
        typeDescription(w, QStringLiteral(" and more"));
        ASSERT_TRUE(w->RecordChanged());

        RealMessageBoxes real;
        real.press(c.key);
        QScrollBar* bar = w->sclRecordMove();
        const QPoint rightArrow(bar->width() - 3, bar->height() / 2);
        pressAt(bar, rightArrow);
        QTRY_COMPARE(real.shown().size(), 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // The box took the release, as it does a user's; held past the bar's repeat delay, an
        // arrow still pressed would step and ask again.
        QTest::qWait(800);
        releaseAt(bar, rightArrow);
        settle();
        EXPECT_EQ(real.shown().size(), 1) << real.lastText().toStdString();
        EXPECT_TRUE(real.shown()[0].text.startsWith(QStringLiteral("Will you save ") + shown));
        EXPECT_TRUE(real.shown()[0].text.endsWith(QStringLiteral(" before opening another record?")));
        EXPECT_EQ(bar->value(), start + c.movedBy);
        EXPECT_EQ(w->lblPercent()->text(), QStringLiteral("%1/%2").arg(start + c.movedBy).arg(listed.size()));
        EXPECT_EQ(w->cboName()->currentText(), listed[start - 1 + c.movedBy]);
        EXPECT_EQ(names(w), listed);
        QStringList expected = before;
        if (c.stored) {
            for (QString& row : expected)
                if (row.section(QLatin1Char('|'), 1, 1) == shown)
                    row += QStringLiteral(" and more");
        }
        EXPECT_EQ(rows(QStringLiteral("select CategoryID, Name, Description from Category order by CategoryID")), expected);
        if (c.stored)
            ASSERT_TRUE(gProductDatabase->Execute(
                QStringLiteral("update Category set Description = replace(Description, ' and more', '')")));
        w->setRecordChanged(false);
        w->close();
        settle();
    }
}

// A rename answered Cancel leaves the category shown and chosen under the typed name: Update then
// stores that category under the typed name, and adds no copy of it.
TEST_F(CategoryQuestions, UpdateAfterARenameCancelledRenamesTheShownCategory)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    const qint32 id = w->CurrentRecordID();
    const QString old = w->cboName()->currentText();
    const int count = w->cboName()->count();
    boxes.answer(kCancel);   // the rename
    typeNameAndEnter(w, QStringLiteral("Renamed Goods"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Rename Dialog"));

    boxes.answer(kOk);   // "Do you want to Update this record?"
    activate(w);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Do you want to Update this record?"));
    EXPECT_EQ(rows(QStringLiteral("select CategoryID from Category where Name = 'Renamed Goods'")),
              QStringList{QString::number(id)});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Category where CategoryID <= 0 or Name = '%1'").arg(old)),
              QStringList{"0"});
    EXPECT_EQ(w->cboName()->count(), count);
    EXPECT_EQ(w->cboName()->itemText(w->cboName()->ListIndex()), QStringLiteral("Renamed Goods"));
}

// The database finds a name in any letter case: the name list chooses the listed category for it,
// asks nothing and never lists it twice.
TEST_F(CategoryQuestions, ANameTypedInAnotherCaseChoosesTheListedCategory)
{
    frmCategory* w = open();
    ASSERT_TRUE(w);
    const QStringList listed = names(w);
    const int bakery = int(listed.indexOf(QStringLiteral("Bakery")));
    ASSERT_GE(bakery, 0);
    for (const QString& typed : {QStringLiteral("bakery"), QStringLiteral("BAKERY")}) {
        SCOPED_TRACE(typed.toStdString());
        typeNameAndEnter(w, typed);
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
        EXPECT_EQ(names(w), listed);
        EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Bakery"));
        EXPECT_EQ(w->sclRecordMove()->value(), bakery + 1);
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtDescription"))->text(), QStringLiteral("Bread and cakes"));
    }
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Category")), QStringList{"18"});
}
