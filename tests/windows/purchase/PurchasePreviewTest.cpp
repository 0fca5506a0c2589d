// The purchase's preview and what leaves the window: printing, the summaries, the menus, the mobile
// list, a line sent to another list, the calculator, the history and the tour.

#include "tests/windows/purchase/PurchaseWindowFixture.h"
#include "cw_test_paths.h"
#include "tests/windows/LayoutFaults.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduConstant.h"
#include "lib/mduFormLib.h"
#include "lib/TextFileIo.h"
#include "lib/mduExport.h"
#include "lib/mduFormSettings.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "controls/ctlRichText.h"
#include "lib/mduLib.h"
#include "shell/ShellGlobals.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"
#include "tests/support/ShownPopup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTextEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QChart>
#include <QChartView>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

using namespace cw;
using namespace cw::test;
using namespace cw::test::purchasetest;

namespace {

// The preview's line that shows `item`, and its text as the preview holds it.
QString previewLineOf(frmPurchase* w, const QString& item)
{
    for (const QString& line : w->rtbPrintPreview()->toPlainText().split(QLatin1Char('\n')))
        if (line.contains(item))
            return line;
    return {};
}

} // namespace

TEST_F(PurchaseWindow, ThePreviewListsEveryLineAndStrikesOnlyTheOnesTakenOutOfIt)
{
    // Names longer than the list's item column, holding another column's title, or RTF's own
    // characters: every one shows, none is struck by the next fill, and a save keeps them all.
    const QString longName = QStringLiteral("Organic Full Cream Milk From Grass Fed Cows 2 L");
    const QString braces = QStringLiteral("Cr\u00e8me {Special} Dishwashing Liquid");
    exec(gProductDatabase, "update Product set Name=" + mduLib::SqlTextLiteral(longName) + " where Name='Milk'");
    exec(gProductDatabase, "update Product set Name=" + mduLib::SqlTextLiteral(braces) + " where Name='Dishwashing Liquid'");
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    EXPECT_EQ(w->PreviewLayout(), QStringLiteral("Name Qty Price List"));
    const QString text = w->rtbPrintPreview()->toPlainText();
    EXPECT_TRUE(text.startsWith(w->cboName()->currentText())) << text.toStdString();
    EXPECT_TRUE(text.contains(longName.left(45))) << text.toStdString();
    EXPECT_TRUE(text.contains(braces));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Items:   2   Total Cost:  $9.50")));
    saveGrab(w->parentWidget(), QStringLiteral("purchase-preview"));

    ctlEditGrid* grid = showLines(w);
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(grid->TextMatrix(r, PColStatus), QStringLiteral("N")) << grid->TextMatrix(r, PColItem).toStdString();
    const QString buffer = QStringLiteral("select ShoppingItemID, LineStatus from PurchaseBuffer order by 1");
    EXPECT_EQ(rows(gProductDatabase, buffer), (QStringList{"6|N", "17|N"}));
    EXPECT_NE(w->cmdSave()->text(), QStringLiteral("&Update")) << "nothing changed";

    // A line deleted from the preview is struck at the next fill, and the save leaves it out.
    w->sstDetails()->setCurrentIndex(4);
    settle();
    const QString dropped = previewLineOf(w, braces);
    ASSERT_FALSE(dropped.isEmpty());
    QTextCursor cursor = w->rtbPrintPreview()->document()->find(dropped);
    ASSERT_FALSE(cursor.isNull());
    cursor.removeSelectedText();
    w->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, braces), PColStatus), QStringLiteral("P"));
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, longName), PColStatus), QStringLiteral("N"));
    EXPECT_EQ(rows(gProductDatabase, buffer), (QStringList{"6|N", "17|P"}));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), QStringList{"6|2|3.1|0|6.2"});
}

