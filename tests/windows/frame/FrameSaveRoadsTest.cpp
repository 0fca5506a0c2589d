#include "tests/windows/frame/FrameFixture.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlFlexGrid.h"
#include "lib/mduFormSettings.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>

using namespace cw;
using namespace cw::test;

namespace {

constexpr int kOk = 1;
constexpr int kYes = 6;
constexpr int kNo = 7;

class FrameSaveRoads : public FrameFixture {
protected:
    QStringList listNames(frmTestRecord* w)
    {
        QStringList out;
        for (int i = 0; i < w->cboName()->count(); ++i)
            out << w->cboName()->itemText(i);
        return out;
    }
};

} // namespace

// Whatever way the user takes to a save, the window's checks run first; a record they refuse
// stores nothing, keeps what was typed and says so. A record they accept is stored.
TEST_F(FrameSaveRoads, EverySaveRoadRunsTheWindowsChecks)
{
    struct Road {
        const char* name;
        QList<int> answers;   // the boxes the road asks before the checks run
        std::function<void(frmTestRecord*)> take;
    };
    const Road roads[] = {
        {"the Save button", {}, [](frmTestRecord* w) { QTest::mouseClick(w->cmdSave(), Qt::LeftButton); }},
        {"scrolling away, OK", {kOk}, [](frmTestRecord* w) { w->sclRecordMove()->setValue(2); }},
        {"Refresh, Yes", {kYes}, [](frmTestRecord* w) { QTest::mouseClick(w->cmdRefresh(), Qt::LeftButton); }},
        {"closing, Yes", {kYes}, [](frmTestRecord* w) { closeWindow(w); }},
    };
    for (const Road& road : roads) {
        for (const bool valid : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (valid ? ", checks pass" : ", checks fail"));
            QPointer<frmTestRecord> w = openLoaded();
            typeDescription(w, "Sour apples");
            w->cmdRefresh()->setEnabled(true);
            w->fieldsValid = valid;
            w->fieldChecks = 0;
            main.statusTexts.clear();
            boxes.clear();
            if (valid && QString(road.name) == "the Save button")
                boxes.answer(kOk);
            for (int answer : road.answers)
                boxes.answer(answer);
            road.take(w);
            EXPECT_GE(w ? w->fieldChecks : 1, 1);
            EXPECT_EQ(productValue("Apples", "Description").toString(), QString(valid ? "Sour apples" : "Crisp red apples"));
            if (!valid) {
                ASSERT_FALSE(w.isNull()) << "a refused record keeps the window open";
                EXPECT_EQ(w->cboName()->currentText(), QString("Apples"));
                EXPECT_EQ(w->txtDescription->text(), QString("Sour apples"));
                EXPECT_TRUE(w->RecordChanged());
                if (!road.answers.isEmpty())
                    EXPECT_EQ(main.shownTexts().last(), QString("Record not saved."));
            }
            if (w)
                delete w->parentWidget();
            home.exec(testdb::DatabaseKind::Product, "update Product set Description = 'Crisp red apples' where ProductID = 1");
        }
    }
}

// The catalogue windows add a new name at once when the user says Yes: the checks run first.
TEST_F(FrameSaveRoads, YesToAddingANameChecksTheRecordFirst)
{
    for (const bool valid : {false, true}) {
        SCOPED_TRACE(valid ? "checks pass" : "checks fail");
        frmTestRecord* w = openLoaded();
        w->sclRecordMove()->setValue(0);
        w->fieldsValid = valid;
        boxes.clear();
        boxes.answer(kYes);
        typeName(w, "Kale");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].title, QString("Add New Record Dialog"));
        EXPECT_EQ(productValue("Kale", "Name").isValid(), valid);
        EXPECT_EQ(listNames(w).contains("Kale"), valid);
        delete w->parentWidget();
        home.exec(testdb::DatabaseKind::Product, "delete from Product where Name = 'Kale'");
    }
}

