#include "platform/Printing.h"
#include "tests/support/ScriptedPrinting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace cw;

namespace {

// The home folder for one test: the PDF file a print without a printer proposes goes into its
// documents folder.
struct HomeScope {
    QTemporaryDir dir;
    QByteArray home = qgetenv("HOME");
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    HomeScope()
    {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/.config")).toUtf8());
        QDir(dir.path()).mkpath(QStringLiteral("Documents"));
    }
    ~HomeScope()
    {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
    }
};

// Answers the print dialog once it shows: `answer` gets the dialog; what it saw comes back.
struct DialogAnswer {
    QString outputFile;
    bool shown = false;
    explicit DialogAnswer(std::function<void(QPrintDialog*)> answer)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, answer] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            outputFile = dialog->printer()->outputFileName();
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        });
        timer->start(20);
    }
};

} // namespace

// On a computer with no printer, a print offers the print dialog, aimed at a PDF file named after
// the job, instead of printing nothing without a word; Cancel prints nothing.
TEST(Printing, WithoutAPrinterThePrintDialogOffersAPdfFile)
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this computer has a printer";
    HomeScope home;
    EXPECT_TRUE(printing().printerInstalled());
    const QString pdf = QDir(home.dir.path()).filePath(QStringLiteral("Documents/Weekly - Shopping List.pdf"));

    DialogAnswer cancel([](QPrintDialog* d) { d->reject(); });
    EXPECT_FALSE(printing().printText(QStringLiteral("Milk\nBread"), QStringLiteral("Weekly - Shopping List")));
    EXPECT_TRUE(cancel.shown);
    EXPECT_EQ(cancel.outputFile, pdf);
    EXPECT_FALSE(QFileInfo::exists(pdf));

    DialogAnswer accept([](QPrintDialog* d) { d->accept(); });
    EXPECT_TRUE(printing().printImage(QImage(40, 30, QImage::Format_RGB32), QStringLiteral("Weekly - Shopping List")));
    EXPECT_TRUE(accept.shown);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

// A grid prints every row, over as many pages as they need, with the header row on top of each
// page: here 300 rows, printed where the print dialog sends them (a PDF file on a computer without
// a printer), read back page by page.
TEST(Printing, ATablePrintsEveryRowWithItsHeaderOnEachPage)
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        GTEST_SKIP() << "this computer has a printer";
    HomeScope home;
    PrintedTable table;
    table.header = {QStringLiteral("No."), QStringLiteral("Shopping Item"), QStringLiteral("Qty")};
    table.widths = {500, 2500, 800};
    for (int r = 1; r <= 300; ++r)
        table.rows.append({.cells = {QString::number(r), QStringLiteral("Item %1").arg(r, 3, 10, QLatin1Char('0')),
                                     QString::number(r % 7)},
                           .alignments = {Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight}});
    const QString pdf = QDir(home.dir.path()).filePath(QStringLiteral("Documents/Weekly - Shopping List.pdf"));
    DialogAnswer accept([](QPrintDialog* d) { d->accept(); });
    ASSERT_TRUE(printing().printTable(table, QStringLiteral("Weekly - Shopping List")));
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const QStringList pages = test::ScriptedPrinting::pageTexts(pdf);
    ASSERT_GE(pages.size(), 3) << "300 rows on fewer than three pages";
    EXPECT_EQ(test::ScriptedPrinting::pageCount(pdf), pages.size());
    int rows = 0;
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Weekly - Shopping List")));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Shopping Item")) && pages[p].contains(QStringLiteral("Qty")))
            << "the header row is not on the page";
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())));
        rows += int(pages[p].count(QRegularExpression(QStringLiteral("Item \\d{3}"))));
    }
    EXPECT_TRUE(pages.front().contains(QStringLiteral("Item 001")));
    EXPECT_TRUE(pages.back().contains(QStringLiteral("Item 300")));
    EXPECT_EQ(rows, 300) << "a row printed twice or left out";
}

namespace {

// A figure as the print check knows one: digits with their separators and currency.
bool looksLikeFigure(const QString& text)
{
    return text.contains(QRegularExpression(QStringLiteral("\\d")));
}

} // namespace

// A grid prints every text whole whatever widths it has on the screen: narrow columns shared out
// over the page cut every date to "01/…" and every amount to "2 142…". Each case is longer than a
// page, its columns only 100 twips wide on the screen: a few figures fit a portrait page in the
// usual type; sixteen columns of amounts need a landscape page; a description longer than a
// page's line runs over several lines while the figures beside it stay whole on their row's line.
TEST(PrintedTable, EveryTextPrintsWholeWhateverTheGridsWidths)
{
    const QString amount = QStringLiteral("2\u202f142,00\u00a0\u20ac");
    const QString balance = QStringLiteral("79\u202f321,45\u00a0\u20ac CR");
    const QString longName = QStringLiteral("Quarterly water and sewerage charges for the house on the hill road, "
                                            "paid by direct debit from the everyday account after the reading of the meter");
    struct Case {
        const char* name;
        int columns;                // amount columns after No., Date and Description
        QString description;
        QPageLayout::Orientation orientation;
    };
    const Case cases[] = {
        {"a few figures", 3, QStringLiteral("Rates"), QPageLayout::Portrait},
        {"sixteen columns of amounts", 14, QStringLiteral("Rates"), QPageLayout::Landscape},
        {"a name longer than a line", 3, longName, QPageLayout::Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintedTable table;
        table.header << QStringLiteral("No.") << QStringLiteral("Date") << QStringLiteral("Description");
        table.wraps << false << false << true;
        for (int i = 0; i < c.columns; ++i)
            table.header << QStringLiteral("Amount %1").arg(i + 1);
        table.widths = QList<int>(table.header.size(), 100);
        QList<QStringList> rows;
        for (int r = 1; r <= 150; ++r) {
            QStringList cells{QString::number(r), QStringLiteral("01/11/2025"), r % 2 ? c.description : QStringLiteral("Bread")};
            for (int i = 0; i < c.columns; ++i)
                cells << (i % 2 ? balance : amount);
            table.rows.append({.cells = cells, .alignments = {Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft}});
            rows << cells;
        }
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("table.pdf"));
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        const int pages = PaintTable(writer, table, QStringLiteral("Bills Account"));
        EXPECT_GT(pages, 1);
        EXPECT_EQ(writer.pageLayout().orientation(), c.orientation);
        const QStringList faults = test::ScriptedPrinting::notWhole(pdf, rows, looksLikeFigure);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        const QStringList texts = test::ScriptedPrinting::pageTexts(pdf);
        ASSERT_EQ(texts.size(), pages);
        for (const QString& page : texts)
            EXPECT_TRUE(page.contains(QStringLiteral("Description"))) << "the header row is not on every page";
        if (c.description == longName)
            EXPECT_TRUE(texts.join(u' ').simplified().contains(QStringLiteral("after the reading of the meter")))
                << "the long name's last words";
    }
}