// While the preview has the focus no other control of the window is a tab stop; once it loses
// the focus each control has its own focus policy again.
TEST_F(PurchaseWindow, ThePreviewKeepsTheTabKeyWhileItHasTheFocus)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    QList<QPointer<QWidget>> controls;
    for (QWidget* c : w->findChildren<QWidget*>())
        controls.append(c);
    auto policies = [&controls] {
        QStringList out;
        for (const QPointer<QWidget>& c : std::as_const(controls))
            if (c && c->focusPolicy() != Qt::NoFocus)
                out << c->objectName() + QLatin1Char('=') + QString::number(int(c->focusPolicy()));
        return out.join(QLatin1Char(' '));
    };
    auto tabStops = [w] {
        QStringList out;
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->focusPolicy() & Qt::TabFocus)
                out << c->objectName();
        return out;
    };
    // Taken while the keyboard is in the name box: the preview shown takes it from there.
    const QString before = policies();
    ASSERT_FALSE(tabStops().isEmpty());
    w->sstDetails()->setCurrentIndex(4);
    settle();
    QApplication::setActiveWindow(w->window());
    w->rtbPrintPreview()->setFocus();
    settle();
    ASSERT_TRUE(w->rtbPrintPreview()->hasFocus());
    EXPECT_EQ(tabStops().join(QLatin1Char(' ')).toStdString(), "");
    w->sstDetails()->setCurrentIndex(1);
    w->grdPurchase()->SetFocus();
    settle();
    EXPECT_FALSE(w->rtbPrintPreview()->hasFocus());
    EXPECT_EQ(policies().toStdString(), before.toStdString());
}

TEST_F(PurchaseWindow, AMissingListTemplateIsNamedAndLeavesThePreviewEmpty)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    // The documents folder of a household whose template went missing.
    const QString shipped = gDocFolder;
    gDocFolder = QDir(household().home()).filePath(QStringLiteral("EmptyDoc")) + QLatin1Char('/');
    const QString path = gDocFolder + QStringLiteral("ShoppingList.rtf");
    boxes.answer(kOk);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    gDocFolder = shipped;
    EXPECT_EQ(boxes.lastText(), path + QStringLiteral(" is not found"));
    EXPECT_TRUE(w->rtbPrintPreview()->toPlainText().isEmpty());
}

TEST_F(PurchaseWindow, PrintingTheListOrTheFocusedGrid)
{
    test::ScriptedPrinting printer(QDir(household().home()).filePath("prints"));
    QDir().mkpath(QDir(household().home()).filePath("prints"));
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);

    // The Print button prints the list on the dialog's printer: its two copies are two jobs of one page.
    printer.setDialogCopies(2);
    printer.setDialogPrinter("Counter Printer");
    w->sstDetails()->setCurrentIndex(0);
    settle();
    w->cmdPrint()->click();
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 4);
    ASSERT_EQ(printer.dialogs().size(), 1);
    EXPECT_EQ(printer.dialogs().front().title, QStringLiteral("Print Shopping List"));
    ASSERT_EQ(printer.files().size(), 2);
    for (const QString& file : printer.files())
        EXPECT_EQ(test::ScriptedPrinting::pageCount(file), 1);
    EXPECT_EQ(printer.printedOn(), (QStringList{"Counter Printer", "Counter Printer"}));

    // The line grid with the focus prints as its picture on one page, without the dialog.
    w->sstDetails()->setCurrentIndex(1);
    settle();
    w->grdPurchase()->SetFocus();
    settle();
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "FormPrint"));
    ASSERT_EQ(printer.files().size(), 3);
    EXPECT_EQ(test::ScriptedPrinting::pageCount(printer.files().back()), 1);
    EXPECT_EQ(printer.dialogs().size(), 1);

    // A cancelled dialog prints nothing; without a printer nothing is asked.
    printer.setDialogCopies(0);
    w->cmdPrint()->setFocus();
    w->cmdPrint()->click();
    settle();
    printer.setPrinterInstalled(false);
    w->cmdPrint()->click();
    settle();
    EXPECT_EQ(printer.files().size(), 3);
    EXPECT_EQ(printer.dialogs().size(), 2);
}