// The ledger windows' typed names: Yes to adding a name stores nothing until Save; Yes to a
// rename stores the whole record under the new name, checked first; No starts a new record under
// the typed name that closing does not drop without asking.
TEST_F(FrameSaveRoads, LedgerWindowsAddANewNameAtSaveAndRenameTheWholeRecord)
{
    {
        SCOPED_TRACE("add, Yes");
        frmTestRecord* w = openLoaded();
        w->ledgerNames = true;
        w->sclRecordMove()->setValue(0);
        boxes.answer(kYes);
        typeName(w, "Kale");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].title, QString("Add New Record Dialog"));
        EXPECT_FALSE(productValue("Kale", "Name").isValid()) << "nothing is stored before Save";
        EXPECT_EQ(w->cboName()->currentText(), QString("Kale"));
        EXPECT_EQ(w->cmdSave()->text(), QString("&Add"));
        EXPECT_TRUE(w->cmdSave()->isEnabled());
        EXPECT_TRUE(w->RecordChanged());
        typeDescription(w, "Curly kale");
        boxes.answer(kOk);
        QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
        EXPECT_EQ(productValue("Kale", "Description").toString(), QString("Curly kale"));
        delete w->parentWidget();
    }
    {
        SCOPED_TRACE("rename, Yes");
        frmTestRecord* w = openLoaded();
        w->ledgerNames = true;
        typeDescription(w, "Sour apples");
        boxes.clear();
        boxes.answer(kYes);
        typeName(w, "Green Apples");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].title, QString("Rename Dialog"));
        EXPECT_EQ(productValue("Green Apples", "ProductID").toInt(), 1);
        EXPECT_EQ(productValue("Green Apples", "Description").toString(), QString("Sour apples"))
            << "the other edits are saved with the name";
        EXPECT_FALSE(w->RecordChanged());
        EXPECT_EQ(w->cboName()->itemText(0), QString("Green Apples"));
        delete w->parentWidget();
        home.exec(testdb::DatabaseKind::Product,
                  "update Product set Name = 'Apples', Description = 'Crisp red apples' where ProductID = 1");
    }
    {
        SCOPED_TRACE("rename, Yes, checks fail");
        frmTestRecord* w = openLoaded();
        w->ledgerNames = true;
        w->fieldsValid = false;
        typeDescription(w, "Sour apples");
        boxes.clear();
        main.statusTexts.clear();
        boxes.answer(kYes);
        typeName(w, "Green Apples");
        EXPECT_FALSE(productValue("Green Apples", "ProductID").isValid());
        EXPECT_EQ(productValue("Apples", "Description").toString(), QString("Crisp red apples"));
        EXPECT_EQ(w->cboName()->currentText(), QString("Apples")) << "the record keeps its name";
        EXPECT_EQ(w->txtDescription->text(), QString("Sour apples"));
        EXPECT_EQ(main.shownTexts().last(), QString("Record not saved."));
        delete w->parentWidget();
    }
    {
        SCOPED_TRACE("rename, No");
        QPointer<frmTestRecord> w = openLoaded();
        w->ledgerNames = true;
        boxes.clear();
        boxes.answer(kNo);
        typeName(w, "Green Apples");
        ASSERT_EQ(boxes.shown().size(), 1) << "the cleared record is not offered for saving";
        EXPECT_FALSE(productValue("Green Apples", "ProductID").isValid());
        EXPECT_EQ(w->cboName()->currentText(), QString("Green Apples"));
        EXPECT_EQ(w->txtDescription->text(), QString());
        EXPECT_EQ(w->cmdSave()->text(), QString("&Add"));
        EXPECT_EQ(w->sclRecordMove()->value(), 0);
        EXPECT_TRUE(w->RecordChanged());
        boxes.answer(2);   // Cancel at the closing question
        closeWindow(w);
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[1].text, QString("Will you save Green Apples - Test Record before closing?"));
        ASSERT_FALSE(w.isNull());
        delete w->parentWidget();
    }
}

// A multi-line box bound to a text field of the main table takes no more than the field holds,
// as a one-line box does; what goes over is taken off where it was typed or pasted.
TEST_F(FrameSaveRoads, MultiLineBoxesTakeNoMoreThanTheirField)
{
    auto* w = new frmTestRecord;
    auto* plain = new QPlainTextEdit(w->TabPage(0));
    plain->setObjectName(QStringLiteral("txtName"));   // Product.Name holds 50 characters
    auto* rich = new QTextEdit(w->TabPage(0));
    rich->setObjectName(QStringLiteral("TXTNAME"));
    auto* loose = new QPlainTextEdit(w->TabPage(0));
    loose->setObjectName(QStringLiteral("txtRemarks"));   // no such field: no limit
    mdi.addSubWindow(w)->show();

    const QString fifty = QString(48, QLatin1Char('a')) + QStringLiteral("yz");
    plain->setPlainText(fifty);
    QTextCursor cursor = plain->textCursor();
    cursor.setPosition(10);
    plain->setTextCursor(cursor);
    QTest::keyClicks(plain, QStringLiteral("XYZ"));
    EXPECT_EQ(plain->toPlainText(), fifty) << "keys past the limit are not taken";

    rich->insertPlainText(QString(60, QLatin1Char('b')));
    EXPECT_EQ(rich->toPlainText(), QString(50, QLatin1Char('b')));

    loose->setPlainText(QString(300, QLatin1Char('c')));
    EXPECT_EQ(loose->toPlainText().size(), 300);
}

