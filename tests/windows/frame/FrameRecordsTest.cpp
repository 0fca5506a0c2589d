/*
 * Takes the test record window, opened by openLoaded on the product rows, through typed names,
 * saving, deleting, scrolling and closing. Answers are queued in boxes before the action that asks
 * and are used in that order. The tests then compare what must agree: the row in the Product
 * table, the name list with the record bar, and the fields on the window. Bar value 0 means no
 * record, and value n stands for list index n - 1. Write failures are set up with
 * SetFailOnNthWrite and switched off again with 0.
 */
#include "tests/windows/frame/FrameFixture.h"

#include "controls/TypeCombo.h"
#include "controls/ctlRichText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace cw;
using namespace cw::test;

namespace {

// The numbers handed to boxes.answer(), the same as the Windows message box results. 0 is none of
// them, so a case can use it for "no answer queued".
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kYes = 6;
constexpr int kNo = 7;

class FrameRecords : public FrameFixture {
protected:
    int productCount()
    {
        clsProduct p;
        p.SetDatabase(&home.product());
        return p.TableObject().GetCount(QStringLiteral("Product"), QString());
    }

    // Reads the list entries, not the edit text: a name that was typed but not stored stands in
    // the box without being in this list.
    QStringList listNames(frmTestRecord* w)
    {
        QStringList out;
        for (int i = 0; i < w->cboName()->count(); ++i)
            out << w->cboName()->itemText(i);
        return out;
    }
};

} // namespace