// The shipped summaries of a purchase named with both quote kinds: the category summary selects
// by the purchase's key, the shop summary by its name; both show rows as a grid and as a chart.
TEST_F(PurchaseWindow, TheShippedSummariesShowAPurchaseNamedWithQuotes)
{
    frmPurchase* made = purchaseFromList();
    ASSERT_NE(made, nullptr);
    const QString name = QStringLiteral("Sam's \"big\" shop");
    exec(gProductDatabase, "update Purchase set Name=" + mduLib::SqlTextLiteral(name));
    mduFormLib::PlacedWindow(made)->close();
    settle();
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 7; ++i)
        w->RunNextTrigger();
    const int index = w->cboName()->findText(name);
    ASSERT_GE(index, 0);
    w->cboName()->setListIndex(index);
    settle();

    struct Case {
        const char* summary;
        QString caption;
        QString firstRow;
    };
    const Case cases[] = {
        {"Purchase by Category", "Spending of " + name + " by category", QString()},
        {"Purchase by Shop", "Spending of " + name + " by shop", QStringLiteral("FreshMart")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        w->sstDetails()->setCurrentIndex(2);
        const int entry = w->cboSummaryName()->findText(QString::fromLatin1(c.summary));
        ASSERT_GE(entry, 0);
        w->cboSummaryName()->setCurrentIndex(entry);
        settle();
        EXPECT_EQ(w->lblSummaryDesc()->text(), c.caption);
        EXPECT_FALSE(w->grdSummary()->TextMatrix(1, 0).isEmpty()) << "the purchase has rows to summarise";
        if (!c.firstRow.isEmpty())
            EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), c.firstRow);

        const QList<QTreeWidgetItem*> node = w->tvGraphName()->findItems(QString::fromLatin1(c.summary), Qt::MatchExactly);
        ASSERT_EQ(node.size(), 1);
        w->tvGraphName()->setCurrentItem(node[0]);
        w->sstDetails()->setCurrentIndex(3);
        settle();
        EXPECT_TRUE(w->chaGraph()->isVisible());
        EXPECT_EQ(w->chaGraph()->chart()->title(), c.caption);
    }
    saveGrab(w->parentWidget(), QStringLiteral("purchase-graph"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// The grid menu's bulk entries refuse a confirmed purchase as double-click and Delete do; the
// preview menu offers a view item per layout of the setting and renders the one chosen.
TEST_F(PurchaseWindow, TheLineAndPreviewMenus)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "PopupMenuAction", Q_ARG(QString, "rtbPrintPreview"), Q_ARG(int, 18)));
    settle();
    EXPECT_EQ(w->PreviewLayout(), QStringLiteral("Name List"));
    EXPECT_FALSE(w->rtbPrintPreview()->toPlainText().contains(QStringLiteral("$3.10")));

    typeWithdrawal(w, QStringLiteral("20"));
    boxes.answer(kOk);
    pressSave(w);
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(purchases().value(0).section('|', 1), QStringLiteral("C"));
    w->sstDetails()->setCurrentIndex(1);
    settle();
    for (int item : {13, 14}) {
        ASSERT_TRUE(QMetaObject::invokeMethod(w, "PopupMenuAction", Q_ARG(QString, "grdPurchase"), Q_ARG(int, item)));
        settle();
        EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")), nullptr);
        EXPECT_EQ(status(), QStringLiteral("This purchase is confirmed and can no longer be changed."));
    }
}