// A click on a bar shows its balloon with "Auto Show Balloon Tips" off only when Shift alone is
// held with the left button (mouse flags 5); with the setting on any click does.
TEST_F(FrameSaveRoads, AChartClickShowsItsBalloonOnlyWhenAskedFor)
{
    home.insert(testdb::DatabaseKind::Product, "Summary", "Name,Description,Association,Sql,HeaderString,Dataformat",
                {"'Seven', 'Seven of ?', 'frmTestRecord', 'select Name, 7 as [Count] from Product where ProductID=?', "
                 "'Product,Seven', '0'"});
    CBalloonToolTip& balloon = main.balloon;

    struct Case { const char* name; const char* setting; Qt::KeyboardModifiers keys; bool shown; };
    const Case cases[] = {
        {"setting off, plain click", "No", Qt::NoModifier, false},
        {"setting off, Shift click", "No", Qt::ShiftModifier, true},
        {"setting off, Shift and Ctrl click", "No", Qt::ShiftModifier | Qt::ControlModifier, false},
        {"setting on, plain click", "Yes", Qt::NoModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user's own copy of the settings, written as a window closes, would win over the shipped file.
        QFile::remove(mduFormLib::UserSettingsPath(QStringLiteral("frmTestRecord.ini")));
        QFile ini(gIniFolder + QStringLiteral("frmTestRecord.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("Window Default Size=Normal,Normal,Maximized\r\nAuto Speak Item=No,Yes,No\r\n"
                                 "Auto Show Balloon Tips=%1,Yes,No\r\n")
                      .arg(c.setting)
                      .toLatin1());
        ini.close();
        frmTestRecord* w = openLoaded();
        w->Activate();
        w->tvGraphName()->setCurrentItem(w->tvGraphName()->topLevelItem(0));
        w->sstDetails()->setCurrentIndex(3);
        ASSERT_TRUE(w->chaGraph()->isVisible());
        auto* bars = qobject_cast<QBarSeries*>(w->chaGraph()->chart()->series().value(0));
        ASSERT_NE(bars, nullptr);
        QTest::mousePress(w->chaGraph()->viewport(), Qt::LeftButton, c.keys, QPoint(40, 40));
        emit bars->clicked(0, bars->barSets().value(0));
        EXPECT_EQ(balloon.Shown(), c.shown);
        QTest::mouseRelease(w->chaGraph()->viewport(), Qt::LeftButton, c.keys, QPoint(40, 40));
        balloon.Destroy();
        delete w->parentWidget();
    }
}

// The ledger windows' summaries are about whatever the name box holds: with no record shown they
// still fill, the placeholder an empty text. The other windows show nothing without a record.
TEST_F(FrameSaveRoads, SummariesByNameShowWithoutARecord)
{
    home.insert(testdb::DatabaseKind::Product, "Summary", "Name,Description,Association,Sql,HeaderString,Dataformat",
                {"'Others', 'Products other than ??', 'frmTestRecord', "
                 "'select ''All'' as Name, Count(*) as [Count] from Product where Name<>??', 'Product,Count', '0'"});
    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "by name" : "by record");
        frmTestRecord* w = openLoaded();
        w->byName = byName;
        w->sclRecordMove()->setValue(0);
        w->cboName()->setText(QString());   // the user empties the name box
        w->sstDetails()->setCurrentIndex(2);
        EXPECT_EQ(w->lblSummaryDesc()->text(), QString(byName ? "Products other than " : ""));
        EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), QString(byName ? "All" : ""));
        EXPECT_EQ(w->grdSummary()->TextMatrix(1, 1), QString(byName ? "20" : ""));
        w->tvGraphName()->setCurrentItem(w->tvGraphName()->topLevelItem(0));
        w->sstDetails()->setCurrentIndex(3);
        EXPECT_EQ(w->chaGraph()->isVisible(), byName);
        delete w->parentWidget();
    }
}