// A name that is found selects its record, so list index, bar and description must all move to it
// without a box. Blanks around it are trimmed: "  Milk " ends as "Milk".
TEST_F(FrameRecords, TypedNamesThatAreFoundAskNothing)
{
    struct Case { const char* name; QString typed; bool storeFirst; };
    const Case cases[] = {
        {"in the list", "Milk", false},
        {"in the list, typed with blanks", "  Milk ", false},
        {"stored but not listed", "Zucchini", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmTestRecord* w = openLoaded();
        // Stored after openLoaded has filled the list, so the window can find Zucchini only by
        // looking in the table.
        if (c.storeFirst)
            home.insert(testdb::DatabaseKind::Product, "Product", "Name,Description", {"'Zucchini', 'Green'"});
        boxes.clear();
        typeName(w, c.typed);
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
        EXPECT_EQ(w->cboName()->currentText(), c.typed.trimmed());
        ASSERT_GE(w->cboName()->ListIndex(), 0);
        EXPECT_EQ(w->cboName()->itemText(w->cboName()->ListIndex()), c.typed.trimmed());
        EXPECT_EQ(w->sclRecordMove()->value(), w->cboName()->ListIndex() + 1);
        EXPECT_EQ(w->txtDescription->text(), productValue(c.typed.trimmed(), "Description").toString());
        // Deleting the parent takes the window with it and sends no close event, so no save
        // question can disturb the next case.
        delete w->parentWidget();
    }
}

TEST_F(FrameRecords, LeavingTheNameBoxOnTheShownNameKeepsItsEdits)
{
    frmTestRecord* w = openLoaded();
    typeDescription(w, "Sour apples");
    // The name still reads Apples. Loading that record again would put "Crisp red apples" back
    // over the typed description.
    w->ProcessTypedName();
    EXPECT_EQ(w->txtDescription->text(), QString("Sour apples"));
    EXPECT_TRUE(w->RecordChanged());
}

TEST_F(FrameRecords, ANewNameWithNoRecordShownAsksToAddIt)
{
    // stored is checked in the table and listed in the name box's list, because the edit text
    // reads Kale after each of the three answers and proves neither.
    struct Case { const char* name; int answer; bool stored; QString saveCaption; bool listed; };
    const Case cases[] = {
        {"yes adds it at once", kYes, true, "&Update", true},
        {"no starts a new record with the name kept", kNo, false, "&Add", false},
        {"cancel goes back to the name", kCancel, false, "&Update", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmTestRecord* w = openLoaded();
        w->sclRecordMove()->setValue(0);  // the user drags the bar to "no record"
        EXPECT_EQ(w->cboName()->ListIndex(), -1);
        boxes.clear();
        boxes.answer(c.answer);
        typeName(w, "Kale");
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.lastText().toStdString();
        EXPECT_EQ(boxes.shown()[0].title, QString("Add New Record Dialog"));
        EXPECT_EQ(boxes.shown()[0].text, QString("Do you want to add Kale\r\n as it is not found?"));
        EXPECT_EQ(productValue("Kale", "Name").isValid(), c.stored);
        EXPECT_EQ(w->cmdSave()->text(), c.saveCaption);
        EXPECT_EQ(w->cboName()->currentText(), QString("Kale"));
        EXPECT_EQ(listNames(w).contains("Kale"), c.listed);
        if (c.answer == kCancel) {
            EXPECT_EQ(w->cboName()->SelLength(), 4) << "the typed name is selected for retyping";
        }
        delete w->parentWidget();
        // Kale must be gone before the next case, or its name would be found and nothing asked.
        home.exec(testdb::DatabaseKind::Product, "delete from Product where Name = 'Kale'");
    }
}

TEST_F(FrameRecords, ANewNameOverAShownRecordRenamesIt)
{
    frmTestRecord* w = openLoaded();
    ASSERT_EQ(w->cboName()->currentText(), QString("Apples"));
    boxes.answer(kYes);
    typeName(w, "Green Apples");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QString("Do you want to rename Apples to Green Apples?"));
    // ProductID 1 under the new name, together with the count of 20 below, shows that the row was
    // changed in place and not copied.
    EXPECT_EQ(productValue("Green Apples", "ProductID").toInt(), 1);
    EXPECT_FALSE(productValue("Apples", "ProductID").isValid());
    EXPECT_EQ(w->cboName()->itemText(0), QString("Green Apples"));
    EXPECT_EQ(w->cboName()->ListIndex(), 0);
    EXPECT_EQ(productCount(), 20);
}

TEST_F(FrameRecords, AFailedRenameKeepsTheRecordAndItsName)
{
    frmTestRecord* w = openLoaded();
    // Makes write 1 fail, which is the rename. It is set once the window has loaded and taken back
    // with 0 right after the action.
    home.product().SetFailOnNthWrite(1);
    boxes.answer(kYes);   // the rename question
    boxes.answer(kOk);    // the error box of the failed write
    typeName(w, "Green Apples");
    home.product().SetFailOnNthWrite(0);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(productValue("Apples", "ProductID").toInt(), 1);
    EXPECT_FALSE(productValue("Green Apples", "ProductID").isValid());
    EXPECT_EQ(w->cboName()->itemText(0), QString("Apples"));
    EXPECT_EQ(w->cboName()->currentText(), QString("Apples"));
    EXPECT_EQ(w->cboName()->ListIndex(), 0);
    // Apples has 6 letters, so the selection covers the whole old name, which has replaced the
    // typed Green Apples.
    EXPECT_EQ(w->cboName()->SelLength(), 6) << "the name is selected for retyping";
}

TEST_F(FrameRecords, SavingANewRecordShowsItInStep)
{
    frmTestRecord* w = openLoaded();
    QTest::mouseClick(w->cmdNew(), Qt::LeftButton);
    EXPECT_EQ(w->cmdSave()->text(), QString("&Add"));
    EXPECT_EQ(w->cboName()->ListIndex(), -1);
    EXPECT_EQ(w->txtDescription->text(), QString());
    typeName(w, "Kale");
    EXPECT_TRUE(boxes.shown().isEmpty()) << "a new name while Add shows is left for Save";
    typeDescription(w, "Curly kale");
    main.statusTexts.clear();
    boxes.answer(kOk);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QString("Do you want to Add this record?"));
    EXPECT_EQ(productValue("Kale", "Description").toString(), QString("Curly kale"));
    EXPECT_EQ(main.shownTexts().last(), QString("Record saved."));
    EXPECT_EQ(listNames(w).last(), QString("Kale"));
    // The 20 products take indexes 0 to 19. Kale is appended at index 20, hence bar value 21 and
    // "21/21".
    EXPECT_EQ(w->cboName()->ListIndex(), 20);
    EXPECT_EQ(w->sclRecordMove()->value(), 21);
    EXPECT_EQ(w->lblPercent()->text(), QString("21/21"));
    EXPECT_EQ(w->cmdSave()->text(), QString("&Update"));
    EXPECT_FALSE(w->RecordChanged());
}