// The preview leaves as a document opened on the desktop, a text file the user names, or mail;
// with mail switched off in the main window's settings its items stay blank.
TEST_F(PurchaseWindow, ThePreviewLeavesAsADocumentATextFileOrMail)
{
    test::ScriptedDesktop desktop;
    desktop.addProgram(QStringLiteral("xdg-email"));
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    const QString name = w->cboName()->currentText();
    rightClickPreview(w);
    const QStringList captions = popupCaptions();
    for (const char* item : {"11=Print", "12=Export to MS Word", "13=Send to Mobile", "14=Save to a File", "15=Send to eMail",
                             "16=Send to eMail with attachment", "30=Set shopping list view default"})
        EXPECT_TRUE(captions.contains(QLatin1String(item))) << item << "\n" << captions.join('\n').toStdString();

    choosePopupItem(12);
    ASSERT_EQ(desktop.opened().size(), 1);
    const QFileInfo document(desktop.opened()[0].toLocalFile());
    EXPECT_EQ(document.absolutePath() + QLatin1Char('/'), mduFormLib::ExportFolder());
    EXPECT_EQ(document.suffix(), QStringLiteral("odt"));
    EXPECT_GT(document.size(), 0);
    // Nothing opens it: the desktop's refusal, then the notice in the status bar.
    desktop.setOpenSucceeds(false);
    rightClickPreview(w);
    boxes.answer(kOk);
    choosePopupItem(12);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("ExecuteLink"));
    EXPECT_EQ(status(), QStringLiteral("No program was found to open the document."));

    // A name typed without an extension becomes a text file.
    QTemporaryDir folder;
    boxes.answerFile(folder.filePath(QStringLiteral("for the shop")));
    rightClickPreview(w);
    choosePopupItem(14);
    ASSERT_EQ(boxes.filesAsked().size(), 1);
    EXPECT_EQ(boxes.filesAsked()[0].title, QStringLiteral("Save Shopping List"));
    QStringList saved;
    ASSERT_TRUE(textio::ReadLines(folder.filePath(QStringLiteral("for the shop.txt")), saved));
    EXPECT_EQ(saved.value(0), name);
    EXPECT_TRUE(saved.join('\n').contains(QStringLiteral("Dishwashing Liquid")));

    rightClickPreview(w);
    choosePopupItem(15);
    rightClickPreview(w);
    choosePopupItem(16);
    ASSERT_EQ(desktop.started().size(), 2);
    const QStringList plain = desktop.started()[0].arguments;
    EXPECT_EQ(plain.value(plain.indexOf("--subject") + 1), QStringLiteral("Shopping List"));
    EXPECT_TRUE(plain.value(plain.indexOf("--body") + 1).contains(QStringLiteral("Dishwashing Liquid")));
    const QStringList attached = desktop.started()[1].arguments;
    EXPECT_EQ(attached.value(attached.indexOf("--subject") + 1), QStringLiteral("Shopping List"));
    const QString attachment = attached.value(attached.indexOf("--attach") + 1);
    EXPECT_EQ(attachment, gDocFolder + QStringLiteral("shoppinglist.txt"));
    QStringList mailed;
    ASSERT_TRUE(textio::ReadLines(attachment, mailed));
    EXPECT_EQ(mailed, saved);

    SettingsArray mainSettings;
    mduFormLib::LoadFormSettings(QStringLiteral("frmMain"), mainSettings);
    mduLib::SetProperty(QStringLiteral("E-mail"), QStringLiteral("No"), mainSettings);
    ASSERT_TRUE(mduLib::SavePropertyFile(mainSettings, mduFormLib::UserSettingsPath(QStringLiteral("frmMain"))));
    rightClickPreview(w);
    const QStringList withoutMail = popupCaptions();
    EXPECT_TRUE(withoutMail.contains(QStringLiteral("14=Save to a File")));
    for (const QString& caption : withoutMail)
        EXPECT_FALSE(caption.contains(QStringLiteral("eMail"))) << caption.toStdString();
    for (QMenu* menu : main().findChildren<QMenu*>())
        menu->hide();
}