TEST_F(FrameRecords, ADeletedRecordLeavesTheListAndTheOneAtItsPlaceIsShown)
{
    home.insert(testdb::DatabaseKind::Product, "Product", "ProductID,Name,CategoryID,Qty,QtyUnitID",
                {"50, 'Zucchini', 2, 1, 2"});
    frmTestRecord* w = openLoaded();
    // Zucchini is entry 21. Once it is deleted there is no place 21, so the window falls back to
    // the new last record, Toothpaste, at 20/20.
    w->sclRecordMove()->setValue(21);
    ASSERT_EQ(w->cboName()->currentText(), QString("Zucchini"));
    main.statusTexts.clear();
    QTest::mouseClick(w->cmdDelete(), Qt::LeftButton);
    EXPECT_FALSE(productValue("Zucchini", "Name").isValid());
    EXPECT_FALSE(listNames(w).contains("Zucchini"));
    EXPECT_TRUE(main.shownTexts().contains(QString("Record deleted.")));
    EXPECT_EQ(w->cboName()->currentText(), QString("Toothpaste"));
    EXPECT_EQ(w->lblPercent()->text(), QString("20/20"));
    EXPECT_FALSE(w->RecordChanged());
}

// Both answers are queued ahead: the first OK lets the write start, the second closes the error
// box that its failure brings. The table must keep the old description and the window the typed
// one, still marked as changed, so that the save can be tried again.
TEST_F(FrameRecords, AFailedSaveRollsBackAndKeepsTheFields)
{
    frmTestRecord* w = openLoaded();
    typeDescription(w, "Sour apples");
    ASSERT_TRUE(w->RecordChanged());
    home.product().SetFailOnNthWrite(1);
    main.statusTexts.clear();
    boxes.answer(kOk);   // the save question
    boxes.answer(kOk);   // the error box of the failed write
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    home.product().SetFailOnNthWrite(0);
    ASSERT_EQ(boxes.shown().size(), 2) << "the failure is shown once";
    EXPECT_EQ(boxes.shown()[1].title, QString("Error"));
    EXPECT_EQ(main.shownTexts().last(), QString("Record not saved."));
    EXPECT_EQ(productValue("Apples", "Description").toString(), QString("Crisp red apples"));
    EXPECT_EQ(w->txtDescription->text(), QString("Sour apples"));
    EXPECT_TRUE(w->RecordChanged());
}

TEST_F(FrameRecords, CancelWhenScrollingAwayKeepsTheRecordAndItsEdits)
{
    frmTestRecord* w = openLoaded();
    typeDescription(w, "Sour apples");
    boxes.answer(kCancel);
    // The bar is already at 2 when the question appears; Cancel has to bring it back to 1.
    w->sclRecordMove()->setValue(2);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString("Will you save Apples")));
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(QString(" before opening another record?")));
    EXPECT_EQ(w->cboName()->currentText(), QString("Apples"));
    EXPECT_EQ(w->sclRecordMove()->value(), 1);
    EXPECT_EQ(w->txtDescription->text(), QString("Sour apples"));
    EXPECT_TRUE(w->RecordChanged());

    // Yes saves the record still shown, then moves on.
    boxes.answer(kYes);
    // With the bar back at 1, setting 2 is a change again. A scroll bar set to the value it
    // already has signals nothing, and no question would come.
    w->sclRecordMove()->setValue(2);
    EXPECT_EQ(productValue("Apples", "Description").toString(), QString("Sour apples"));
    EXPECT_EQ(w->cboName()->currentText(), QString("Bananas"));
    EXPECT_EQ(w->txtDescription->text(), QString("Ripe bananas"));
}

// Yes does not close at once: the field check and then the write must succeed first. The first two
// cases fail at one of these steps each, and the window stays open with its edit.
TEST_F(FrameRecords, YesAtClosingChecksAndSavesBeforeTheWindowGoes)
{
    struct Case { const char* name; bool fieldsValid; int failWrite; bool closes; QString status; };
    const Case cases[] = {
        {"a field fails its check", false, 0, false, "Record not saved."},
        {"the save fails", true, 1, false, "Record not saved."},
        {"all is well", true, 0, true, "Record saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing may destroy the window; the QPointer then reads null, which is how closes is
        // checked.
        QPointer<frmTestRecord> w = openLoaded();
        typeDescription(w, "Sour apples");
        w->fieldsValid = c.fieldsValid;
        home.product().SetFailOnNthWrite(c.failWrite);
        main.statusTexts.clear();
        boxes.clear();
        boxes.answer(kYes);
        // Only the failing write queues an answer for a second box, the error.
        if (c.failWrite)
            boxes.answer(kOk);
        closeWindow(w);
        home.product().SetFailOnNthWrite(0);
        EXPECT_EQ(boxes.shown()[0].text, QString("Will you save Apples - Test Record before closing?"));
        EXPECT_EQ(w.isNull(), c.closes);
        EXPECT_EQ(main.shownTexts().last(), c.status);
        EXPECT_EQ(productValue("Apples", "Description").toString(), QString(c.closes ? "Sour apples" : "Crisp red apples"));
        if (w) {
            EXPECT_EQ(w->txtDescription->text(), QString("Sour apples"));
            w->fieldsValid = true;
            boxes.answer(kNo);
            closeWindow(w);
            EXPECT_TRUE(w.isNull()) << "No closes without saving";
        }
        // Needed after a case that saved: a case that stores nothing expects to find this text in
        // the table.
        home.exec(testdb::DatabaseKind::Product, "update Product set Description = 'Crisp red apples' where ProductID = 1");
    }
}

TEST_F(FrameRecords, CancelAtClosingKeepsTheWindow)
{
    QPointer<frmTestRecord> w = openLoaded();
    typeDescription(w, "Sour apples");
    boxes.answer(kCancel);
    closeWindow(w);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(main.shownTexts().last(), QString("Closing cancelled."));
    EXPECT_EQ(w->txtDescription->text(), QString("Sour apples"));
}

// A new record is a change once anything is typed into it, whether or not it has a name yet: every
// way of leaving it asks. Yes to one without a name is refused by the save's name check, which
// says so and keeps it all; No gives it up; a new record with nothing typed asks nothing.
TEST_F(FrameRecords, LeavingANewRecordAsksOnceAnythingIsTypedNamedOrNot)
{
    enum class Out { Close, RecordBar, Clear };
    // asks says whether a save question comes up, stays whether the unnamed record is still in the
    // window afterwards. With answer 0 nothing is queued.
    struct Case { const char* name; bool typed; Out out; int answer; bool asks; bool stays; };
    const Case cases[] = {
        {"nothing typed, Close", false, Out::Close, 0, false, false},
        {"nothing typed, record bar", false, Out::RecordBar, 0, false, false},
        {"typed, Close answered Yes", true, Out::Close, kYes, true, true},
        {"typed, Close answered No", true, Out::Close, kNo, true, false},
        {"typed, record bar answered Yes", true, Out::RecordBar, kYes, true, true},
        {"typed, record bar answered No", true, Out::RecordBar, kNo, true, false},
        {"typed, Clear answered Cancel", true, Out::Clear, kCancel, true, true},
        {"typed, Clear answered No", true, Out::Clear, kNo, true, false},
    };
    // No case may add a row, since even Yes is refused for want of a name, so one count serves
    // them all.
    const int products = productCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<frmTestRecord> w = openLoaded();
        w->cmdNew()->click();
        ASSERT_EQ(w->cboName()->currentText(), QString());
        ASSERT_EQ(w->sclRecordMove()->value(), 0);
        if (c.typed)
            typeDescription(w, "Sour apples");
        EXPECT_EQ(w->RecordChanged(), c.typed);
        boxes.clear();
        if (c.answer)
            boxes.answer(c.answer);
        const char* occasion = "";
        switch (c.out) {
        case Out::Close:
            occasion = "closing";
            closeWindow(w);
            break;
        case Out::RecordBar:
            occasion = "opening another record";
            w->sclRecordMove()->setValue(2);
            break;
        case Out::Clear:
            occasion = "clearing";
            w->cmdNew()->click();
            break;
        }
        if (!c.asks) {
            EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
        } else {
            ASSERT_GE(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].text, QString("Will you save the new Test Record before %1?").arg(occasion));
            // Yes brings two boxes, the question and the refusal that asks for a name; No and
            // Cancel end with the question.
            if (c.answer == kYes) {
                ASSERT_EQ(boxes.shown().size(), 2);
                EXPECT_EQ(boxes.shown()[1].text,
                          QString("A name is required: type the name of the new Test Record in the Name box, then save it."));
            } else {
                EXPECT_EQ(boxes.shown().size(), 1) << boxes.lastText().toStdString();
            }
        }
        EXPECT_EQ(productCount(), products);
        const bool gone = w.isNull();
        // The window goes only on Close when the record does not stay. After No on the record bar
        // or on Clear it lives on, with nothing marked as changed.
        EXPECT_EQ(gone, c.out == Out::Close && !c.stays);
        if (!gone && c.stays) {
            EXPECT_EQ(w->cboName()->currentText(), QString());
            EXPECT_EQ(w->sclRecordMove()->value(), 0);
            EXPECT_EQ(w->txtDescription->text(), QString("Sour apples"));
            EXPECT_TRUE(w->RecordChanged());
        } else if (!gone) {
            EXPECT_FALSE(w->RecordChanged());
        }
        if (w) {
            // Takes the changed mark off first, so that closing a window that kept its edits asks
            // nothing.
            w->setRecordChanged(false);
            closeWindow(w);
        }
    }
}