// The mobile list: the grid's line stops at a struck line and goes into a remembered folder that
// exists, even empty; with none usable the user picks a file, under any name, whose folder is
// remembered.
TEST_F(PurchaseWindow, TheMobileListIsCopiedToTheRememberedFolderOrWhereTheUserPicks)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    QTemporaryDir device;
    const QString phone = device.filePath(QStringLiteral("phone")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(phone));
    setWindowSetting(w, QStringLiteral("Mobile Location"), phone);
    ctlEditGrid* grid = showLines(w);
    ASSERT_GE(grid->LastEditRow(), 3);
    grid->setRow(2);
    ASSERT_TRUE(w->ToggleLineStrike());
    const QString first = grid->TextMatrix(1, PColItem);

    rightClickLine(w, 1);
    EXPECT_TRUE(popupCaptions().contains(QStringLiteral("17=Send to Mobile")));
    choosePopupItem(17);
    EXPECT_TRUE(boxes.filesAsked().isEmpty());
    QStringList line;
    ASSERT_TRUE(textio::ReadLines(phone + QStringLiteral("cartwiselist.csv"), line));
    ASSERT_EQ(line.size(), 1);
    EXPECT_TRUE(line[0].startsWith(first + QStringLiteral("  "))) << line[0].toStdString();
    EXPECT_FALSE(line[0].contains(QLatin1Char(','))) << "the struck second line ends the list: " << line[0].toStdString();
    QStringList written;
    ASSERT_TRUE(textio::ReadLines(gMobileFolder + QStringLiteral("cartwiselist.csv"), written));
    EXPECT_EQ(written, line);

    // A remembered folder that has gone: the dialog, and the folder of the file picked.
    setWindowSetting(w, QStringLiteral("Mobile Location"), device.filePath(QStringLiteral("gone")) + QLatin1Char('/'));
    const QString card = device.filePath(QStringLiteral("card")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(card));
    boxes.answerFile(card + QStringLiteral("for-the-phone.csv"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    rightClickPreview(w);
    choosePopupItem(13);
    ASSERT_EQ(boxes.filesAsked().size(), 1);
    ASSERT_TRUE(textio::ReadLines(card + QStringLiteral("for-the-phone.csv"), line));
    ASSERT_EQ(line.size(), 1);
    EXPECT_TRUE(line[0].startsWith(w->cboName()->currentText() + QLatin1Char(','))) << line[0].toStdString();
    EXPECT_FALSE(line[0].contains(QStringLiteral(",,")));
    EXPECT_EQ(mduLib::GetProperty(QStringLiteral("Mobile Location"), w->WindowSettings()), card);
}

// A line of the purchase sent to another shopping list arrives in that list's window.
TEST_F(PurchaseWindow, ALineSentToAShoppingListArrivesThere)
{
    exec(gProductDatabase, "insert into ShoppingList (ShoppingListID, Name) values (3, 'Party')");
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const QString item = grid->TextMatrix(2, PColItem);
    rightClickLine(w, 2);
    const QStringList captions = popupCaptions();
    const QString party = QStringLiteral("Send item 2 to Shopping list: Party");
    int position = -1;
    for (const QString& caption : captions)
        if (caption.section('=', 1) == party)
            position = caption.section('=', 0, 0).toInt();
    ASSERT_GT(position, 20) << captions.join('\n').toStdString();
    choosePopupItem(position);
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cboName()->currentText(), QStringLiteral("Party"));
    ctlEditGrid* lines = list->grdShoppingListAll();
    EXPECT_EQ(rowOf(lines, item), 1) << "the list window shows the sent line";
}

// "Set Quantity" on an unconfirmed purchase: the calculator writes line after line, and what it
// wrote reaches the stored purchase at the next save.
TEST_F(PurchaseWindow, TheCalculatorSetsQuantitiesLineByLine)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    grid->setRow(1);
    grid->setRowSel(1);
    const QString first = grid->TextMatrix(1, PColItem);
    rightClickLine(w, 1);
    choosePopupItem(13);
    QWidget* calculator = WindowRegistry::instance().findForm(QStringLiteral("frmCalculator"));
    ASSERT_NE(calculator, nullptr);
    const auto press = [calculator](const char* button) {
        auto* b = calculator->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
        settle();
    };
    press("Number_4");
    press("Operator_5");
    EXPECT_EQ(grid->Row(), 2) << "the calculator goes on to the next line";
    press("Number_3");
    press("Operator_5");
    EXPECT_EQ(vb::Val(grid->TextMatrix(rowOf(grid, first), PColQty)), 4);
    grid->setRow(1);
    grid->setRowSel(1);
    settle();
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    boxes.answer(kOk);
    pressSave(w);
    const bool milkFirst = first == QLatin1String("Milk");
    const QStringList expected = milkFirst ? QStringList{"6|4|3.1|0|12.4", "17|3|3.3|0|9.9"}
                                           : QStringList{"6|3|3.1|0|9.3", "17|4|3.3|0|13.2"};
    EXPECT_EQ(details(), expected);
}

// Another window's history shows the purchase of the key it names; an unknown key changes nothing.
TEST_F(PurchaseWindow, ShowPurchaseHistoryShowsThePurchaseOfTheKey)
{
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values (41, 'Market Day', "
                           "#3/1/2026#, 'C')");
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values (42, 'Corner Shop Run', "
                           "#3/8/2026#, 'T')");
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Corner Shop Run")) << "the last unconfirmed purchase";
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "ShowPurchaseHistory", Q_ARG(qint32, 41)));
    settle();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Market Day"));
    EXPECT_EQ(w->CurrentPurchaseID(), 41);
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("(Confirmed)"))) << w->windowTitle().toStdString();
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "ShowPurchaseHistory", Q_ARG(qint32, 99)));
    settle();
    EXPECT_EQ(w->CurrentPurchaseID(), 41);
}

// The tour's steps: the lines, then the list printed from the preview, then the helper windows
// closed and the lines again.
TEST_F(PurchaseWindow, TheTourShowsTheLinesAndPrintsTheList)
{
    test::ScriptedPrinting printer(QDir(household().home()).filePath("prints"));
    QDir().mkpath(QDir(household().home()).filePath("prints"));
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    w->ZibbaAssistance(1);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    w->ZibbaAssistance(2);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 4);
    EXPECT_EQ(printer.dialogs().size(), 1);
    EXPECT_EQ(printer.files().size(), 1);
    openForm(QStringLiteral("frmCalculator"));
    openForm(QStringLiteral("frmCalendar"));
    settle();
    w->ZibbaAssistance(3);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")), nullptr);
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalendar")), nullptr);
    w->ZibbaAssistance(9);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1) << "a step the window has not changes nothing";
}

// Ctrl+P in the purchase window shows the product window; the menu's Ctrl+P of File > Print does
// not run there, so nothing is printed and the focused box takes no letter.
TEST_F(PurchaseWindow, CtrlPShowsTheProductWindowInsteadOfPrinting)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    bool menuTakesCtrlP = false;
    for (QAction* action : main().findChildren<QAction*>())
        menuTakesCtrlP = menuTakesCtrlP || action->shortcut() == QKeySequence(QStringLiteral("Ctrl+P"));
    ASSERT_TRUE(menuTakesCtrlP) << "the menu's File > Print carries Ctrl+P";
    auto* description = w->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"));
    ASSERT_NE(description, nullptr);
    const QString typed = description->toPlainText();
    description->setFocus();
    settle();
    QTest::keyClick(description, Qt::Key_P, Qt::ControlModifier);
    settle();
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmProduct")), nullptr);
    EXPECT_TRUE(printer.files().isEmpty());
    EXPECT_TRUE(printer.texts().isEmpty());
    EXPECT_EQ(description->toPlainText(), typed);
}
